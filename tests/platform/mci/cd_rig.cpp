/*
 * Builds the CD rig: writes the disc image into the rig's folder, offers it as the sole drive of a
 * drive list put in place for cd::cdDrives, and gives the CD control a CD audio device.
 * heardIndexes turns heard samples back into disc sample indexes.
 */
#include "tests/platform/mci/cd_rig.h"

#include "platform/cd/image_drive.h"
#include "platform/mci/cd_audio_device.h"

#include <gtest/gtest.h>

namespace lentaro::mci::test {

cd::test::ImageSpec threeTrackDisc()
{
    cd::test::ImageSpec spec;
    spec.tracks = {{300, 0, false}, {150, 75, false}, {75, 0, true}};
    return spec;
}

CdRig::CdRig(const cd::test::ImageSpec& disc)
    : cue(cd::test::writeImage(folder.path().toStdString(), "disc", disc))
{
    std::vector<std::unique_ptr<cd::Drive>> list;
    list.push_back(std::make_unique<cd::ImageDrive>(cue));
    drives = cd::DriveList(std::move(list));
    drivesInPlace.emplace(cd::cdDrives, drives);
    cdControl.setDevice(std::make_unique<CdAudioDevice>(), QStringLiteral("CDAudio"));
}

CdRig::~CdRig()
{
    // Runs before any member is destroyed, so the device is released while drives and
    // drivesInPlace still exist.
    cdControl.setDevice(nullptr, QString());
}

void CdRig::openDisc()
{
    cdControl.setFileName(QStringLiteral("D:"));
    cdControl.setWait(true);
    sendCd("Open");
    ASSERT_EQ(cdControl.error(), 0) << cdControl.errorMessage().toStdString();
}

std::vector<DiscSample> CdRig::heardIndexes() const
{
    const std::vector<std::int16_t> samples = heard();
    std::vector<DiscSample> indexes;
    // Samples come as left, right pairs; both zero reads as silence, and an odd last sample is
    // dropped.
    for (std::size_t at = 0; at + 1 < samples.size(); at += 2) {
        const bool quiet = samples[at] == 0 && samples[at + 1] == 0;
        indexes.push_back(quiet ? -1 : cd::test::sampleIndexOf(samples[at], samples[at + 1]));
    }
    return indexes;
}

} // namespace lentaro::mci::test
