/*
 * Tells subscribers when a disc enters or leaves a drive. Changes are found through udev events
 * where udev works, and by polling every pollInterval otherwise. startWatching records each
 * drive's presence, and update() reports only changes to that record, keyed by drive number. While
 * udev runs, drives with a device node are left out of polling.
 */
#include "platform/cd/disc_change_monitor.h"

#include "platform/cd/src/udev_monitor.h"

#include <QTimer>

namespace lentaro::cd {

DiscChangeMonitor::DiscChangeMonitor() : m_given(nullptr), m_drives(nullptr), m_options{}
{
}

DiscChangeMonitor::DiscChangeMonitor(DriveList& drives, Options options)
    : m_given(&drives), m_drives(&drives), m_options(options)
{
}

DiscChangeMonitor::~DiscChangeMonitor() = default;

bool DiscChangeMonitor::heardThroughUdev(const Drive& drive) const
{
    return m_udev && !drive.deviceNode().empty();
}

void DiscChangeMonitor::startWatching()
{
    if (m_options.useUdev) {
        m_udev = std::make_unique<UdevMonitor>(
            [this](const UdevProperties& event) { udevEvent(event); });
        if (!m_udev->valid())
            m_udev.reset();
    }
    // The drive list is picked when watching starts, so the program's list is built only then, not
    // at construction.
    m_drives = m_given ? m_given : &cdDrives();
    m_present.clear();
    for (int number = 1; number <= m_drives->count(); ++number)
        m_present.push_back(m_drives->drive(number)->discPresent());
    m_timer = std::make_unique<QTimer>();
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { poll(); });
    m_timer->start(m_options.pollInterval);
}

void DiscChangeMonitor::stopWatching()
{
    m_timer.reset();
    m_udev.reset();
    m_present.clear();
}

void DiscChangeMonitor::update(int number, bool present)
{
    // Drive numbers start at 1; numbers past the record, and unchanged states, report nothing.
    if (number > static_cast<int>(m_present.size()) || m_present[number - 1] == present)
        return;
    m_present[number - 1] = present;
    report({m_drives->drive(number)->letter(), present});
}

void DiscChangeMonitor::poll()
{
    for (int number = 1; number <= static_cast<int>(m_present.size()); ++number) {
        Drive& drive = *m_drives->drive(number);
        if (!heardThroughUdev(drive))
            update(number, drive.discPresent());
    }
}

void DiscChangeMonitor::udevEvent(const UdevProperties& event)
{
    const std::optional<UdevMedia> media = udevMediaOf(event);
    if (!media)
        return;
    for (int number = 1; number <= static_cast<int>(m_present.size()); ++number) {
        // Every drive whose node matches the event is updated.
        if (m_drives->drive(number)->deviceNode() == media->node)
            update(number, media->present);
    }
}

} // namespace lentaro::cd
