/*
 * Each helper runs its body in a TraceScope under this module's name. The first argument of run is
 * the result given when the body fails.
 */
#include "cd/mci_helpers.h"

#include "platform/cd/drive_list.h"
#include "platform/mci/MMControl.h"
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"
#include "trace/trace_scope.h"

#include <cstdint>
#include <limits>

namespace lentaro {

namespace {

constexpr char module[] = "sendmcicommand";
constexpr int formatTagPcm = 1;

// A product held in a variable of the given integer type, as the format record keeps it.
template <typename Held>
Held checkedProduct(std::int64_t a, std::int64_t b)
{
    // Two int operands cannot overflow 64 bits. The range test is for the narrower type the result
    // is kept in: 2 bytes × 2 channels = 4 fits int16, and 4 × 44100 = 176400 fits int32.
    const std::int64_t product = a * b;
    if (product < std::numeric_limits<Held>::min() || product > std::numeric_limits<Held>::max())
        throw RuntimeError(errorNumbers::overflow);
    return static_cast<Held>(product);
}

// Byte k of a packed time, as two digits at least.
QString byteText(int packed, int k)
{
    // Byte k sits in bits 8k to 8k+7. For packed 0x00030205, byte 0 is 5 and byte 1 is 2, so toMS
    // gives "05:02". A value of 100 or more shows as three digits.
    const unsigned byte = static_cast<unsigned>(packed) >> (8 * k) & 0xFF;
    return QStringLiteral("%1").arg(byte, 2, 10, QLatin1Char('0'));
}

} // namespace

bool SetRecordingParameters(mci::MMControl& WaveControl, int bitsPerSample, int numberOfChannels,
                            int sampleRate)
{
    TraceScope trace(module, "Function SetRecordingParameters",
                     {{"bitsPerSample", bitsPerSample},
                      {"numberOfChannels", numberOfChannels},
                      {"sampleRate", sampleRate}});
    return trace.run(false, [&] {
        // Whole bytes per sample: 12-bit samples take two, not one.
        const auto bytesPerSample = (bitsPerSample + 7) / 8;
        const auto blockAlign = checkedProduct<std::int16_t>(bytesPerSample, numberOfChannels);
        const auto avgBytesPerSec = checkedProduct<std::int32_t>(blockAlign, sampleRate);
        // Only a return of 0 from setWaveFormat counts as success.
        return WaveControl.setWaveFormat(formatTagPcm, numberOfChannels, sampleRate, avgBytesPerSec,
                                         blockAlign, bitsPerSample)
               == 0;
    });
}

QString toMS(int tmsf)
{
    TraceScope trace(module, "Function toMS", {{"tmsf", tmsf}});
    return trace.run(QString(),
                     [&] { return byteText(tmsf, 0) + QLatin1Char(':') + byteText(tmsf, 1); });
}

QString toTMS(int tmsf)
{
    TraceScope trace(module, "Function toTMS", {{"tmsf", tmsf}});
    return trace.run(QString(), [&] {
        return byteText(tmsf, 0) + QLatin1Char(':') + byteText(tmsf, 1) + QLatin1Char(':')
               + byteText(tmsf, 2);
    });
}

QString GetNthCdRomDriveLetter(int n)
{
    TraceScope trace(module, "Function GetNthCdRomDriveLetter", {{"n", n}});
    return trace.run(QString(), [&] { return QString::fromStdString(cd::nthDriveLetter(n)); });
}

} // namespace lentaro
