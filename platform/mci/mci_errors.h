#pragma once

#include "platform/audio/error.h"
#include "platform/mci/mci_types.h"

namespace lentaro::mci {

// The usual failures, worded once.
Outcome notOpen();
Outcome noDevice();
Outcome outOfRange(const QString& what);
Outcome unsupported(const QString& what);
// A sound device that cannot be had, with the sound system's reason.
Outcome hardwareFailure(const audio::Status& status);

} // namespace lentaro::mci
