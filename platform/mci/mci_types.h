#pragma once

#include <QString>

#include <optional>

namespace lentaro::mci {

// The error numbers the control reports, the media control interface's own where one fits, so
// callers that test for a number find the one they know.
namespace errors {
constexpr int none = 0;                // the command or read succeeded
constexpr int hardware = 262;          // the sound device failed
constexpr int invalidDeviceName = 263; // no such device type or drive
constexpr int outOfMemory = 264;
constexpr int unrecognizedCommand = 261;
constexpr int unsupportedFunction = 274; // the device has no such command
constexpr int fileNotFound = 275;
constexpr int internal = 277;       // something the device could not have (a thread)
constexpr int deviceNotReady = 276; // not open, or no medium
constexpr int outOfRange = 282;
constexpr int fileNotSaved = 286;
constexpr int deviceTypeRequired = 287; // a command to a control without a device
constexpr int deviceInUse = 291;        // another program holds the drive
constexpr int badTimeFormat = 293;
constexpr int invalidFile = 296;           // a file the device cannot read
constexpr int nonapplicableFunction = 302; // not possible in the device's present state
constexpr int filenameRequired = 304;
constexpr int unsuitableFormat = 328; // the input cannot record in that format
constexpr int fileRead = 348;
} // namespace errors

// How positions and lengths are given: milliseconds (every device), and for CD audio the packed
// forms MSF (minutes | seconds << 8 | frames << 16) and TMSF (track | minutes << 8 |
// seconds << 16 | frames << 24).
enum class TimeFormat { Milliseconds = 0, Msf = 2, Tmsf = 10 };

// What a device is doing, numbered as callers test it.
enum class Mode { NotOpen = 524, Stopped = 525, Playing = 526, Recording = 527, Paused = 529 };

// Why a notified command ended, the argument of the Done event.
enum class NotifyCode { Successful = 1, Superseded = 2, Aborted = 4, Failure = 8 };

// A time as the caller gave it, kept in the format that held when it was given.
struct TimeValue {
    int value = 0;
    TimeFormat format = TimeFormat::Milliseconds;
};

// The stretch a Play or Record covers; a missing end is the current position or the medium's end.
struct Range {
    std::optional<TimeValue> from;
    std::optional<TimeValue> to;
};

// The result of a command or a read: errors::none, or an error number with a sentence saying why.
struct Outcome {
    int error = errors::none;
    QString message;

    bool ok() const { return error == errors::none; }
    static Outcome failure(int error, QString message) { return {error, std::move(message)}; }
};

// A value read from a device, or why there is none (the value is then 0).
struct Reading {
    int value = 0;
    Outcome outcome;

    static Reading of(int value) { return {value, {}}; }
    static Reading failure(Outcome why) { return {0, std::move(why)}; }
};

// A recording format as a wave file's format block states it.
struct WaveFormat {
    int formatTag = 1; // 1: PCM
    int channels = 1;
    int samplesPerSec = 44100;
    int avgBytesPerSec = 88200;
    int blockAlign = 2;
    int bitsPerSample = 16;
};

} // namespace lentaro::mci
