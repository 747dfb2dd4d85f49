/*
 * Fills a TraceEnvironment from the running process.
 */
#include "trace/trace_environment.h"

#include "platform/shell/executable_name.h"
#include "platform/shell/program_folder.h"
#include "trace/debugger.h"

#include <QDir>

#include <chrono>

namespace lentaro {

TraceEnvironment TraceEnvironment::fromSystem()
{
    TraceEnvironment environment;
    environment.programFolder = lentaro::programFolder();
    environment.executableName = lentaro::executableName();
    environment.developmentEnvironment = insideDevelopmentEnvironment();
    environment.monitorFolder = QDir::tempPath();
    // The steady clock's epoch is unspecified, so these values mean something only as differences,
    // not as times of day.
    environment.clock = [] {
        using namespace std::chrono;
        return static_cast<std::int64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    environment.memoryStatus = currentMemoryStatus;
    return environment;
}

} // namespace lentaro
