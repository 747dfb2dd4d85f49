/*
 * Implements the wave-audio device: its element is a sound file streamed through the sound-file
 * core, or sound recorded into recorded_ in memory. open and close set and clear that element.
 * play wraps the file, or a memory stream over recorded_, in a StreamFeed for Playback, whose end
 * report arrives in playEnded. record starts a CapturePump writing into recorded_; its limit
 * report comes back through handOver_ tagged with serial_, so that stale reports do nothing. halt
 * ends whichever is running and keeps the position reached; play, record, pause, stop, seek and
 * close call it before changing state.
 */
#include "platform/mci/wave_audio_device.h"

#include "platform/audio/engine_samples.h"
#include "platform/mci/mci_errors.h"
#include "platform/mci/sound_card.h"
#include "platform/mci/sound_formats.h"
#include "platform/mci/sound_trouble.h"
#include "platform/mci/stream_feed.h"
#include "platform/mci/wave_saving.h"

#include "soundfile/regular_file.h"
#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace lentaro::mci {

namespace {

// What the program records in unless told otherwise: 16-bit mono at 44,100 Hz.
const audio::Format defaultRecording{1, 44100, 16, audio::Encoding::Pcm};

// Why the sound-file core could not read a file that is there: the system's word for a file
// that cannot be opened, else the core's.
QString whyUnreadable(const QString& path, const kv::SoundStream& file)
{
    // The stream's own problem text comes first. For a bare file error, the file is opened again
    // with a plain read-only open, to tell a system refusal from a file that opens but whose
    // header the core rejected. The descriptor is closed at once, since only the test matters.
    const std::int32_t result = file.lastError();
    if (!file.problem().empty())
        return QString::fromStdString(file.problem());
    if (result == kv::kFileError) {
        const kv::RegularFile attempt =
            kv::openRegularFile(QFile::encodeName(path).toStdString(), O_RDONLY);
        if (!attempt.opened())
            return QString::fromStdString(kv::whyNotOpened(attempt));
        ::close(attempt.descriptor);
        return QStringLiteral("its header is damaged or cut short");
    }
    if (result == kv::kUnsupportedFormat)
        return QStringLiteral("it is not a kind of sound file this program reads");
    return QString::fromLatin1(kv::resultText(result));
}

} // namespace

// Both formats start at 16-bit mono 44,100 Hz, so an element opened without a file records in that
// shape until setWaveFormat changes it.
WaveAudioDevice::WaveAudioDevice() : format_(defaultRecording), recordFormat_(defaultRecording)
{
}

WaveAudioDevice::~WaveAudioDevice()
{
    // Halting here ends any play or capture before the members they use are destroyed.
    halt();
}

bool WaveAudioDevice::supports(TimeFormat format) const
{
    return format == TimeFormat::Milliseconds;
}

Outcome WaveAudioDevice::open(const QString& fileName)
{
    // The old element is always closed first, so an open that fails on a file it could not read
    // leaves the device closed.
    close();
    const auto openEmpty = [&] {
        open_ = true;
        mode_ = Mode::Stopped;
        path_ = fileName;
        format_ = recordFormat_;
    };
    // An empty name opens an empty element in recordFormat_, ready to record into, without error.
    if (fileName.isEmpty()) {
        openEmpty();
        return {};
    }
    // A name that names nothing is a new element, ready to record into and save under it.
    if (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink()) {
        openEmpty();
        return Outcome::failure(errors::fileNotFound,
                                QStringLiteral("file not found: %1").arg(fileName));
    }
    // A null stream is reported as out of memory.
    std::unique_ptr<kv::SoundStream> file = kv::SoundStream::openRead(fileName.toStdString());
    if (!file)
        return Outcome::failure(errors::outOfMemory,
                                QStringLiteral("out of memory opening %1").arg(fileName));
    if (file->lastError() != kv::kOk)
        return Outcome::failure(
            errors::invalidFile,
            QStringLiteral("cannot read %1: %2").arg(fileName, whyUnreadable(fileName, *file)));
    if (const QString why = whyUnplayable(*file); !why.isEmpty())
        return Outcome::failure(errors::invalidFile,
                                QStringLiteral("cannot play %1: %2").arg(fileName, why));
    // A file cut short still plays what it holds; one cut before its first sound holds nothing.
    if (file->length() == 0 && file->statedLength() > 0)
        return Outcome::failure(errors::invalidFile,
                                QStringLiteral("cannot play %1: it is cut short before its first "
                                               "sound")
                                    .arg(fileName));
    format_ = playedFormat(*file);
    // length() counts samples, so 88,200 samples of stereo are 44,100 frames, 1,000 ms at 44,100
    // Hz.
    fileFrames_ = file->length() / file->channels();
    file_ = std::move(file);
    path_ = fileName;
    open_ = true;
    mode_ = Mode::Stopped;
    return {};
}

