#pragma once

#include <cstdint>

// The run-time error numbers the program raises and checks, each named once. Those with a
// standard text are standardErrorText's (trace/runtime_error.h); the database's numbers carry the
// database's own words as their description.
namespace lentaro::errorNumbers {

// No error: what the error of a run without one reads.
constexpr std::int32_t none = 0;
constexpr std::int32_t invalidCall = 5;
constexpr std::int32_t overflow = 6;
constexpr std::int32_t outOfMemory = 7;
constexpr std::int32_t subscriptOutOfRange = 9;
constexpr std::int32_t divisionByZero = 11;
constexpr std::int32_t typeMismatch = 13;
constexpr std::int32_t outOfStackSpace = 28;
constexpr std::int32_t internalError = 51;
constexpr std::int32_t badFileNameOrNumber = 52;
constexpr std::int32_t fileNotFound = 53;
constexpr std::int32_t fileAlreadyOpen = 55;
constexpr std::int32_t deviceIoError = 57;
constexpr std::int32_t fileAlreadyExists = 58;
constexpr std::int32_t diskFull = 61;
constexpr std::int32_t inputPastEndOfFile = 62;
constexpr std::int32_t tooManyFiles = 67;
constexpr std::int32_t permissionDenied = 70;
constexpr std::int32_t pathFileAccess = 75;
constexpr std::int32_t pathNotFound = 76;
constexpr std::int32_t objectNotSet = 91;
constexpr std::int32_t invalidUseOfNull = 94;
constexpr std::int32_t invalidFileFormat = 321;
constexpr std::int32_t invalidPropertyValue = 380;
constexpr std::int32_t keyAlreadyUsed = 457;
// A statement the database refused while its schema was brought up to date.
constexpr std::int32_t databaseUpgradeFailed = 3000;
// A write to a row the database refused ("Update or CancelUpdate without AddNew or Edit").
constexpr std::int32_t updateRefused = 3020;
constexpr std::int32_t noCurrentRecord = 3021;
// A statement the database refused or could not run.
constexpr std::int32_t databaseCallFailed = 3146;
// A field a table does not have ("Item not found in this collection").
constexpr std::int32_t itemNotFound = 3265;
// A grid layout file the program cannot read.
constexpr std::int32_t damagedGridLayout = 3273;

// A class module's own error numbers are this plus the class's offset.
constexpr std::uint32_t objectErrorBase = 0x80040000u;

constexpr std::int32_t objectError(std::uint32_t offset)
{
    return std::int32_t(objectErrorBase + offset);
}

} // namespace lentaro::errorNumbers
