/*
 * Reads temp.wav in one pass into a thinned series of 16-bit points for the waveform chart, along
 * with the rate and channel count the markers need. The stream hands back every step-th sample
 * value in blocks. Points go into a buffer sized up front, which is trimmed afterwards to what was
 * actually read. Every failure becomes a RuntimeError.
 */
#include "waveview/temp_wav.h"

#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"
#include "waveview/large_pages.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace lentaro {

namespace {

constexpr std::int64_t readBlock = 1 << 18;

[[noreturn]] void cannotRead(const QString& path, std::int32_t code)
{
    // A missing file is reported as not found; any other failure carries the stream's own result
    // text.
    if (!QFileInfo::exists(path))
        throw RuntimeError(errorNumbers::fileNotFound, QStringLiteral("File not found: ") + path);
    throw RuntimeError(errorNumbers::invalidFileFormat,
                       QStringLiteral("%1 cannot be read as a sound file (%2)")
                           .arg(path, QString::fromUtf8(kv::resultText(code))));
}

} // namespace

TempWav readTempWav(const QString& path, int step)
{
    auto stream = kv::SoundStream::openRead(path.toStdString());
    // A stream that cannot be created at all is reported as out of memory.
    if (!stream)
        throw RuntimeError(errorNumbers::outOfMemory);
    if (stream->lastError() != kv::kOk)
        cannotRead(path, stream->lastError());
    const std::int64_t samples = stream->length();
    if (samples <= 0)
        throw RuntimeError(errorNumbers::invalidFileFormat,
                           path + QStringLiteral(" holds no samples"));

    std::vector<std::int16_t> points;
    // Point count: 10 sample values at step 3 give (10 − 1) / 3 = 3 points, which are values 3, 6
    // and 9.
    points.reserve(static_cast<std::size_t>((samples - 1) / step));
    // The advice comes before resize zero-fills the buffer, so those first writes already land in
    // large pages.
    preferLargePages(points.data(), points.capacity() * sizeof(std::int16_t));
    points.resize(points.capacity());
    std::int16_t* point = points.data();
    std::int16_t* const pointsEnd = point + points.size();
    std::vector<std::int32_t> block(readBlock);
    std::int64_t skip = 1; // sample value 0 is no point
    for (;;) {
        std::int64_t got = 0;
        const std::int32_t result = stream->readEvery(block.data(), readBlock, step, got);
        // Reads are capped so that no more points are written than the buffer holds, counting the
        // skipped first value.
        got = std::min(got, skip + (pointsEnd - point));
        for (std::int64_t i = skip; i < got; ++i)
            *point++ = static_cast<std::int16_t>(block[std::size_t(i)] >> 16);
        skip = 0;
        // The last block's points are stored before the end is checked, so the final read is not
        // lost.
        if (result == kv::kEndOfFile)
            break;
        if (result != kv::kOk)
            cannotRead(path, result);
    }
    // A file shorter than its header says keeps the points it has.
    points.resize(static_cast<std::size_t>(point - points.data()));

    TempWav wav;
    wav.series = WaveSeries(std::move(points), step);
    wav.samplesPerMs = stream->sampleRate() / 1000.0;
    wav.channels = stream->channels();
    return wav;
}

} // namespace lentaro
