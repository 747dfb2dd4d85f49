/*
 * Subscribes to udev's netlink events filtered to block disks and watches the monitor's descriptor
 * with a QSocketNotifier on the current thread. Each activation drains every queued device, copies
 * its properties into a map and passes them to the handler. A failed setup step leaves m_notifier
 * null, which is what valid() reports.
 */
#include "platform/cd/src/udev_monitor.h"

#include <QSocketNotifier>

#include <libudev.h>

namespace lentaro::cd {

UdevMonitor::UdevMonitor(std::function<void(const UdevProperties&)> handler)
    : m_handler(std::move(handler)), m_udev(udev_new())
{
    if (!m_udev)
        return;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor
        || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "block", "disk") < 0
        || udev_monitor_enable_receiving(m_monitor) < 0)
        return;
    m_notifier =
        std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
    // The lambda captures this; the notifier is owned here and destroyed first, so no activation
    // arrives after the monitor is freed.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { receive(); });
}

UdevMonitor::~UdevMonitor()
{
    // Resetting the notifier before unreferencing the monitor stops watching its descriptor before
    // that descriptor is released.
    m_notifier.reset();
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

void UdevMonitor::receive()
{
    // Loops until no device is queued, so one activation handles a burst of events.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        UdevProperties properties;
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_device_get_properties_list_entry(device))
        {
            const char* value = udev_list_entry_get_value(entry);
            // A null property value is stored as an empty string.
            properties[udev_list_entry_get_name(entry)] = value ? value : "";
        }
        // The device is released before the handler runs, since its properties are already copied.
        udev_device_unref(device);
        m_handler(properties);
    }
}

} // namespace lentaro::cd
