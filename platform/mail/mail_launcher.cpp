/*
 * Hands a mail message to the desktop's mail composer by running xdg-email detached, passing the
 * subject, body and attachments as options and the recipients last.
 */
#include "platform/mail/mail_launcher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace lentaro {

Service<MailLauncher> mailLauncher{madeAtFirstUse<XdgEmailLauncher>};

QStringList XdgEmailLauncher::arguments(const MailMessage& message, const PostedMail& posted)
{
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                          QStringLiteral("--body"), message.body};
    // Each attachment gets its own --attach option.
    for (const QString& path : posted.attachmentPaths)
        arguments << QStringLiteral("--attach") << path;
    // As one mailto: address list, so no address can pass for an option.
    QStringList recipients;
    for (const QString& address : message.to)
        recipients << QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
    if (!recipients.isEmpty())
        arguments << QStringLiteral("mailto:") + recipients.join(QLatin1Char(','));
    return arguments;
}

bool XdgEmailLauncher::launch(const MailMessage& message, const PostedMail& posted)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    // Without xdg-email on the search path nothing is launched and the result is false.
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments(message, posted));
}

} // namespace lentaro
