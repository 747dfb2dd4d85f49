/*
 * Builds run-time errors that carry a number, a description and a source, and maps C++ exceptions
 * onto those numbers. fromCurrentException rethrows the pending exception and takes the first
 * handler that matches, so the specific exception types come before the std::exception base.
 * Messages from the standard library are appended to the standard text through translated.
 * standardErrorText supplies the text for each known number and a generic text for the rest, and
 * the constructor uses it when no description is given.
 */
#include "trace/runtime_error.h"

#include "trace/error_numbers.h"

#include <cerrno>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <typeinfo>
#include <variant>

namespace lentaro {

namespace {

// The file-system errors that the operating system reports, as run-time error numbers.
std::int32_t numberForSystemError(const std::error_code& code)
{
    // Errors from any other category, such as the iostream category, are not errno values and get
    // the general access number.
    if (code.category() != std::generic_category() && code.category() != std::system_category())
        return errorNumbers::pathFileAccess;
    // A missing file gives ENOENT and so fileNotFound, and EROFS is reported as permission denied
    // together with EACCES and EPERM.
    switch (code.value()) {
    case ENOENT:
        return errorNumbers::fileNotFound;
    case ENOTDIR:
        return errorNumbers::pathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return errorNumbers::permissionDenied;
    case EEXIST:
        return errorNumbers::fileAlreadyExists;
    case ENOSPC:
    case EDQUOT:
        return errorNumbers::diskFull;
    case EIO:
        return errorNumbers::deviceIoError;
    case EMFILE:
    case ENFILE:
        return errorNumbers::tooManyFiles;
    case ENOMEM:
        return errorNumbers::outOfMemory;
    default:
        return errorNumbers::pathFileAccess;
    }
}

// Standard text, then the thrower's own message when it adds one.
RuntimeError translated(std::int32_t number, const char* message)
{
    QString description = standardErrorText(number);
    const QString detail = QString::fromUtf8(message);
    // An empty message adds nothing and leaves just the standard text; a message x turns Overflow
    // into "Overflow: x".
    if (!detail.isEmpty())
        description += QStringLiteral(": ") + detail;
    return RuntimeError(number, description);
}

} // namespace

RuntimeError::RuntimeError(std::int32_t number, QString description, QString source)
    : number_(number),
      description_(description.isEmpty() && number != errorNumbers::none ? standardErrorText(number)
                                                                         : std::move(description)),
      source_(std::move(source)),
      what_(description_.toUtf8())
{
}

RuntimeError RuntimeError::fromCurrentException()
{
    const std::exception_ptr pending = std::current_exception();
    // Called with no exception in flight, it returns an error numbered none rather than
    // rethrowing.
    if (!pending)
        return RuntimeError(errorNumbers::none);
    try {
        std::rethrow_exception(pending);
    } catch (const RuntimeError& error) {
        // A RuntimeError is handed back as it is, keeping its number, text and source.
        return error;
    } catch (const std::bad_alloc&) {
        return RuntimeError(errorNumbers::outOfMemory);
    } catch (const std::system_error& error) {
        // Also std::filesystem::filesystem_error and std::ios_base::failure.
        return translated(numberForSystemError(error.code()), error.what());
    } catch (const std::out_of_range& error) {
        // length_error shares the subscript number with out_of_range, since both report a size or
        // index beyond its limit.
        return translated(errorNumbers::subscriptOutOfRange, error.what());
    } catch (const std::length_error& error) {
        return translated(errorNumbers::subscriptOutOfRange, error.what());
    } catch (const std::invalid_argument& error) {
        return translated(errorNumbers::invalidCall, error.what());
    } catch (const std::domain_error& error) {
        return translated(errorNumbers::invalidCall, error.what());
    } catch (const std::overflow_error& error) {
        return translated(errorNumbers::overflow, error.what());
    } catch (const std::underflow_error& error) {
        return translated(errorNumbers::overflow, error.what());
    } catch (const std::range_error& error) {
        return translated(errorNumbers::overflow, error.what());
    } catch (const std::bad_optional_access&) {
        // Reading an empty optional counts as a use of Null, and calling an empty std::function
        // counts as an object not set.
        return RuntimeError(errorNumbers::invalidUseOfNull);
    } catch (const std::bad_function_call&) {
        return RuntimeError(errorNumbers::objectNotSet);
    } catch (const std::bad_cast&) {
        // Also std::bad_any_cast.
        return RuntimeError(errorNumbers::typeMismatch);
    } catch (const std::bad_variant_access&) {
        return RuntimeError(errorNumbers::typeMismatch);
    } catch (const std::exception& error) {
        // Any other standard exception becomes an internal error that keeps its message, and the
        // last handler takes throws of other types, which carry no text.
        return translated(errorNumbers::internalError, error.what());
    } catch (...) {
        return RuntimeError(errorNumbers::internalError);
    }
}

// Numbers without a case here, application-defined ones included, all share the generic text of
// the default branch.
QString standardErrorText(std::int32_t number)
{
    switch (number) {
    case errorNumbers::invalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case errorNumbers::overflow:
        return QStringLiteral("Overflow");
    case errorNumbers::outOfMemory:
        return QStringLiteral("Out of memory");
    case errorNumbers::subscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case errorNumbers::divisionByZero:
        return QStringLiteral("Division by zero");
    case errorNumbers::typeMismatch:
        return QStringLiteral("Type mismatch");
    case errorNumbers::outOfStackSpace:
        return QStringLiteral("Out of stack space");
    case errorNumbers::internalError:
        return QStringLiteral("Internal error");
    case errorNumbers::badFileNameOrNumber:
        return QStringLiteral("Bad file name or number");
    case errorNumbers::fileNotFound:
        return QStringLiteral("File not found");
    case errorNumbers::fileAlreadyOpen:
        return QStringLiteral("File already open");
    case errorNumbers::deviceIoError:
        return QStringLiteral("Device I/O error");
    case errorNumbers::fileAlreadyExists:
        return QStringLiteral("File already exists");
    case errorNumbers::diskFull:
        return QStringLiteral("Disk full");
    case errorNumbers::inputPastEndOfFile:
        return QStringLiteral("Input past end of file");
    case errorNumbers::tooManyFiles:
        return QStringLiteral("Too many files");
    case errorNumbers::permissionDenied:
        return QStringLiteral("Permission denied");
    case errorNumbers::pathFileAccess:
        return QStringLiteral("Path/File access error");
    case errorNumbers::pathNotFound:
        return QStringLiteral("Path not found");
    case errorNumbers::objectNotSet:
        return QStringLiteral("Object variable or With block variable not set");
    case errorNumbers::invalidUseOfNull:
        return QStringLiteral("Invalid use of Null");
    case errorNumbers::invalidPropertyValue:
        return QStringLiteral("Invalid property value");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

} // namespace lentaro
