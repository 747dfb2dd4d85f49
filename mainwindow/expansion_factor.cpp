/*
 * Turns the main window's slow-down percent and temp.wav's channel count into the program's
 * expansion factor, reading temp.wav's header only when the state holds no channel count.
 */
#include "mainwindow/expansion_factor.h"

#include "app/program_state.h"
#include "app/working_files.h"
#include "mainwindow/main_state.h"
#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"

#include <QFile>

#include <algorithm>

namespace lentaro {

namespace {

// The channel count temp.wav's header gives; 0 when there is no readable temp.wav.
int tempWavHeaderChannels()
{
    const auto stream = kv::SoundStream::openRead(QFile::encodeName(tempWav()).toStdString());
    return stream && stream->lastError() == kv::kOk ? stream->channels() : 0;
}

} // namespace

void expFactorSet(const MainState& state)
{
    if (state.slowDownPercent() <= 0)
        return;
    // At 50 percent the time factor is 2, or 1.0 over 2 channels; 2 percent is raised to 5, giving
    // 20 before the channels.
    const double timeFactor = 100.0 / std::max(state.slowDownPercent(), slowestPercent);
    const int channels =
        state.tempWavChannels > 0 ? state.tempWavChannels : tempWavHeaderChannels();
    programState().gvExpansionFactor =
        static_cast<float>(channels > 0 ? timeFactor / channels : timeFactor / 2);
}

} // namespace lentaro
