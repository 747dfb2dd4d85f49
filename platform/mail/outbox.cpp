/*
 * Writes a message into an outbox folder as one whole .eml file, with an optional sibling folder
 * of attachment copies. post renders the text with mimeText into a temporary draft inside the same
 * folder. It then searches for a free timestamp name, creating the attachment folder first so that
 * the folder reserves the name, and renames the draft into place. On failure PostedMail carries an
 * error, and the draft and any attachment folder this call made are removed.
 */
#include "platform/mail/outbox.h"

#include "platform/mail/mime_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>

namespace lentaro {

namespace {

// An attachment's name as a file of its own folder: no way out of that folder.
QString safeFileName(const QString& name)
{
    // Keeps only the last path part: "../logs/a.log" gives "a.log", while a name ending in a
    // slash, or naming "." or "..", becomes "attachment".
    QString safe = QFileInfo(name).fileName();
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("attachment");
    return safe;
}

bool writeWhole(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // NewOnly refuses an existing file, so two attachments with the same safe name make the second
    // write fail; a short write or a failed flush also counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(data) == data.size()
           && file.flush();
}

} // namespace

Outbox::Outbox(QString folder) : folder_(std::move(folder))
{
}

PostedMail Outbox::post(const MailMessage& message) const
{
    PostedMail posted;
    QDir dir(folder_);
    if (!dir.mkpath(QStringLiteral("."))) {
        posted.error = QStringLiteral("Cannot create the outbox folder %1").arg(folder_);
        return posted;
    }

    const QDateTime now = QDateTime::currentDateTime();
    // The draft lives in the outbox itself so that the later rename stays inside one folder; until
    // auto-removal is turned off, the draft is deleted when this function returns.
    QTemporaryFile draft(dir.filePath(QStringLiteral("draft-XXXXXX.part")));
    if (!draft.open()) {
        posted.error = QStringLiteral("Cannot write in the outbox folder %1: %2")
                           .arg(folder_, draft.errorString());
        return posted;
    }
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // Drops "draft-" (six characters) to keep the random part, so two messages stamped in the same
    // millisecond still get distinct Message-IDs.
    const QString draftTag = QFileInfo(draft.fileName()).completeBaseName().mid(6);
    const QString messageId =
        stamp + QLatin1Char('.') + draftTag + QStringLiteral("@") + QSysInfo::machineHostName();
    const QByteArray text = mimeText(message, now, messageId);
    if (draft.write(text) != text.size() || !draft.flush()) {
        posted.error =
            QStringLiteral("Cannot write the message in %1: %2").arg(folder_, draft.errorString());
        return posted;
    }

    // The first free name wins; the attachments' folder reserves it before the message appears.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Names run stamp, stamp-1, stamp-2 and so on, up to stamp-999.
        const QString stem =
            attempt == 0 ? stamp : stamp + QLatin1Char('-') + QString::number(attempt);
        const QString emlPath = dir.filePath(stem + QStringLiteral(".eml"));
        if (QFileInfo::exists(emlPath))
            continue;
        QStringList attachmentPaths;
        if (!message.attachments.empty()) {
            // mkdir fails when the folder already exists, so a name that another post holds is
            // skipped.
            if (!dir.mkdir(stem))
                continue;
            const QDir files(dir.filePath(stem));
            for (const MailAttachment& attachment : message.attachments) {
                const QString path = files.filePath(safeFileName(attachment.fileName));
                if (!writeWhole(path, attachment.data)) {
                    QDir(files).removeRecursively();
                    posted.error = QStringLiteral("Cannot write the attachment %1").arg(path);
                    return posted;
                }
                attachmentPaths << path;
            }
        }
        // QFile::rename does not overwrite, so if a message took this name meanwhile, this
        // attachment folder is removed and the next name is tried.
        if (!draft.rename(emlPath)) {
            if (!message.attachments.empty())
                QDir(dir.filePath(stem)).removeRecursively();
            continue;
        }
        // Keeps the renamed file, which the QTemporaryFile would otherwise delete on return.
        draft.setAutoRemove(false);
        posted.emlPath = emlPath;
        posted.attachmentPaths = attachmentPaths;
        return posted;
    }
    posted.error = QStringLiteral("No free message name in the outbox folder %1").arg(folder_);
    return posted;
}

} // namespace lentaro
