/*
 * Gives the program's title as the string of the LENTARO_PRODUCT_NAME macro.
 */
#include "platform/forms/application_title.h"

namespace lentaro::forms {

QString applicationTitle()
{
    return QStringLiteral(LENTARO_PRODUCT_NAME);
}

} // namespace lentaro::forms
