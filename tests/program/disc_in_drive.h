#pragma once

#include "base/service.h"
#include "platform/cd/drive_list.h"
#include "platform/cd/image_drive.h"
#include "tests/cd/support/four_track_disc.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace lentaro::test {

// The four-track disc, as an image in a folder of its own, in the machine's one CD drive while
// this lasts.
class DiscInDrive
{
public:
    DiscInDrive()
    {
        std::vector<std::unique_ptr<cd::Drive>> drives;
        drives.push_back(std::make_unique<cd::ImageDrive>(
            cd::test::writeImage(images_.path().toStdString(), "disc", fourTrackDisc())));
        drives_ = cd::DriveList(std::move(drives));
        inPlace_.emplace(cd::cdDrives, drives_);
    }
    DiscInDrive(const DiscInDrive&) = delete;
    DiscInDrive& operator=(const DiscInDrive&) = delete;

private:
    QTemporaryDir images_;
    cd::DriveList drives_;
    std::optional<ScopedOverride<cd::DriveList>> inPlace_;
};

} // namespace lentaro::test
