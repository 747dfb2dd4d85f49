/*
 * Implements the CD-audio device by running a Playback over a DiscFeed that reads the open drive's
 * sectors from one disc sample to another. Each command and query reads the table of contents
 * anew, so answers follow whatever disc is in the drive now. Between plays the place is kept in
 * place_, set by halt(), seek(), move() and the end of a play, and here() checks it against the
 * present disc before use. A play that ends by itself comes back through playEnded(), which
 * reports through events().
 */
#include "platform/mci/cd_audio_device.h"

#include "platform/cd/cd_time.h"
#include "platform/cd/drive_list.h"
#include "platform/mci/disc_feed.h"
#include "platform/mci/mci_errors.h"

#include <algorithm>

namespace lentaro::mci {

namespace {

// The sound of a disc as it plays.
const audio::Format cdSound{2, cd::sampleRate, 16, audio::Encoding::Pcm};

DiscSample sampleOf(cd::Lsn lsn)
{
    // A sector number times the samples per frame gives the first sample of that sector, counted
    // from LSN 0.
    return static_cast<DiscSample>(lsn) * cd::samplesPerFrame;
}

// The drive letter a device name gives: "D:", "d", "D:\" or "D:/".
std::optional<char> letterOf(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Only an ASCII letter can name a drive, and anything after it must be one of the three colon
    // forms.
    if (trimmed.isEmpty() || !trimmed.at(0).isLetter() || trimmed.at(0).unicode() > 127)
        return std::nullopt;
    const QString rest = trimmed.mid(1);
    if (!rest.isEmpty() && rest != QLatin1String(":") && rest != QLatin1String(":\\")
        && rest != QLatin1String(":/"))
        return std::nullopt;
    // Upper-casing lets "d" and "D:" find the same drive.
    return static_cast<char>(trimmed.at(0).toUpper().unicode());
}

// Why a drive cannot be used, as the control reports it.
Outcome refusal(const cd::DriveAccess& access)
{
    const QString detail = QString::fromStdString(access.detail);
    // Only a drive held by another program maps to deviceInUse; every other problem reports
    // deviceNotReady with the drive's own detail.
    switch (access.problem) {
    case cd::DriveProblem::HeldElsewhere:
        return Outcome::failure(errors::deviceInUse, detail);
    case cd::DriveProblem::None:
    case cd::DriveProblem::NoDisc:
    case cd::DriveProblem::NoPermission:
    case cd::DriveProblem::NotReadable:
        break;
    }
    return Outcome::failure(errors::deviceNotReady, detail);
}

} // namespace

CdAudioDevice::CdAudioDevice() = default;

CdAudioDevice::~CdAudioDevice()
{
    halt();
}

QString CdAudioDevice::driveName() const
{
    return QString::fromStdString(drive_->name());
}

cd::Toc CdAudioDevice::disc(Outcome& why) const
{
    if (!drive_) {
        why = notOpen();
        return {};
    }
    cd::Toc toc = drive_->toc();
    // An empty table of contents stands for no disc; callers test toc.empty(), and why is left
    // untouched when there is a disc.
    if (toc.empty())
        why = Outcome::failure(errors::deviceNotReady,
                               QStringLiteral("There is no disc in the %1.").arg(driveName()));
    return toc;
}

DiscSample CdAudioDevice::here(const cd::Toc& toc) const
{
    // While a play runs, its position is current and place_ is stale.
    if (playback_.running())
        return playback_.position();
    const DiscSample first = sampleOf(toc.tracks.front().start);
    // A place from another disc, one taken out since, means nothing on this one.
    if (!place_ || *place_ < first || *place_ > sampleOf(toc.leadOut))
        return first;
    return *place_;
}

std::optional<DiscSample> CdAudioDevice::sampleAt(const TimeValue& time, const cd::Toc& toc,
                                                  Outcome& why) const
{
    const std::optional<DiscSample> sample = discSampleAt(time, toc);
    // Only a Tmsf time naming a track the disc lacks gives no sample; the low byte of its value is
    // that track number.
    if (!sample) {
        why =
            outOfRange(QStringLiteral("There is no track %1 on the disc.").arg(time.value & 0xFF));
        return std::nullopt;
    }
    // The lead-out itself is allowed, so a play may end exactly at the end of the disc.
    if (*sample < sampleOf(toc.tracks.front().start) || *sample > sampleOf(toc.leadOut)) {
        why = outOfRange(QStringLiteral("%1 is not a place on the disc in the %2.")
                             .arg(time.value)
                             .arg(driveName()));
        return std::nullopt;
    }
    return sample;
}

Outcome CdAudioDevice::open(const QString& fileName)
{
    // Any drive held before is released first, so an open that fails leaves the device closed.
    close();
    const std::optional<char> letter = letterOf(fileName);
    cd::Drive* drive = letter ? cd::cdDrives().drive(*letter) : nullptr;
    if (!drive)
        return Outcome::failure(errors::invalidDeviceName,
                                QStringLiteral("There is no CD drive \"%1\".").arg(fileName));
    // A drive without a disc opens; one another program holds, or one this user may not use,
    // does not.
    const cd::DriveAccess access = drive->access();
    if (access.problem != cd::DriveProblem::None && access.problem != cd::DriveProblem::NoDisc)
        return refusal(access);
    drive_ = drive;
    return {};
}

Outcome CdAudioDevice::close()
{
    halt();
    playback_.close();
    drive_ = nullptr;
    paused_ = false;
    place_.reset();
    return {};
}

Outcome CdAudioDevice::play(const Range& range)
{
    Outcome why;
    const cd::Toc toc = disc(why);
    if (toc.empty())
        return why;
    // Without a from, play goes on from where the device stands; sampleAt fills why whenever it
    // refuses.
    const std::optional<DiscSample> from = range.from ? sampleAt(*range.from, toc, why) : here(toc);
    if (!from)
        return why;
    const std::optional<DiscSample> to =
        range.to ? sampleAt(*range.to, toc, why) : sampleOf(toc.leadOut);
    if (!to)
        return why;
    if (*from > *to)
        return outOfRange(QStringLiteral("A play cannot end before it starts."));
    return startPlay(*from, *to);
}

Outcome CdAudioDevice::startPlay(DiscSample from, DiscSample to)
{
    // The reader is opened and the output prepared before halt(), so if either fails, a play
    // already under way keeps running.
    cd::OpenedFrames opened = drive_->openFrames();
    if (!opened.reader)
        return refusal(opened.access);
    if (const Outcome ready = playback_.prepare(cdSound); !ready.ok())
        return ready;
    halt();
    // The feed owns the reader, so the drive is held only as long as this play lasts.
    playback_.start(std::make_unique<DiscFeed>(std::move(opened.reader), from, to, drive_->name()),
                    from, to);
    paused_ = false;
    return {};
}

void CdAudioDevice::playEnded(const Playback::End& end)
{
    // place_ keeps the sample the play reached, so a later Play without a from goes on from there.
    place_ = end.reached;
    if (end.trouble == FramePump::Trouble::None) {
        events()->ended(NotifyCode::Successful, {});
        return;
    }
    // Output trouble is reported as hardware. Otherwise a missing disc gives deviceNotReady and
    // also forgets place_, and any other read failure gives fileRead.
    const bool discGone = !drive_->discPresent();
    if (discGone)
        place_.reset();
    const int error = end.trouble == FramePump::Trouble::Output ? errors::hardware
                      : discGone                                ? errors::deviceNotReady
                                                                : errors::fileRead;
    events()->ended(NotifyCode::Failure, Outcome::failure(error, QString::fromStdString(end.why)));
}

void CdAudioDevice::halt()
{
    // halt() on the playback returns the place reached, so stopping keeps the position.
    if (playback_.running())
        place_ = playback_.halt();
    paused_ = false;
}

Outcome CdAudioDevice::record(const Range&)
{
    return unsupported(QStringLiteral("record"));
}

Outcome CdAudioDevice::pause()
{
    if (!drive_)
        return notOpen();
    // Pausing a device that is not playing succeeds without setting paused_, so mode() stays
    // Stopped.
    if (playback_.running()) {
        halt();
        paused_ = true;
    }
    return {};
}

Outcome CdAudioDevice::stop()
{
    if (!drive_)
        return notOpen();
    halt();
    return {};
}

Outcome CdAudioDevice::cue()
{
    return unsupported(QStringLiteral("record"));
}

Outcome CdAudioDevice::seek(const std::optional<TimeValue>& to)
{
    Outcome why;
    const cd::Toc toc = disc(why);
    if (toc.empty())
        return why;
    const std::optional<DiscSample> target =
        to ? sampleAt(*to, toc, why) : sampleOf(toc.tracks.front().start);
    if (!target)
        return why;
    halt();
    place_ = target;
    return {};
}

Outcome CdAudioDevice::move(Move move)
{
    Outcome why;
    const cd::Toc toc = disc(why);
    if (toc.empty())
        return why;
    const DiscSample now = here(toc);
    const auto lsn = static_cast<cd::Lsn>(now / cd::samplesPerFrame);
    const std::int64_t second = cd::sampleRate;
    // The track the place counts to, and where the next one starts.
    std::size_t track = 0;
    // This finds the last track starting at or before the place; a place before every track counts
    // to index 0.
    while (track + 1 < toc.tracks.size() && toc.tracks[track + 1].start <= lsn)
        ++track;
    DiscSample target = now;
    switch (move) {
    case Move::Back:
        // Back and Step move by sampleRate samples, one second. The clamp below keeps the target
        // on the disc, so Back at the first track's start stays there.
        target = now - second;
        break;
    case Move::Step:
        target = now + second;
        break;
    case Move::Prev:
        target = sampleOf(toc.tracks[track].start);
        break;
    case Move::Next:
        // On the last track Next has nowhere further to go and lands on that track's own start.
        target = sampleOf(toc.tracks[std::min(track + 1, toc.tracks.size() - 1)].start);
        break;
    }
    target = std::clamp(target, sampleOf(toc.tracks.front().start), sampleOf(toc.leadOut));
    if (!playback_.running()) {
        place_ = target;
        return {};
    }
    // A play goes on from the new place to where it was going.
    return startPlay(target, std::max(target, playback_.to()));
}

Outcome CdAudioDevice::save(const QString&)
{
    return unsupported(QStringLiteral("save"));
}

Outcome CdAudioDevice::eject()
{
    if (!drive_)
        return notOpen();
    halt();
    place_.reset();
    // Eject toggles the tray: one already open is closed instead. place_ is cleared first because
    // the disc may change.
    const bool done = drive_->trayOpen() ? drive_->closeTray() : drive_->eject();
    if (!done)
        return Outcome::failure(
            errors::hardware, QStringLiteral("The tray of the %1 does not move.").arg(driveName()));
    return {};
}

Outcome CdAudioDevice::setWaveFormat(const WaveFormat&)
{
    return unsupported(QStringLiteral("record"));
}

void CdAudioDevice::waitUntilEnded()
{
    playback_.waitUntilEnded();
}

Mode CdAudioDevice::mode() const
{
    if (!drive_)
        return Mode::NotOpen;
    if (playback_.running())
        return Mode::Playing;
    // A drive with no disc reports NotOpen even though isOpen() stays true.
    if (!drive_->discPresent())
        return Mode::NotOpen;
    return paused_ ? Mode::Paused : Mode::Stopped;
}

Reading CdAudioDevice::position(TimeFormat format) const
{
    Outcome why;
    const cd::Toc toc = disc(why);
    if (toc.empty())
        return Reading::failure(why);
    return Reading::of(timeAt(here(toc), format, toc));
}

Reading CdAudioDevice::length(TimeFormat format) const
{
    Outcome why;
    const cd::Toc toc = disc(why);
    if (toc.empty())
        return Reading::failure(why);
    // Length counts frames from the first track's start to the lead-out, so the lead-in is left
    // out.
    return Reading::of(durationOf(toc.leadOut - toc.tracks.front().start, format));
}

Reading CdAudioDevice::tracks() const
{
    if (!drive_)
        return Reading::failure(notOpen());
    // No disc is no error: there are no tracks.
    return Reading::of(static_cast<int>(drive_->toc().tracks.size()));
}

Reading CdAudioDevice::trackLength(int track, TimeFormat format) const
{
    Outcome why;
    const cd::Toc toc = disc(why);
    if (toc.empty())
        return Reading::failure(why);
    const cd::TocTrack* entry = toc.track(track);
    if (!entry)
        return Reading::failure(outOfRange(QStringLiteral("There is no track %1.").arg(track)));
    return Reading::of(durationOf(toc.end(track) - entry->start, format));
}

Reading CdAudioDevice::trackPosition(int track, TimeFormat format) const
{
    Outcome why;
    const cd::Toc toc = disc(why);
    if (toc.empty())
        return Reading::failure(why);
    const cd::TocTrack* entry = toc.track(track);
    if (!entry)
        return Reading::failure(outOfRange(QStringLiteral("There is no track %1.").arg(track)));
    // The start is turned into the requested format; in Tmsf that gives the track's own number
    // with zero time.
    return Reading::of(timeAt(sampleOf(entry->start), format, toc));
}

} // namespace lentaro::mci
