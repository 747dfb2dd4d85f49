/*
 * Reports whether another program holds drive 1; with no drive 1 it gives no answer (nullopt).
 */
#include "program/first_drive_ownership.h"

#include "platform/cd/drive_list.h"

namespace lentaro {

std::optional<bool> FirstDriveOwnership::heldElsewhere()
{
    cd::Drive* const drive = cd::cdDrives().drive(1);
    if (!drive)
        return std::nullopt;
    return drive->heldElsewhere();
}

} // namespace lentaro
