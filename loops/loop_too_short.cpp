/*
 * Tells why a loop is too short; the length is taken in long long, so end minus start cannot
 * overflow.
 */
#include "loops/loop_too_short.h"

namespace lentaro {

QString loopTooShort(int startMs, int endMs)
{
    if (static_cast<long long>(endMs) - startMs >= shortestLoopMs)
        return {};
    return QStringLiteral("A loop must last at least %1 ms; this one goes from %2 ms to %3 ms.")
        .arg(shortestLoopMs)
        .arg(startMs)
        .arg(endMs);
}

} // namespace lentaro
