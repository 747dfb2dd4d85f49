/*
 * Builds the Outcome for each common failure by pairing a number from errors with a fixed
 * sentence.
 */
#include "platform/mci/mci_errors.h"

namespace lentaro::mci {

Outcome notOpen()
{
    return Outcome::failure(errors::deviceNotReady, QStringLiteral("The device is not open."));
}

Outcome noDevice()
{
    return Outcome::failure(errors::deviceTypeRequired,
                            QStringLiteral("This control has no device to send the command to."));
}

Outcome outOfRange(const QString& what)
{
    return Outcome::failure(errors::outOfRange, what);
}

Outcome unsupported(const QString& what)
{
    // The argument finishes the sentence, so "record" gives "The device cannot record.".
    return Outcome::failure(errors::unsupportedFunction,
                            QStringLiteral("The device cannot %1.").arg(what));
}

Outcome hardwareFailure(const audio::Status& status)
{
    // The sound system's own detail is used when it has one; otherwise the error's generic text
    // stands in.
    const std::string detail =
        status.detail.empty() ? audio::errorText(status.error) : status.detail;
    return Outcome::failure(
        errors::hardware,
        QStringLiteral("The sound device cannot be used: %1").arg(QString::fromStdString(detail)));
}

} // namespace lentaro::mci
