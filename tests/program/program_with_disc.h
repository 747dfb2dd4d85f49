#pragma once

#include "tests/program/program_fixture.h"

#include "platform/cd/drive_list.h"

#include <QTemporaryDir>

#include <filesystem>
#include <optional>

namespace lentaro::test {

// The program in use with a disc in drive D:, the four tracks of tones of fourTrackDisc. The
// sound goes to the null card eight times faster than real time.
class ProgramWithDisc : public ProgramInUse
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Started, the disc found and its four tracks listed.
    static bool showsDisc();
    // A loop over the whole of that track, made from the tracks grid's menu: the track's row
    // clicked, then its item "Make a Loop for this track".
    static void loopMadeForTrack(int track);
    // The comments of the loops the loop grid lists.
    static QStringList loopComments();
    // The disc's title as lentaro.mdb holds it.
    QString storedTitle() const;

    QTemporaryDir images_;
    std::filesystem::path cue_;
    cd::DriveList drives_;

private:
    std::optional<ScopedOverride<cd::DriveList>> drivesInPlace_;
};

} // namespace lentaro::test