Outcome WaveAudioDevice::close()
{
    halt();
    // The sound devices go with the element: another program may want them.
    playback_.close();
    input_.reset();
    file_.reset();
    fileFrames_ = 0;
    recorded_.clear();
    // shrink_to_fit releases the buffer's memory, not only its contents.
    recorded_.shrink_to_fit();
    recordedFrames_ = 0;
    position_ = 0;
    path_.clear();
    open_ = false;
    mode_ = Mode::NotOpen;
    return {};
}

std::optional<std::int64_t> WaveAudioDevice::frameAt(const TimeValue& time, Outcome& why) const
{
    if (time.format != TimeFormat::Milliseconds) {
        why = Outcome::failure(errors::badTimeFormat,
                               QStringLiteral("A wave device counts time in milliseconds."));
        return std::nullopt;
    }
    if (time.value < 0) {
        why = outOfRange(QStringLiteral("%1 ms lies before the start.").arg(time.value));
        return std::nullopt;
    }
    // The product is 64-bit and rounds up: 1 ms at 22,050 Hz is 22.05 frames, giving (22,050 +
    // 999) / 1000 = 23, and msAt(23) truncates back to 1 ms.
    const std::int64_t scaled = static_cast<std::int64_t>(time.value) * format_.sampleRate;
    return (scaled + 999) / 1000;
}

int WaveAudioDevice::msAt(std::int64_t frame) const
{
    // Truncates, so a frame reads as the millisecond it falls in.
    return static_cast<int>(frame * 1000 / format_.sampleRate);
}

std::int64_t WaveAudioDevice::currentFrame() const
{
    // While playing, Playback's position is current; while recording, it is the start frame plus
    // the frames captured; otherwise it is position_.
    if (playback_.running())
        return playback_.position();
    if (capture_)
        return recordFrom_ + static_cast<std::int64_t>(capture_->framesRecorded());
    return position_;
}

std::int64_t WaveAudioDevice::lengthFrames() const
{
    if (file_)
        return fileFrames_;
    // A recording started inside the sound overwrites from there, so the length is the further of
    // the old end and the capture's reach: with 1,000 frames and a start at 200, 300 captured
    // gives 1,000 and 900 captured gives 1,100.
    if (capture_)
        return std::max(recordedFrames_,
                        recordFrom_ + static_cast<std::int64_t>(capture_->framesRecorded()));
    return recordedFrames_;
}

QString WaveAudioDevice::elementName() const
{
    return path_.isEmpty() ? QStringLiteral("the recording") : path_;
}

audio::Format WaveAudioDevice::recordingShape() const
{
    // Once any sound exists, the next recording keeps its format_, since it writes into the same
    // buffer.
    return lengthFrames() == 0 ? recordFormat_ : format_;
}

Outcome WaveAudioDevice::prepareInput(const audio::Format& format)
{
    // An input already open in this format is reused. Otherwise the old one is released before the
    // new one opens; on failure the trouble goes to soundTrouble and input_ stays null.
    if (input_ && input_->format() == format)
        return {};
    input_.reset();
    audio::OpenResult<audio::InputDevice> opened = soundCard().openInput(format);
    if (!opened) {
        soundTrouble().noInput(opened.status);
        return hardwareFailure(opened.status);
    }
    input_ = std::move(opened.device);
    return {};
}

std::unique_ptr<kv::SoundStream> WaveAudioDevice::readElement() const
{
    // A file element has no memory stream; callers use file_ for it. The memory stream covers
    // recordedFrames_ frames of recorded_ in format_.
    if (file_)
        return nullptr;
    // The sound in memory, read in place: nothing writes it while it plays.
    return kv::SoundStream::createMemory(audio::waveSampleFormat(format_),
                                         const_cast<std::uint8_t*>(recorded_.data()),
                                         recordedFrames_);
}

