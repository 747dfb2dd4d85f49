/*
 * Writes the wave files the view tests load and reads click positions back off a view's chart.
 * writeFrames opens a WAV stream at the given rate, width and channel count, puts one value per
 * frame into every channel, closes the stream, and may then splice an extra chunk before the data.
 * writeClickTrain and writeSine only supply the per-frame value. WaveViewTest fixes the chart step
 * and sample rate in program state before any view loads, so a view from load draws temp.wav at
 * step 20.
 */
#include "tests/waveview/wave_view_fixture.h"

#include "soundfile/file_types.h"
#include "soundfile/result_codes.h"
#include "soundfile/sample_format.h"
#include "soundfile/sound_stream.h"

#include "app/program_state.h"
#include "waveview/wave_chart.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace lentaro::test {

namespace {

// Writes frames whose every channel holds value(frame) (16-bit scale).
void writeFrames(const QString& path, const WaveFormat& format, double seconds,
                 const std::function<int(std::int64_t)>& value)
{
    // One second at 44100 Hz gives 44100 frames.
    const std::int64_t frames = std::llround(seconds * format.rate);
    {
        // The block ends the stream's lifetime, closing it, before the file is read back below.
        auto out = kv::SoundStream::openWrite(
            // 8-bit wave files are unsigned: the handler's own choice.
            kv::SampleFormat::make(float(format.rate), format.bytesPerSample,
                                   format.bytesPerSample == 1 ? kv::kUnset : kv::kEncodingSigned,
                                   format.channels),
            path.toStdString(), kv::kFileTypeWav);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->lastError(), kv::kOk);
        std::vector<std::int32_t> samples;
        samples.reserve(std::size_t(frames * format.channels));
        for (std::int64_t frame = 0; frame < frames; ++frame)
            for (int channel = 0; channel < format.channels; ++channel)
                samples.push_back(value(frame) * 65536);
        // Zero frames skip the write call.
        if (!samples.empty()) {
            ASSERT_EQ(out->write(samples.data(), std::int64_t(samples.size())), kv::kOk);
        }
        ASSERT_EQ(out->close(), kv::kOk);
    }
    if (!format.extraChunk)
        return;
    // A "LIST" chunk before "data", the RIFF size grown to match.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const int data = bytes.indexOf("data");
    ASSERT_GT(data, 0);
    QByteArray chunk("LIST");
    // An INFO list holding one 6-byte subchunk: 4 + 4 + 4 + 6 = 18 bytes.
    const QByteArray body("INFOISFT\x06\0\0\0tests\0", 18);
    const quint32 size = quint32(body.size());
    chunk.append(reinterpret_cast<const char*>(&size), 4).append(body);
    bytes.insert(data, chunk);
    // The RIFF size at offset 4 counts every byte after its own 8-byte header, so it grows by the
    // inserted chunk's 26 bytes.
    const quint32 riff = quint32(bytes.size() - 8);
    bytes.replace(4, 4, QByteArray(reinterpret_cast<const char*>(&riff), 4));
    file.resize(0);
    file.seek(0);
    file.write(bytes);
}

} // namespace

void writeClickTrain(const QString& path, const WaveFormat& format, double seconds, int amplitude,
                     int periodMs)
{
    // Period in frames: 44100 × 100 / 1000 = 4410, and frames 0..39 of each period are loud.
    const std::int64_t period = std::int64_t(format.rate) * periodMs / 1000;
    writeFrames(path, format, seconds,
                [&](std::int64_t frame) { return frame % period < clickFrames ? amplitude : 0; });
}

void writeSine(const QString& path, const WaveFormat& format, double seconds, double hz,
               int amplitude)
{
    writeFrames(path, format, seconds, [&](std::int64_t frame) {
        return int(std::lround(amplitude * std::sin(2 * M_PI * hz * double(frame) / format.rate)));
    });
}

void WaveViewTest::SetUp()
{
    WindowTest::SetUp();
    // Step 20 at 44.1 samples per ms matches the 44.1 kHz files the tests write.
    programState().gvGraphStep = 20;
    programState().gvSamplesPerMs = 44.1f;
}

frmScrollTime& WaveViewTest::load(QSize size)
{
    auto* view = new frmScrollTime(host_);
    view->resize(size);
    // Pending events run before the test touches the view.
    QCoreApplication::processEvents();
    return *view;
}

QString WaveViewTest::lastMessage() const
{
    const QStringList messages = shownMessages();
    return messages.isEmpty() ? QString() : messages.last();
}

std::vector<int> clickColumns(frmScrollTime& view)
{
    const QImage image = view.chart().grab().toImage();
    const QRect plot = view.chart().chartRect();
    // Quiet is two rows below the plot's top, loud a quarter of the height down; the waveform
    // reaching the loud row makes the two pixels differ, and an inverting box flips both alike.
    const int quiet = plot.top() + 2;
    const int loud = plot.top() + plot.height() / 4;
    std::vector<int> columns;
    bool inClick = false;
    for (int x = plot.left(); x <= plot.right(); ++x) {
        const bool reaches = image.pixel(x, loud) != image.pixel(x, quiet);
        // Only the first column of a run is recorded, so a click several columns wide counts once.
        if (reaches && !inClick)
            columns.push_back(x);
        inClick = reaches;
    }
    return columns;
}

} // namespace lentaro::test
