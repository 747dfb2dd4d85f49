/*
 * Encodes and decodes the monitor's wire format. A request is three big-endian 32-bit words
 * (message, wParam and text length) followed by the text bytes, and an answer is one word holding
 * a signed result. All reading goes through readExactly, which blocks on the device until every
 * requested byte has arrived, so a partial word or text is never handed back.
 */
#include "trace/monitor_protocol.h"

#include <QIODevice>
#include <QtEndian>

namespace lentaro::monitor {

namespace {

const QString monitorName = QStringLiteral("Orvane Sentrix");

// No trace line comes near this; a larger count means a broken peer.
constexpr std::uint32_t maxTextBytes = 16 * 1024 * 1024;

void appendWord(QByteArray& bytes, std::uint32_t word)
{
    char big[4];
    qToBigEndian(word, big);
    bytes.append(big, 4);
}

bool readExactly(QIODevice& device, char* into, qint64 count, int timeoutMs)
{
    qint64 done = 0;
    while (done < count) {
        // It waits only when nothing is buffered, and each wait gets the full timeout afresh, so a
        // slow trickle of bytes can take longer than timeoutMs in total.
        if (device.bytesAvailable() == 0 && !device.waitForReadyRead(timeoutMs))
            return false;
        const qint64 got = device.read(into + done, count - done);
        if (got < 0)
            return false;
        done += got;
    }
    return true;
}

bool readWord(QIODevice& device, std::uint32_t& word, int timeoutMs)
{
    char big[4];
    if (!readExactly(device, big, 4, timeoutMs))
        return false;
    word = qFromBigEndian<std::uint32_t>(big);
    return true;
}

} // namespace

bool isMonitorName(const QString& name)
{
    // A name must match exactly or be followed by " -", so a name that merely starts with the
    // monitor name and goes on with other text is rejected.
    return name == monitorName || name.startsWith(monitorName + QStringLiteral(" -"));
}

QByteArray encodeRequest(const Request& request)
{
    QByteArray bytes;
    appendWord(bytes, request.message);
    appendWord(bytes, request.wParam);
    appendWord(bytes, static_cast<std::uint32_t>(request.text.size()));
    bytes.append(request.text);
    return bytes;
}

QByteArray encodeAnswer(std::int32_t result)
{
    QByteArray bytes;
    appendWord(bytes, static_cast<std::uint32_t>(result));
    return bytes;
}

bool readRequest(QIODevice& device, Request& request, int timeoutMs)
{
    std::uint32_t length = 0;
    if (!readWord(device, request.message, timeoutMs)
        || !readWord(device, request.wParam, timeoutMs) || !readWord(device, length, timeoutMs)
        || length > maxTextBytes) {
        return false;
    }
    request.text.resize(static_cast<qsizetype>(length));
    return readExactly(device, request.text.data(), length, timeoutMs);
}

bool readAnswer(QIODevice& device, std::int32_t& result, int timeoutMs)
{
    std::uint32_t word = 0;
    if (!readWord(device, word, timeoutMs))
        return false;
    // The word is read as two's complement, so 0xFFFFFFFF comes back as -1, matching
    // encodeAnswer's cast.
    result = static_cast<std::int32_t>(word);
    return true;
}

} // namespace lentaro::monitor
