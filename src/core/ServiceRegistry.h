#pragma once

#include <QCoroTask>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Maps a type to its single instance. Lazy entries are created on the first get(); async
// entries start their factory at registration and are ready once allReady() has returned.
// Filled on the UI thread before any screen exists, so it takes no locks.
class ServiceRegistry final {
public:
    static ServiceRegistry &instance();

    template <class T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> factory)
    {
        Entry entry;
        entry.factory = [factory]() -> std::shared_ptr<void> { return factory(); };
        m_entries[std::type_index(typeid(T))] = std::move(entry);
        m_order.push_back(std::type_index(typeid(T)));
    }

    template <class T>
    void registerSingletonAsync(std::function<QCoro::Task<std::shared_ptr<T>>()> factory)
    {
        const std::type_index key(typeid(T));
        m_entries[key] = Entry{};
        m_order.push_back(key);
        m_pending.push_back(fillAsync<T>(std::move(factory)));
    }

    // The single instance of T, created on first use; null when T was never registered or an
    // async entry is not ready yet.
    template <class T>
    std::shared_ptr<T> get()
    {
        auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end())
            return nullptr;
        Entry &entry = it->second;
        if (!entry.instance && entry.factory)
            entry.instance = entry.factory();
        return std::static_pointer_cast<T>(entry.instance);
    }

    template <class T>
    bool isRegistered() const
    {
        return m_entries.count(std::type_index(typeid(T))) != 0;
    }

    // Type names in the order of registration.
    std::vector<std::type_index> registrationOrder() const { return m_order; }

    // Completes when every async entry has been created.
    QCoro::Task<> allReady();

    // Drops every entry; for tests that build the registry more than once.
    void reset();

private:
    struct Entry {
        std::function<std::shared_ptr<void>()> factory;
        std::shared_ptr<void> instance;
    };

    template <class T>
    QCoro::Task<> fillAsync(std::function<QCoro::Task<std::shared_ptr<T>>()> factory)
    {
        std::shared_ptr<T> made = co_await factory();
        m_entries[std::type_index(typeid(T))].instance = made;
    }

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_order;
    std::vector<QCoro::Task<>> m_pending;
};