Outcome WaveAudioDevice::play(const Range& range)
{
    if (!open_)
        return notOpen();
    Outcome why;
    const std::int64_t length = lengthFrames();
    // No start means the current position and no end means the element's end; frameAt puts its
    // reason in why when it refuses.
    std::optional<std::int64_t> from = range.from ? frameAt(*range.from, why) : currentFrame();
    if (!from)
        return why;
    std::optional<std::int64_t> to = range.to ? frameAt(*range.to, why) : length;
    if (!to)
        return why;
    // The checks and the output's preparation come before halt, so a refused play leaves a play or
    // recording under way running.
    if (*from > length || *to > length)
        return outOfRange(
            QStringLiteral("%1 lasts only %2 ms.").arg(elementName()).arg(msAt(length)));
    if (*from > *to)
        return outOfRange(QStringLiteral("A play cannot end before it starts."));
    if (const Outcome ready = playback_.prepare(format_); !ready.ok())
        return ready;
    halt();
    startPlay(*from, *to);
    return {};
}

void WaveAudioDevice::startPlay(std::int64_t from, std::int64_t to)
{
    const audio::Format& output = playback_.outputFormat();
    const std::string name = elementName().toStdString();
    // A file element is streamed from file_ without handing it over; a memory element gets a fresh
    // stream that the feed owns and keeps alive.
    std::unique_ptr<FrameFeed> feed =
        file_ ? std::make_unique<StreamFeed>(*file_, from, to, output, name)
              : std::make_unique<StreamFeed>(readElement(), from, to, output, name);
    playback_.start(std::move(feed), from, to);
    mode_ = Mode::Playing;
}

void WaveAudioDevice::playEnded(const Playback::End& end)
{
    // position_ takes the frame the play reached, whether it ended normally or in trouble; output
    // trouble is reported as a hardware error, any other as a file-read error.
    position_ = end.reached;
    mode_ = Mode::Stopped;
    if (end.trouble == FramePump::Trouble::None) {
        events()->ended(NotifyCode::Successful, {});
        return;
    }
    const int error =
        end.trouble == FramePump::Trouble::Output ? errors::hardware : errors::fileRead;
    events()->ended(NotifyCode::Failure, Outcome::failure(error, QString::fromStdString(end.why)));
}

Outcome WaveAudioDevice::record(const Range& range)
{
    if (!open_)
        return notOpen();
    // Only a file with no frames may be recorded into; it then becomes sound in memory.
    if (file_ && fileFrames_ > 0)
        return Outcome::failure(errors::nonapplicableFunction,
                                QStringLiteral("%1 holds sound already: open a name of no file "
                                               "to record into.")
                                    .arg(path_));
    Outcome why;
    std::optional<std::int64_t> from = range.from ? frameAt(*range.from, why) : currentFrame();
    if (!from)
        return why;
    std::optional<std::int64_t> to;
    // With no end time the recording has no limit.
    if (range.to && !(to = frameAt(*range.to, why)))
        return why;
    // A recording may start inside the sound or at its end, but not beyond it.
    if (*from > lengthFrames())
        return outOfRange(
            QStringLiteral("A recording starts within what is recorded or at its end."));
    if (to && *to < *from)
        return outOfRange(QStringLiteral("A recording cannot end before it starts."));
    // As in play, the input is readied before halt, so a refusal leaves anything under way
    // running.
    const audio::Format shape = recordingShape();
    if (const Outcome ready = prepareInput(shape); !ready.ok())
        return ready;
    halt();
    // An empty file becomes sound in memory, to be saved over it.
    file_.reset();
    fileFrames_ = 0;
    format_ = shape;
    // The reached callback captures the new serial, so any report still posted from an earlier
    // recording fails the match in recordReached.
    ++serial_;
    recordFrom_ = *from;
    std::optional<std::uint64_t> limit;
    if (to)
        limit = static_cast<std::uint64_t>(*to - *from);
    // The pump calls reached; posting through handOver_ runs recordReached later from the event
    // loop, not inside the pump's call.
    const auto reached = [this, serial = serial_] {
        handOver_.post([this, serial] { recordReached(serial); });
    };
    // The pump writes into recorded_ from frame from; a recording from 0 to 1,000 ms at 44,100 Hz
    // has a limit of 44,100 frames.
    auto capture = std::make_unique<CapturePump>(*input_, recorded_,
                                                 static_cast<std::uint64_t>(*from), limit, reached);
    // Nothing to record is done at once, from the event loop.
    if (limit == 0u)
        reached();
    else if (const audio::Error started = capture->start(); started != audio::Error::None) {
        const audio::Status why = audio::Status::failure(
            started, std::string("starting the sound input: ") + audio::errorText(started));
        soundTrouble().noInput(why);
        return hardwareFailure(why);
    }
    capture_ = std::move(capture);
    mode_ = Mode::Recording;
    return {};
}

