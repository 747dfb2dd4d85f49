/*
 * Writes a sound stream's frames to a WAV file by way of a replacement file. The sound goes to a
 * temporary path, which is committed over the target only after opening, copying and closing have
 * all succeeded. The first reason for failure is kept and reported as fileNotSaved, naming the
 * path.
 */
#include "platform/mci/wave_saving.h"

#include "platform/audio/engine_samples.h"
#include "platform/mci/mci_errors.h"
#include "platform/wavesection/replacement_file.h"

#include "soundfile/file_types.h"
#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"

#include <vector>

namespace lentaro::mci {

namespace {

constexpr std::int64_t chunkFrames = 16384;

Outcome notSaved(const QString& path, const QString& why)
{
    return Outcome::failure(errors::fileNotSaved,
                            QStringLiteral("cannot save %1: %2").arg(path, why));
}

// Copies every frame of the source into the file; the reason when one is lost.
QString copyFrames(kv::SoundStream& source, kv::SoundStream& file)
{
    // The copy starts at frame 0 wherever the source stands. It reads 16,384 frames at a time as
    // 32-bit samples and writes only the got samples, so a short last chunk writes just what was
    // read.
    if (source.seekFrame(0) != kv::kOk)
        return QStringLiteral("the sound cannot be read from its start");
    std::vector<std::int32_t> samples(static_cast<std::size_t>(chunkFrames * source.channels()));
    for (;;) {
        std::int64_t got = 0;
        const std::int32_t read =
            source.read(samples.data(), static_cast<std::int64_t>(samples.size()), got);
        if (read != kv::kOk && read != kv::kEndOfFile)
            return QString::fromLatin1(kv::resultText(read));
        if (got > 0) {
            if (const std::int32_t written = file.write(samples.data(), got); written != kv::kOk)
                return QString::fromLatin1(kv::resultText(written));
        }
        // End of file ends the copy only after that chunk's samples are written.
        if (read == kv::kEndOfFile)
            return {};
    }
}

} // namespace

Outcome saveWave(kv::SoundStream& source, const audio::Format& format, const QString& path)
{
    wavesection::ReplacementFile replacement(path.toStdString());
    if (!replacement.isOpen())
        return notSaved(path, QString::fromLocal8Bit(replacement.whyNotOpen().c_str()));

    QString why;
    std::unique_ptr<kv::SoundStream> file = kv::SoundStream::openWrite(
        audio::waveSampleFormat(format), replacement.temporaryPath(), kv::kFileTypeWav);
    if (!file)
        why = QStringLiteral("out of memory");
    else if (file->lastError() != kv::kOk)
        why = QString::fromLatin1(kv::resultText(file->lastError()));
    else
        why = copyFrames(source, *file);
    // The written file is closed even after a failure, but its close result counts only when
    // nothing failed before, so the first reason wins.
    if (file) {
        const std::int32_t closed = file->close();
        if (why.isEmpty() && closed != kv::kOk)
            why = QString::fromLatin1(kv::resultText(closed));
    }
    // Commit is called only when every earlier step succeeded.
    if (why.isEmpty() && !replacement.commit())
        why = QStringLiteral("the file could not be put in place");
    return why.isEmpty() ? Outcome{} : notSaved(path, why);
}

} // namespace lentaro::mci
