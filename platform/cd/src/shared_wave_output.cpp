/*
 * A mutex serialises append and close, so the reading thread and the user-interface thread never
 * use the stream at the same time; resetting the stream on close makes every later call return kOk
 * without writing.
 */
#include "platform/cd/src/shared_wave_output.h"

#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"

namespace lentaro::cd {

SharedWaveOutput::SharedWaveOutput(std::unique_ptr<kv::SoundStream> stream)
    : m_stream(std::move(stream))
{
}

SharedWaveOutput::~SharedWaveOutput() = default;

std::int32_t SharedWaveOutput::append(const std::int32_t* samples, std::int64_t count)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stream)
        return kv::kOk;
    // A failed write returns its code without completing the header.
    if (const std::int32_t written = m_stream->write(samples, count); written != kv::kOk)
        return written;
    // finish after every piece keeps the header consistent with the samples written so far.
    return m_stream->finish();
}

std::int32_t SharedWaveOutput::close()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stream)
        return kv::kOk;
    const std::int32_t closed = m_stream->close();
    m_stream.reset();
    return closed;
}

} // namespace lentaro::cd
