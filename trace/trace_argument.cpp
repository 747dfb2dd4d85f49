/*
 * Turns kept argument values into text only when a trace line or report asks for it. text visits
 * the variant and picks one branch per alternative, and traceArguments joins the pieces inside
 * parentheses.
 */
#include "trace/trace_argument.h"

namespace lentaro {

QString TraceArg::text() const
{
    // A Real uses as many significant digits as its original type's digits10 (6 for float, 15 for
    // double). A Formatted value calls its own function, and the integers are written in decimal.
    const auto valueText = [](const auto& value) -> QString {
        using Kept = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Kept, bool>)
            return value ? QStringLiteral("True") : QStringLiteral("False");
        else if constexpr (std::is_same_v<Kept, Real>)
            return QString::number(value.value, 'g', value.digits);
        else if constexpr (std::is_same_v<Kept, QString>)
            return value;
        else if constexpr (std::is_same_v<Kept, Formatted>)
            return value.format(value.value);
        else
            return QString::number(value);
    };
    return QString::fromUtf8(name_) + QLatin1Char('=') + std::visit(valueText, value_);
}

QString traceArguments(const std::vector<TraceArg>& arguments)
{
    QString text = QStringLiteral("(");
    for (const TraceArg& argument : arguments) {
        // Comparing addresses with the front puts ", " before every argument but the first. An
        // empty vector never reaches front().
        if (&argument != &arguments.front())
            text += QStringLiteral(", ");
        text += argument.text();
    }
    return text + QLatin1Char(')');
}

} // namespace lentaro
