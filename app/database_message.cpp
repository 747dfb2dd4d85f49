/*
 * Composes the message from the program folder and, when non-empty, the reason, shows it with
 * MsgBox and then calls exitProgram.
 */
#include "app/database_message.h"

#include "app/exit_program.h"
#include "platform/forms/prompts.h"
#include "platform/shell/program_folder.h"

namespace lentaro {

void databaseDidNotOpen(const QString& reason)
{
    QString message = QStringLiteral("Please inform the programmer that file ") + programFolder()
                      + QStringLiteral("/lentaro.mdb failed to open.");
    if (!reason.isEmpty())
        message += QStringLiteral(" Error is ") + reason;
    forms::MsgBox(message);
    exitProgram();
}

} // namespace lentaro
