/*
 * Keeps the handlers for disc changes. Watching starts when the first handler subscribes and stops
 * when the last subscription is destroyed. Subscriptions hold the handler table only weakly, so
 * one that outlives its source does nothing when destroyed.
 */
#include "platform/cd/disc_change_source.h"

#include "platform/cd/disc_change_monitor.h"

#include <vector>

namespace lentaro::cd {

struct DiscChangeSubscription::Subscribers {
    DiscChangeSource* source;
    std::map<int, DiscChangeSource::Handler> handlers;
    int nextId = 1;
};

DiscChangeSubscription::DiscChangeSubscription(std::weak_ptr<Subscribers> subscribers, int id)
    : m_subscribers(std::move(subscribers)), m_id(id)
{
}

DiscChangeSubscription::~DiscChangeSubscription()
{
    const std::shared_ptr<Subscribers> subscribers = m_subscribers.lock();
    if (!subscribers)
        return;
    subscribers->handlers.erase(m_id);
    if (subscribers->handlers.empty())
        subscribers->source->stopWatching();
}

DiscChangeSource::DiscChangeSource()
    : m_subscribers(std::make_shared<DiscChangeSubscription::Subscribers>())
{
    m_subscribers->source = this;
}

DiscChangeSource::~DiscChangeSource() = default;

std::unique_ptr<DiscChangeSubscription> DiscChangeSource::subscribe(Handler handler)
{
    const bool first = m_subscribers->handlers.empty();
    // Ids only grow, so an erased id is not handed out again by the same source.
    const int id = m_subscribers->nextId++;
    m_subscribers->handlers.emplace(id, std::move(handler));
    if (first)
        startWatching();
    return std::unique_ptr<DiscChangeSubscription>(new DiscChangeSubscription(m_subscribers, id));
}

void DiscChangeSource::report(const DiscChange& change)
{
    // This shared copy keeps the table alive even if a handler destroys the source.
    const std::shared_ptr<DiscChangeSubscription::Subscribers> subscribers = m_subscribers;
    // Ids are copied first and each is looked up again, so a handler may end any subscription, its
    // own included, during the walk. Handlers added during a report are not called for it.
    std::vector<int> ids;
    for (const auto& [id, handler] : subscribers->handlers)
        ids.push_back(id);
    for (int id : ids) {
        const auto found = subscribers->handlers.find(id);
        if (found == subscribers->handlers.end())
            continue;
        const Handler handler = found->second; // the handler may end its own subscription
        handler(change);
    }
}

namespace {

DiscChangeSource& programMonitor()
{
    static DiscChangeMonitor monitor;
    return monitor;
}

} // namespace

Service<DiscChangeSource> discChanges{&programMonitor};

} // namespace lentaro::cd
