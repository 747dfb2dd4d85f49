/*
 * Builds a device for a DeviceType name, compared without regard to case; each call returns a new
 * device that the caller owns.
 */
#include "platform/mci/device_types.h"

#include "platform/mci/cd_audio_device.h"
#include "platform/mci/wave_audio_device.h"

namespace lentaro::mci {

std::unique_ptr<Device> makeDevice(const QString& type)
{
    if (type.compare(QLatin1String("WaveAudio"), Qt::CaseInsensitive) == 0)
        return std::make_unique<WaveAudioDevice>();
    if (type.compare(QLatin1String("CDAudio"), Qt::CaseInsensitive) == 0)
        return std::make_unique<CdAudioDevice>();
    return nullptr;
}

} // namespace lentaro::mci
