/*
 * Holds the one registry and awaits its async factories in order of registration.
 */
#include "core/ServiceRegistry.h"

ServiceRegistry &ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

QCoro::Task<> ServiceRegistry::allReady()
{
    // Moving the tasks out leaves nothing for a second allReady() to await.
    std::vector<QCoro::Task<>> pending = std::move(m_pending);
    m_pending.clear();
    for (auto &task : pending)
        co_await task;
}

void ServiceRegistry::reset()
{
    m_entries.clear();
    m_order.clear();
    m_pending.clear();
}