void WaveAudioDevice::recordReached(std::uint64_t serial)
{
    // Only a report carrying the current serial, with a capture still held, ends the recording and
    // sends the success notice.
    if (serial == serial_ && capture_) {
        finishRecord();
        events()->ended(NotifyCode::Successful, {});
    }
}

void WaveAudioDevice::finishRecord()
{
    capture_->stop();
    // recordedFrames_ comes from the buffer's size, so it covers sound both overwritten and
    // extended: 176,400 bytes of 16-bit stereo at 4 bytes a frame are 44,100 frames. Bumping
    // serial_ makes any report of this recording still posted do nothing.
    position_ = recordFrom_ + static_cast<std::int64_t>(capture_->framesRecorded());
    capture_.reset();
    recordedFrames_ = static_cast<std::int64_t>(
        recorded_.size() / static_cast<std::size_t>(format_.bytesPerFrame()));
    ++serial_;
    mode_ = Mode::Stopped;
}

void WaveAudioDevice::halt()
{
    // Playback's halt returns the frame reached, which becomes position_.
    if (playback_.running())
        position_ = playback_.halt();
    if (capture_)
        finishRecord();
    if (open_)
        mode_ = Mode::Stopped;
}

Outcome WaveAudioDevice::pause()
{
    if (!open_)
        return notOpen();
    // In other modes pause does nothing and succeeds. The position halt kept is where a later play
    // with no start resumes.
    if (mode_ == Mode::Playing || mode_ == Mode::Recording) {
        halt();
        mode_ = Mode::Paused;
    }
    return {};
}

Outcome WaveAudioDevice::stop()
{
    if (!open_)
        return notOpen();
    halt();
    return {};
}

Outcome WaveAudioDevice::cue()
{
    if (!open_)
        return notOpen();
    return prepareInput(recordingShape());
}

Outcome WaveAudioDevice::seek(const std::optional<TimeValue>& to)
{
    if (!open_)
        return notOpen();
    Outcome why;
    // A seek with no time goes to the start.
    const std::optional<std::int64_t> frame = to ? frameAt(*to, why) : 0;
    if (!frame)
        return why;
    if (*frame > lengthFrames())
        return outOfRange(
            QStringLiteral("%1 lasts only %2 ms.").arg(elementName()).arg(msAt(lengthFrames())));
    halt();
    position_ = *frame;
    return {};
}

Outcome WaveAudioDevice::move(Move move)
{
    if (!open_)
        return notOpen();
    if (mode_ == Mode::Recording)
        return Outcome::failure(errors::nonapplicableFunction,
                                QStringLiteral("The position cannot move while recording."));
    // Back and Step move by one second of frames, 44,100 at 44,100 Hz, clamped to the element.
    const std::int64_t second = format_.sampleRate;
    const std::int64_t here = currentFrame();
    std::int64_t target = 0;
    switch (move) {
    case Move::Back:
        target = here - second;
        break;
    case Move::Step:
        target = here + second;
        break;
    case Move::Prev:
        target = 0;
        break;
    case Move::Next:
        target = lengthFrames();
        break;
    }
    target = std::clamp<std::int64_t>(target, 0, lengthFrames());
    if (mode_ != Mode::Playing) {
        position_ = target;
        return {};
    }
    // A play goes on from the new place to where it was going.
    const std::int64_t end = std::max(target, playback_.to());
    halt();
    startPlay(target, end);
    return {};
}

