/*
 * Pins each named error number to its value and to the text standardErrorText gives for it, so a
 * renamed or moved constant shows up here. Rows with a null text are numbers without a standard
 * text of their own, which must fall back to the generic application-defined text. The test also
 * fixes none at zero and checks the value objectError builds from a local code.
 */
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"

#include <gtest/gtest.h>

namespace lentaro {
namespace {

// One row: the named constant, the value it must equal, and its expected text.
struct NumberCase {
    std::int32_t named;
    std::int32_t number;
    const char* text; // the standard text; nullptr: the number has none of its own
};

// The numbers are what error logs, reports and the user see and what callers test for: a name
// moved to another number, or a text to another name, shows here.
TEST(ErrorNumbers, KeepTheirNumbersAndStandardTexts)
{
    const NumberCase cases[] = {
        {errorNumbers::invalidCall, 5, "Invalid procedure call or argument"},
        {errorNumbers::overflow, 6, "Overflow"},
        {errorNumbers::outOfMemory, 7, "Out of memory"},
        {errorNumbers::subscriptOutOfRange, 9, "Subscript out of range"},
        {errorNumbers::divisionByZero, 11, "Division by zero"},
        {errorNumbers::typeMismatch, 13, "Type mismatch"},
        {errorNumbers::outOfStackSpace, 28, "Out of stack space"},
        {errorNumbers::internalError, 51, "Internal error"},
        {errorNumbers::badFileNameOrNumber, 52, "Bad file name or number"},
        {errorNumbers::fileNotFound, 53, "File not found"},
        {errorNumbers::fileAlreadyOpen, 55, "File already open"},
        {errorNumbers::deviceIoError, 57, "Device I/O error"},
        {errorNumbers::fileAlreadyExists, 58, "File already exists"},
        {errorNumbers::diskFull, 61, "Disk full"},
        {errorNumbers::inputPastEndOfFile, 62, "Input past end of file"},
        {errorNumbers::tooManyFiles, 67, "Too many files"},
        {errorNumbers::permissionDenied, 70, "Permission denied"},
        {errorNumbers::pathFileAccess, 75, "Path/File access error"},
        {errorNumbers::pathNotFound, 76, "Path not found"},
        {errorNumbers::objectNotSet, 91, "Object variable or With block variable not set"},
        {errorNumbers::invalidUseOfNull, 94, "Invalid use of Null"},
        {errorNumbers::invalidFileFormat, 321, nullptr},
        {errorNumbers::invalidPropertyValue, 380, "Invalid property value"},
        {errorNumbers::keyAlreadyUsed, 457, nullptr},
        {errorNumbers::databaseUpgradeFailed, 3000, nullptr},
        {errorNumbers::updateRefused, 3020, nullptr},
        {errorNumbers::noCurrentRecord, 3021, nullptr},
        {errorNumbers::databaseCallFailed, 3146, nullptr},
        {errorNumbers::itemNotFound, 3265, nullptr},
        {errorNumbers::damagedGridLayout, 3273, nullptr},
    };
    // Both checks run for every row, and the message names the number so a failing row can be
    // found.
    for (const NumberCase& c : cases) {
        EXPECT_EQ(c.named, c.number);
        EXPECT_EQ(standardErrorText(c.named),
                  c.text ? QString::fromLatin1(c.text)
                         : QStringLiteral("Application-defined or object-defined error"))
            << "error " << c.number;
    }
    EXPECT_EQ(errorNumbers::none, 0);
    // objectError(18001) must equal 0x80040000 + 18001 (18001 is 0x4651); the handler test raises
    // this same value as a remote error.
    EXPECT_EQ(errorNumbers::objectError(18001), std::int32_t(0x80044651));
}

} // namespace
} // namespace lentaro
