/*
 * Sends CD log lines, and libcdio's warnings and errors, to a Qt logging category as warnings.
 * routeLibcdioMessages installs the handler once, before libcdio is initialised, so any caller may
 * run it before using libcdio.
 */
#include "platform/cd/cd_log.h"

#include <QLoggingCategory>

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <mutex>

namespace lentaro::cd {

namespace {

Q_LOGGING_CATEGORY(cdCategory, "lentaro.cd")

class QtCdLog : public CdLog
{
public:
    void write(const std::string& line) override
    {
        qCWarning(cdCategory).noquote() << QString::fromStdString(line);
    }
};

// libcdio's own handler prints to standard error and ends the program on an error.
void libcdioMessage(cdio_log_level_t level, const char message[])
{
    // Messages below warning level are dropped, and so are null ones.
    if (level < CDIO_LOG_WARN || !message)
        return;
    std::string line = std::string("libcdio: ") + message;
    // Trailing newlines and spaces are stripped so the logged line does not end in blank space.
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    cdLog().write(line);
}

} // namespace

Service<CdLog> cdLog{madeAtFirstUse<QtCdLog>};

void routeLibcdioMessages()
{
    static std::once_flag routed;
    std::call_once(routed, [] {
        cdio_log_set_handler(libcdioMessage);
        cdio_init();
    });
}

} // namespace lentaro::cd
