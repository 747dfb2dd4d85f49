/*
 * Turns an ErrorReport into the lines of its call tree. The failing procedure is the deepest
 * stored entry whose names exactly match the error's. Each entry gives a Call line, with nesting
 * starting at 0; the failing one gets a Trap line right after its own. An Error line closes the
 * list unless the Trap line is already last.
 */
#include "trace/call_tree.h"

#include <algorithm>
#include <cstddef>

namespace lentaro {

namespace {

// A name as the stack holds it: "passed << on the stack" names the one that was passed.
QString passedName(const QString& name)
{
    // "Sub A << Sub B" gives "Sub A"; a name without the marker comes back unchanged.
    const qsizetype mark = name.indexOf(QStringLiteral(" << "));
    return mark < 0 ? name : name.left(mark);
}

QString entryText(const CallEntry& entry)
{
    QString text = entry.module + QStringLiteral(" : ") + entry.procedure + QStringLiteral(" : ")
                   + entry.arguments;
    // Tabs become spaces and the ends are trimmed, so indentation in the stored text does not
    // show.
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).trimmed();
}

} // namespace

QString callTreeTagText(CallTreeLine::Tag tag)
{
    switch (tag) {
    case CallTreeLine::Tag::Call:
        return QStringLiteral(" : Call");
    case CallTreeLine::Tag::Trap:
        return QStringLiteral(" : Trap");
    case CallTreeLine::Tag::Error:
        return QStringLiteral(" : Error");
    }
    // Reached only for a value outside the three tags.
    return {};
}

QString runtimeErrorText(const ErrorRecord& error, bool withLine)
{
    QString text = QStringLiteral("Runtime error ") + QString::number(error.number)
                   + QStringLiteral(", ") + error.description;
    if (withLine && error.lineNumber > 0)
        text += QStringLiteral(" on line ") + QString::number(error.lineNumber);
    return text;
}

std::vector<CallTreeLine> callTreeLines(const ErrorReport& report)
{
    const ErrorRecord& error = report.error;
    const QString module = passedName(error.module);
    const QString procedure = passedName(error.procedure);

    // The failing procedure is the deepest level whose names are exactly the error's; a name
    // that merely contains them ("Sub Form_Load2") is another procedure.
    std::ptrdiff_t trapLevel = -1;
    // The loop keeps the last match, so when a procedure recurs, its deepest level is the trap.
    for (std::size_t level = 0; level < report.calls.size(); ++level) {
        const CallEntry& entry = report.calls[level];
        if (entry.module.trimmed() == module && entry.procedure.trimmed() == procedure)
            trapLevel = static_cast<std::ptrdiff_t>(level);
    }

    std::vector<CallTreeLine> lines;
    bool trapIsLast = false;
    int nesting = -1;
    for (std::size_t level = 0; level < report.calls.size(); ++level) {
        ++nesting;
        lines.push_back({CallTreeLine::Tag::Call, nesting, entryText(report.calls[level])});
        // When the trap is not the last level, this turns false again. With calls A, B, C and the
        // error in B, the lines are Call A at 0, Call B at 1, Trap at 1, Call C at 2, then Error
        // at 2.
        trapIsLast = static_cast<std::ptrdiff_t>(level) == trapLevel;
        if (trapIsLast)
            lines.push_back({CallTreeLine::Tag::Trap, nesting, runtimeErrorText(error, true)});
    }
    // With no calls, nesting is still -1, so the Error line is clamped to 0.
    if (!trapIsLast)
        lines.push_back(
            {CallTreeLine::Tag::Error, std::max(nesting, 0), runtimeErrorText(error, false)});
    return lines;
}

} // namespace lentaro
