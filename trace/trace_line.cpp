/*
 * Formats the pieces of a trace line: the elapsed-time field, the line counter and the optional
 * memory suffix. pfNoOp gives empty text.
 */
#include "trace/trace_line.h"

namespace lentaro {

QString pfDecimalSeparator(std::int64_t elapsedMs)
{
    const bool negative = elapsedMs < 0;
    // Unsigned, so that even the most negative value has a magnitude.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(elapsedMs)
                                             : static_cast<std::uint64_t>(elapsedMs);
    // The magnitude is split at 10000 into at least five and exactly four zero-padded digits.
    // 123456 gives "00012.3456" and -5 gives "-00000.0005".
    return (negative ? QStringLiteral("-") : QString())
           + QStringLiteral("%1.%2")
                 .arg(magnitude / 10000, 5, 10, QLatin1Char('0'))
                 .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

QString lineCounterText(std::int64_t count)
{
    // At least five digits, zero-padded: 42 gives "00042", and larger counts simply grow longer.
    return QStringLiteral("%1").arg(count, 5, 10, QLatin1Char('0'));
}

QString memorySuffix(bool resources, bool memory, const MemoryStatus& status)
{
    // Resources alone give " : [res = 37%]" and memory alone " : [mem = N]". Both give " : [res =
    // 37%, mem = N]", and neither gives empty text.
    QString suffix;
    if (resources)
        suffix += QStringLiteral(" : [res = %1%").arg(status.loadPercent);
    if (memory) {
        suffix += resources ? QStringLiteral(", mem = ") : QStringLiteral(" : [mem = ");
        suffix += QString::number(status.availablePhysical) + QLatin1Char(']');
    } else if (resources) {
        suffix += QLatin1Char(']');
    }
    return suffix;
}

QString pfNoOp()
{
    return {};
}

} // namespace lentaro
