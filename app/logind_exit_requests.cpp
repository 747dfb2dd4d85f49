/*
 * Carries out exit requests by D-Bus calls. LogindExitRequests turns a request's flags into one
 * BusCall and passes it to a BusCaller, and QtBusCaller sends that call on the system or session
 * bus. exitWindowsEx checks the flags in a fixed order, so a reboot wins over a power-off and both
 * win over a log-off. systemExitRequests builds the caller and the requests together on its first
 * call.
 */
#include "app/logind_exit_requests.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace lentaro {

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString gnomeSessionManager = QStringLiteral("org.gnome.SessionManager");

BusCall managerCall(const QString& method)
{
    // Sent as the single boolean argument of Reboot and PowerOff.
    const bool interactive = false;
    return {BusCall::Bus::System,
            login1,
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"),
            method,
            {interactive}};
}

QDBusConnection connectionTo(BusCall::Bus bus)
{
    return bus == BusCall::Bus::System ? QDBusConnection::systemBus()
                                       : QDBusConnection::sessionBus();
}

} // namespace

bool QtBusCaller::serviceRegistered(BusCall::Bus bus, const QString& service)
{
    const QDBusConnection connection = connectionTo(bus);
    // Without a connection or its bus interface nothing can be asked, so the service counts as not
    // registered.
    if (!connection.isConnected() || !connection.interface())
        return false;
    const QDBusReply<bool> reply = connection.interface()->isServiceRegistered(service);
    // A failed query also counts as not registered, which sends a log-off to Terminate.
    return reply.isValid() && reply.value();
}

bool QtBusCaller::call(const BusCall& call)
{
    QDBusConnection connection = connectionTo(call.bus);
    if (!connection.isConnected())
        return false;
    QDBusMessage message =
        QDBusMessage::createMethodCall(call.service, call.path, call.interface, call.method);
    message.setArguments(call.arguments);
    // Waits for the answer. Only a normal reply counts as success; an error reply or a failed call
    // gives false.
    return connection.call(message).type() == QDBusMessage::ReplyMessage;
}

LogindExitRequests::LogindExitRequests(BusCaller& bus) : bus_(bus)
{
}

bool LogindExitRequests::exitWindowsEx(std::uint32_t request)
{
    // A request with both the reboot and power-off bits, for example, only reboots.
    if (request & exitflags::reboot)
        return bus_.call(managerCall(QStringLiteral("Reboot")));
    // Either flag turns the machine off; the log-off branches below are reached only when neither
    // reboot nor these bits are set.
    if (request & (exitflags::powerOff | exitflags::shutdown))
        return bus_.call(managerCall(QStringLiteral("PowerOff")));

    if (bus_.serviceRegistered(BusCall::Bus::Session, gnomeSessionManager)) {
        // Logout modes: 1 shows no confirmation, 2 also ignores programs that hold it up.
        const bool forced = request & (exitflags::force | exitflags::forceIfHung);
        // An unsigned value, so the bus carries it as an unsigned 32-bit integer. Either force
        // flag selects mode 2.
        const uint mode = forced ? 2u : 1u;
        return bus_.call({BusCall::Bus::Session,
                          gnomeSessionManager,
                          QStringLiteral("/org/gnome/SessionManager"),
                          gnomeSessionManager,
                          QStringLiteral("Logout"),
                          {mode}});
    }
    // Reached when no GNOME session manager is registered on the session bus, whatever the force
    // flags.
    return bus_.call({BusCall::Bus::System,
                      login1,
                      QStringLiteral("/org/freedesktop/login1/session/auto"),
                      QStringLiteral("org.freedesktop.login1.Session"),
                      QStringLiteral("Terminate"),
                      {}});
}

namespace {

// logind and the desktop through QtDBus.
ExitRequests& systemExitRequests()
{
    // The caller is built before the requests object that holds a reference to it, and statics are
    // destroyed in reverse order, so that reference stays valid for the requests' whole lifetime.
    static QtBusCaller bus;
    static LogindExitRequests requests(bus);
    return requests;
}

} // namespace

Service<ExitRequests> exitRequests{systemExitRequests};

} // namespace lentaro