Outcome WaveAudioDevice::save(const QString& fileName)
{
    if (!open_)
        return notOpen();
    if (fileName.isEmpty())
        return Outcome::failure(errors::filenameRequired,
                                QStringLiteral("There is no file name to save under."));
    // A recording under way is ended first, without the notice recordReached would send.
    if (capture_) {
        finishRecord();
        mode_ = Mode::Stopped;
    }
    // Saving a file element under its own name succeeds without writing, since that file holds the
    // sound.
    if (file_ && QFileInfo(fileName) == QFileInfo(path_))
        return {};
    std::unique_ptr<kv::SoundStream> source =
        file_ ? kv::SoundStream::openRead(path_.toStdString()) : readElement();
    if (!source || source->lastError() != kv::kOk)
        return Outcome::failure(errors::fileRead,
                                QStringLiteral("cannot read %1 to save it").arg(elementName()));
    const Outcome saved = saveWave(*source, format_, fileName);
    // Only sound in memory takes the saved name as its path; a file element keeps its own.
    if (saved.ok() && !file_)
        path_ = fileName;
    return saved;
}

Outcome WaveAudioDevice::eject()
{
    return unsupported(QStringLiteral("eject"));
}

Outcome WaveAudioDevice::setWaveFormat(const WaveFormat& block)
{
    if (!open_)
        return notOpen();
    // The format changes only on an element with no sound that is neither playing nor recording.
    if (mode_ == Mode::Playing || mode_ == Mode::Recording || lengthFrames() > 0)
        return Outcome::failure(errors::nonapplicableFunction,
                                QStringLiteral("The format is set before anything is recorded."));
    QString whyNot;
    const audio::Format format = recordingFormat(block, whyNot);
    if (whyNot.isEmpty()) {
        // The sound card is asked only once recordingFormat has accepted the block; either refusal
        // becomes unsuitableFormat.
        if (const audio::Status taken = soundCard().queryInput(format); !taken.ok())
            whyNot = QString::fromStdString(taken.detail);
    }
    if (!whyNot.isEmpty())
        return Outcome::failure(errors::unsuitableFormat, whyNot);
    recordFormat_ = format;
    // A file element keeps format_ until record sets it from recordingShape.
    if (!file_)
        format_ = format;
    return {};
}

void WaveAudioDevice::waitUntilEnded()
{
    // A capture that stopped at its limit is finished here with its serial, so the notice comes
    // now and the report posted for it later does nothing.
    if (playback_.running()) {
        playback_.waitUntilEnded();
    } else if (capture_) {
        capture_->waitUntilEnded();
        if (capture_->reachedLimit())
            recordReached(serial_);
    }
}

Reading WaveAudioDevice::position(TimeFormat format) const
{
    if (!open_)
        return Reading::failure(notOpen());
    if (!supports(format))
        return Reading::failure(
            Outcome::failure(errors::badTimeFormat, QStringLiteral("A wave device counts time in "
                                                                   "milliseconds.")));
    return Reading::of(msAt(currentFrame()));
}

Reading WaveAudioDevice::length(TimeFormat format) const
{
    if (!open_)
        return Reading::failure(notOpen());
    if (!supports(format))
        return Reading::failure(
            Outcome::failure(errors::badTimeFormat, QStringLiteral("A wave device counts time in "
                                                                   "milliseconds.")));
    return Reading::of(msAt(lengthFrames()));
}

Reading WaveAudioDevice::tracks() const
{
    return open_ ? Reading::of(1) : Reading::failure(notOpen());
}

Reading WaveAudioDevice::trackLength(int track, TimeFormat format) const
{
    // When closed, any track falls through to length, which reports that nothing is open.
    if (open_ && track != 1)
        return Reading::failure(outOfRange(QStringLiteral("There is no track %1.").arg(track)));
    return length(format);
}

Reading WaveAudioDevice::trackPosition(int track, TimeFormat format) const
{
    if (!open_)
        return Reading::failure(notOpen());
    if (track != 1)
        return Reading::failure(outOfRange(QStringLiteral("There is no track %1.").arg(track)));
    // The one track starts at the start, whatever the format; length() refuses a format.
    const Reading whole = length(format);
    return whole.outcome.ok() ? Reading::of(0) : whole;
}

} // namespace lentaro::mci
