/*
 * Builds and shows the OK-only error box: the error number and procedure, a blank line, the
 * description, another blank line, then the request to e-mail supportEmailAddress.
 */
#include "app/own_error_box.h"

#include "app/web_addresses.h"
#include "platform/forms/prompts.h"

namespace lentaro {

void showOwnErrorBox(const RuntimeError& error, const char* procedure)
{
    const QString blankLine = QStringLiteral("\r\n\r\n");
    forms::MsgBox(QStringLiteral("Error %1 occurred in procedure %2")
                      .arg(error.number())
                      .arg(QString::fromLatin1(procedure))
                  + blankLine + error.description() + blankLine
                  + QStringLiteral("Please send email with the error description to ")
                  + supportEmailAddress + QStringLiteral(". Thank you."));
}

} // namespace lentaro
