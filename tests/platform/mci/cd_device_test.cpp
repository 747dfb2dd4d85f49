/*
 * Drives the CD control through a CdRig over the three-track disc image and checks what it reports
 * and plays. Each test opens D: with openDisc, sends commands by name with sendCd, and reads
 * lengths, positions and errors back in whichever time format was last set. Plays are checked by
 * decoding every heard stereo sample to its disc sample index and collapsing those into runs with
 * heardRuns, so a whole play compares as a few entries. Done codes arrive only from the event
 * loop, so a play's end needs the rig's clock advanced and the loop run.
 */
#include "platform/mci/mci_errors.h"

#include "tests/platform/mci/cd_rig.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lentaro::mci::test {

namespace {

// The time-format codes passed to setTimeFormat; every later position or length read on the
// control uses the one last set.
constexpr int ms = 0;
constexpr int msf = 2;
constexpr int tmsf = 10;

// One value per byte, lowest first: packedMsf(0, 6, 72) is 6 << 8 | 72 << 16.
constexpr int packedMsf(int m, int s, int f)
{
    return m | s << 8 | f << 16;
}
// The track takes the low byte, so packedTmsf(1, 0, 0, 0) is 1.
constexpr int packedTmsf(int t, int m, int s, int f)
{
    return t | m << 8 | s << 16 | f << 24;
}
// Counts stereo samples from LSN 0 at 588 per frame (44100 per second over 75 frames): at(375) is
// 220500, and pair steps within that frame.
constexpr DiscSample at(int lsn, int pair = 0)
{
    return static_cast<DiscSample>(lsn) * 588 + pair;
}

// Runs of consecutive disc samples heard, silence as runs of -1.
struct Heard {
    DiscSample first; // -1 for silence
    std::size_t count;
    friend bool operator==(const Heard& a, const Heard& b)
    {
        return a.first == b.first && a.count == b.count;
    }
    friend std::ostream& operator<<(std::ostream& out, const Heard& h)
    {
        return out << "{" << h.first << " x" << h.count << "}";
    }
};

// A run grows while each sounding index is the one right after its end, or while silence follows
// silence: indexes 10, 11, 12, -1, -1, 5 give {10 x3}, {-1 x2}, {5 x1}.
std::vector<Heard> heardRuns(const CdRig& rig)
{
    std::vector<Heard> runs;
    for (DiscSample index : rig.heardIndexes()) {
        if (!runs.empty()) {
            Heard& last = runs.back();
            const DiscSample expected = last.first < 0 ? -1 : last.first + DiscSample(last.count);
            if ((index < 0 && last.first < 0) || (index >= 0 && index == expected)) {
                ++last.count;
                continue;
            }
        }
        runs.push_back({index, 1});
    }
    return runs;
}

// Millisecond times sit 2000 ms above the LSN's own time: track 2 at LSN 375 is 5 s in and reads
// 7000, and the lead-out at LSN 600 gives the 8000 length. In format 10 a track position is just
// the track number.
TEST(CdDevice, LengthsAndStartsComeInEachFormat)
{
    struct Case {
        int format;
        int length;
        int trackLength[3];
        int trackPosition[3];
    };
    // Track 1 runs over track 2's pregap; lengths come as MSF in formats 2 and 10.
    const Case cases[] = {
        {ms, 8000, {5000, 2000, 1000}, {2000, 7000, 9000}},
        {msf,
         packedMsf(0, 8, 0),
         {packedMsf(0, 5, 0), packedMsf(0, 2, 0), packedMsf(0, 1, 0)},
         {packedMsf(0, 2, 0), packedMsf(0, 7, 0), packedMsf(0, 9, 0)}},
        {tmsf,
         packedMsf(0, 8, 0),
         {packedMsf(0, 5, 0), packedMsf(0, 2, 0), packedMsf(0, 1, 0)},
         {1, 2, 3}},
    };
    CdRig rig;
    rig.openDisc();
    EXPECT_EQ(rig.cdControl.tracks(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        rig.cdControl.setTimeFormat(c.format);
        EXPECT_EQ(rig.cdControl.length(), c.length);
        for (int track = 1; track <= 3; ++track) {
            rig.cdControl.setTrack(track);
            EXPECT_EQ(rig.cdControl.trackLength(), c.trackLength[track - 1]) << "track " << track;
            EXPECT_EQ(rig.cdControl.trackPosition(), c.trackPosition[track - 1])
                << "track " << track;
        }
        EXPECT_EQ(rig.cdControl.error(), 0) << rig.cdControl.errorMessage().toStdString();
    }
    // There is no track 4, so setting it leaves outOfRange and its length reads 0.
    rig.cdControl.setTrack(4);
    EXPECT_EQ(rig.cdControl.error(), errors::outOfRange);
    EXPECT_EQ(rig.cdControl.trackLength(), 0);
}

// Each case seeks in milliseconds and reads the spot back in all three formats. 6960 ms is 4960 ms
// past the offset, 372 frames, so 0:6:72; that LSN lies in track 2's pregap, so TMSF counts it as
// track 1 at 4 s 72 frames. At LSN 375 the count restarts as track 2, and the lead-out reads as
// track 3 plus 75 frames.
TEST(CdDevice, PositionsAcrossAPregapCountToTheTrackBefore)
{
    struct Case {
        int ms;
        int msf;
        int tmsf;
    };
    const Case cases[] = {
        {2000, packedMsf(0, 2, 0), packedTmsf(1, 0, 0, 0)},
        {6000, packedMsf(0, 6, 0), packedTmsf(1, 0, 4, 0)},   // LSN 300: track 2's pregap
        {6960, packedMsf(0, 6, 72), packedTmsf(1, 0, 4, 72)}, // LSN 372
        {7000, packedMsf(0, 7, 0), packedTmsf(2, 0, 0, 0)},   // LSN 375: INDEX 01
        {7040, packedMsf(0, 7, 3), packedTmsf(2, 0, 0, 3)},   // LSN 378
        {10000, packedMsf(0, 10, 0), packedTmsf(3, 0, 1, 0)}, // the lead-out
    };
    CdRig rig;
    rig.openDisc();
    rig.cdControl.setTimeFormat(tmsf);
    EXPECT_EQ(rig.cdControl.position(), 1) << "stopped at the start, track 1 at 00:00:00";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        rig.cdControl.setTimeFormat(ms);
        rig.cdControl.setTo(c.ms);
        rig.sendCd("Seek");
        ASSERT_EQ(rig.cdControl.error(), 0) << rig.cdControl.errorMessage().toStdString();
        EXPECT_EQ(rig.cdControl.position(), c.ms);
        rig.cdControl.setTimeFormat(msf);
        EXPECT_EQ(rig.cdControl.position(), c.msf);
        rig.cdControl.setTimeFormat(tmsf);
        EXPECT_EQ(rig.cdControl.position(), c.tmsf);
    }
}

// Each case gets a fresh rig. 2101 ms is 92654.1 samples, so the first sample heard is the next
// whole one, 92655, less the 88200 of the 2000 ms offset; the span stops 15 frames into track 1.
// With no end set, the last case plays 153 audio frames from LSN 372 to 525, then the data track's
// 75 frames as silence, ending at the lead-out.
TEST(CdDevice, PlaysTheDiscSampleExactAndDataAsSilence)
{
    struct Case {
        const char* name;
        int fromFormat;
        int from;
        int toFormat;
        std::optional<int> to;
        std::vector<Heard> heard;
        int endTmsf;
    };
    const Case cases[] = {
        {"a track in TMSF",
         tmsf,
         packedTmsf(2, 0, 0, 0),
         tmsf,
         packedTmsf(2, 0, 1, 0),
         {{at(375), 75 * 588}},
         packedTmsf(2, 0, 1, 0)},
        {"milliseconds inside frames",
         ms,
         2101,
         ms,
         2203,
         {{92655 - 88200, 4498}},
         packedTmsf(1, 0, 0, 15)},
        {"on over the pregap into track 2",
         ms,
         6960,
         ms,
         7040,
         {{at(372), 6 * 588}},
         packedTmsf(2, 0, 0, 3)},
        {"into the data track",
         ms,
         6960,
         ms,
         std::nullopt,
         {{at(372), 153 * 588}, {-1, 75 * 588}},
         packedTmsf(3, 0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CdRig rig;
        rig.openDisc();
        rig.cdControl.setTimeFormat(c.fromFormat);
        rig.cdControl.setFrom(c.from);
        rig.cdControl.setTimeFormat(c.toFormat);
        if (c.to)
            rig.cdControl.setTo(*c.to);
        rig.sendCd("Play");
        ASSERT_EQ(rig.cdControl.error(), 0) << rig.cdControl.errorMessage().toStdString();
        // The Done needs the fake clock moved past the span's end, so each pass advances it 20 ms
        // and runs the loop; eventually gives up after 20 s of real time.
        ASSERT_TRUE(eventually([&] {
            rig.clock->advance(std::chrono::milliseconds(20));
            return !rig.cdDones.codes.empty();
        }));
        EXPECT_EQ(rig.cdDones.codes, std::vector<int>{1});
        EXPECT_EQ(heardRuns(rig), c.heard);
        rig.cdControl.setTimeFormat(tmsf);
        EXPECT_EQ(rig.cdControl.position(), c.endTmsf);
        EXPECT_EQ(rig.sink->format()->sampleRate, 44100);
        EXPECT_EQ(rig.sink->format()->channels, 2);
    }
}

// Playable times run from 2000 to 10000 ms, so these start before, end past, or run backwards.
// Each must give outOfRange, stay stopped, queue no Done despite Notify, and play nothing.
TEST(CdDevice, APlayOutsideTheDiscChangesNothing)
{
    CdRig rig;
    rig.openDisc();
    const struct {
        int from;
        int to;
    } cases[] = {{0, 3000}, {1999, 3000}, {3000, 10001}, {5000, 4000}};
    for (const auto& c : cases) {
        rig.cdControl.setFrom(c.from);
        rig.cdControl.setTo(c.to);
        rig.cdControl.setNotify(true);
        rig.sendCd("Play");
        EXPECT_EQ(rig.cdControl.error(), errors::outOfRange) << c.from << " to " << c.to;
        EXPECT_EQ(rig.cdControl.mode(), stoppedMode);
    }
    drainEvents();
    EXPECT_TRUE(rig.cdDones.codes.empty());
    EXPECT_TRUE(rig.heard().empty());
}

// From 0:1:10 into track 2, Prev goes to that track's start rather than track 1, and Next stops at
// track 3, the last. Eject during play ends it with code 4 and leaves no disc; a second Eject
// brings back the three tracks, stopped.
TEST(CdDevice, PrevAndNextGoToTrackStartsAndEjectAlternatesTheTray)
{
    CdRig rig;
    rig.openDisc();
    rig.cdControl.setTimeFormat(tmsf);
    rig.cdControl.setTo(packedTmsf(2, 0, 1, 10));
    rig.sendCd("Seek");
    rig.sendCd("Prev");
    EXPECT_EQ(rig.cdControl.position(), packedTmsf(2, 0, 0, 0));
    rig.sendCd("Next");
    EXPECT_EQ(rig.cdControl.position(), packedTmsf(3, 0, 0, 0));
    rig.sendCd("Next");
    EXPECT_EQ(rig.cdControl.position(), packedTmsf(3, 0, 0, 0)) << "the last track stays";

    rig.sendCd("Play");
    rig.sendCd("Eject");
    drainEvents();
    EXPECT_EQ(rig.cdDones.codes, std::vector<int>{4}) << "the play was ended";
    EXPECT_EQ(rig.cdControl.mode(), notOpenMode);
    EXPECT_EQ(rig.cdControl.tracks(), 0);
    EXPECT_EQ(rig.cdControl.length(), 0);
    EXPECT_EQ(rig.cdControl.error(), errors::deviceNotReady);
    rig.sendCd("Eject");
    EXPECT_EQ(rig.cdControl.mode(), stoppedMode);
    EXPECT_EQ(rig.cdControl.tracks(), 3);
}

// The descriptors this process holds open on a file.
int openHandlesOn(const std::filesystem::path& file)
{
    // Relies on Linux procfs: each fd entry links to what it has open. The path is made canonical
    // to match the kernel's absolute link target, and canonical throws if the file is missing.
    int count = 0;
    const std::filesystem::path wanted = std::filesystem::canonical(file);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target == wanted)
            ++count;
    }
    return count;
}

// The .bin counts as held only during play; the cue is counted too, so reading the table of
// contents must not keep it open either.
TEST(CdDevice, HoldsTheDriveOnlyWhilePlaying)
{
    CdRig rig;
    const std::filesystem::path bin = std::filesystem::path(rig.cue).replace_extension(".bin");
    rig.openDisc();
    EXPECT_EQ(openHandlesOn(bin) + openHandlesOn(rig.cue), 0) << "open and idle";
    rig.sendCd("Play");
    EXPECT_GT(openHandlesOn(bin), 0) << "playing";
    rig.hear(100, rig.cdControl);
    rig.sendCd("Pause");
    EXPECT_EQ(openHandlesOn(bin) + openHandlesOn(rig.cue), 0) << "paused";
    rig.sendCd("Play");
    rig.sendCd("Stop");
    EXPECT_EQ(openHandlesOn(bin) + openHandlesOn(rig.cue), 0) << "stopped";
}

// Deleting the cue mid-play stands for taking the disc out. The play must fail with code 8 and
// deviceNotReady, and at most 2646 more stereo samples (44100 * 60 / 1000, the 60 ms the clock
// moved) may be heard, even a second later.
TEST(CdDevice, ADiscTakenOutDuringPlayStopsWithinABufferAndLeavesNoTableOfContents)
{
    CdRig rig;
    rig.openDisc();
    rig.cdControl.setFrom(2500);
    rig.sendCd("Play");
    rig.hear(100, rig.cdControl);
    const std::size_t before = rig.heardIndexes().size();
    std::filesystem::remove(rig.cue);
    // A buffer's worth of time and a little: the buffer under way ends within it.
    rig.clock->advance(std::chrono::milliseconds(60));
    ASSERT_TRUE(eventually([&] { return !rig.cdDones.codes.empty(); }));
    EXPECT_EQ(rig.cdDones.codes, std::vector<int>{8});
    EXPECT_EQ(rig.cdControl.error(), errors::deviceNotReady);
    EXPECT_TRUE(rig.cdControl.errorMessage().contains(QLatin1String("taken out")))
        << rig.cdControl.errorMessage().toStdString();
    rig.clock->advance(std::chrono::seconds(1));
    drainEvents();
    EXPECT_LE(rig.heardIndexes().size(), before + 44100 * 60 / 1000);
    EXPECT_EQ(rig.cdControl.mode(), notOpenMode);
    EXPECT_EQ(rig.cdControl.tracks(), 0);
    EXPECT_EQ(rig.cdControl.length(), 0);
}

TEST(CdDevice, OpensADriveWithoutADiscButNotOneThatIsHeldOrUnknown)
{
    CdRig rig;
    {
        // An exclusive flock on the cue stands for the drive being held: Open must give
        // deviceInUse and stay closed, so Play then reports deviceNotReady.
        const int fd = ::open(rig.cue.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        rig.cdControl.setFileName(QStringLiteral("D:"));
        rig.sendCd("Open");
        EXPECT_EQ(rig.cdControl.error(), errors::deviceInUse);
        EXPECT_FALSE(rig.cdControl.errorMessage().isEmpty());
        EXPECT_EQ(rig.cdControl.mode(), notOpenMode);
        rig.sendCd("Play");
        EXPECT_EQ(rig.cdControl.error(), errors::deviceNotReady) << "the device stayed closed";
        ::close(fd);
    }
    // The drive list holds only D:, so Q: names no device.
    rig.cdControl.setFileName(QStringLiteral("Q:"));
    rig.sendCd("Open");
    EXPECT_EQ(rig.cdControl.error(), errors::invalidDeviceName);

    // With the image gone the drive has no disc: Open, lowercase name and all, still succeeds, but
    // reads not open with no tracks.
    std::filesystem::remove(rig.cue);
    rig.cdControl.setFileName(QStringLiteral("d:"));
    rig.sendCd("Open");
    EXPECT_EQ(rig.cdControl.error(), 0) << "no disc is no error";
    EXPECT_EQ(rig.cdControl.mode(), notOpenMode);
    EXPECT_EQ(rig.cdControl.tracks(), 0);
}

} // namespace

} // namespace lentaro::mci::test
