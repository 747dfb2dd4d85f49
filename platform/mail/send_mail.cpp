/*
 * Posts to the outbox and launches only when posting succeeds; the launcher's answer is ignored,
 * so the result reports only the outbox.
 */
#include "platform/mail/send_mail.h"

namespace lentaro {

PostedMail sendMail(const MailMessage& message, const Outbox& outbox, MailLauncher& launcher)
{
    PostedMail posted = outbox.post(message);
    if (posted.ok())
        launcher.launch(message, posted);
    return posted;
}

QString outboxFolder(const QString& programFolder)
{
    return programFolder + QStringLiteral("/outbox");
}

} // namespace lentaro
