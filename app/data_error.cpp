/*
 * Both functions first ask storageTrouble whether the program folder is to blame. A non-empty
 * answer is put into a sentence for the user; an empty one leads to the box naming the error
 * number, the control and the support address. showTypedNotStored hands over to showDataError when
 * there is no trouble.
 */
#include "app/data_error.h"

#include "app/storage_trouble.h"
#include "app/web_addresses.h"
#include "platform/forms/prompts.h"

namespace lentaro {

void showDataError(int DataErr, const char* control)
{
    // A full or read-only program folder is the user's to mend, not the programmer's.
    if (const QString trouble = storageTrouble(); !trouble.isEmpty()) {
        forms::MsgBox(QStringLiteral("Your change could not be stored, because ") + trouble
                          + QLatin1Char('.'),
                      forms::Buttons::OkOnly, forms::Icon::Exclamation);
        return;
    }
    forms::MsgBox(QStringLiteral("Please inform programmer that there has been a data error ")
                  + QString::number(DataErr) + QStringLiteral(" in the ")
                  + QString::fromUtf8(control) + QStringLiteral(" control (send e-mail to ")
                  + supportEmailAddress + QStringLiteral(")"));
}

void showTypedNotStored(const QString& what, const QString& where, int DataErr, const char* control)
{
    const QString trouble = storageTrouble();
    if (trouble.isEmpty()) {
        // showDataError asks storageTrouble a second time; with an empty first answer it shows the
        // report box unless the folder's state changed in between.
        showDataError(DataErr, control);
        return;
    }
    // %3 appears twice: what "title", where "field" and trouble "the disk is full" give "The title
    // could not be saved, because the disk is full. It stays in the field, in red, and is saved
    // when you leave the field again."
    forms::MsgBox(QStringLiteral("The %1 could not be saved, because %2. It stays in the %3, in "
                                 "red, and is saved when you leave the %3 again.")
                      .arg(what, trouble, where),
                  forms::Buttons::OkOnly, forms::Icon::Exclamation);
}

} // namespace lentaro
