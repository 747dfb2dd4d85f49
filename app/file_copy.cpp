/*
 * Makes a file a copy of another through a ReplacementFile: the bytes are streamed into its
 * temporary path with plain POSIX reads and writes, and only a copy made without error is
 * committed. Errors travel as "because" clauses from copyContents to replaceWithCopy, which alone
 * throws. When folderTrouble reports a full or read-only target folder, that reason is thrown in
 * place of the copying error.
 */
#include "app/file_copy.h"

#include "app/storage_trouble.h"
#include "platform/wavesection/replacement_file.h"
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lentaro {

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString writingFailed(int error)
{
    return QStringLiteral("writing it failed (") + systemText(error) + ')';
}

// Copies the bytes of source into the file at `copy`; what went wrong, as a clause that follows
// "because", or "" when nothing did.
QString copyContents(const QString& source, const std::string& copy)
{
    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return source + QStringLiteral(" cannot be read (") + systemText(errno) + ')';
    const int to = ::open(copy.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    // A failed open of the temporary file skips the loop, but the source is still closed below;
    // why keeps the reason.
    QString why = to < 0 ? writingFailed(errno) : QString();
    char buffer[1 << 16];
    while (why.isEmpty()) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            why = source + QStringLiteral(" cannot be read (") + systemText(errno) + ')';
            break;
        }
        if (got == 0)
            break;
        for (ssize_t written = 0; written < got && why.isEmpty();) {
            const ssize_t count = ::write(to, buffer + written, std::size_t(got - written));
            // A write that returns zero has made no progress; it is reported as ENOSPC, a full
            // disk, so the inner loop cannot spin forever.
            if (count > 0)
                written += count;
            else
                why = writingFailed(count < 0 ? errno : ENOSPC);
        }
    }
    // close can report a delayed write error, so it counts as a failure, but only when no earlier
    // reason is already kept.
    if (to >= 0 && ::close(to) != 0 && why.isEmpty())
        why = writingFailed(errno);
    ::close(from);
    return why;
}

} // namespace

void replaceWithCopy(const QString& source, const QString& target)
{
    wavesection::ReplacementFile copy(QFile::encodeName(target).toStdString());
    QString why = copy.isOpen() ? copyContents(source, copy.temporaryPath())
                                : QString::fromLocal8Bit(copy.whyNotOpen().c_str());
    // The short-circuit means commit is tried only when the copy itself succeeded; a failed commit
    // falls through with its own clause.
    if (why.isEmpty() && copy.commit())
        return;
    if (why.isEmpty())
        why = QStringLiteral("it could not be put in place");
    // Asked while the partial copy is still there: it may be all that fills the disk.
    const QString trouble = folderTrouble(QFileInfo(target).absolutePath());
    copy.discard();
    throw RuntimeError(errorNumbers::pathFileAccess, trouble.isEmpty() ? why : trouble);
}

} // namespace lentaro
