#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Two record lists are the same when they hold the same record objects in the same order. Lists
// that share their storage (a copy nobody changed) answer at once, without walking them.
template <class T>
bool sameRecords(const QList<std::shared_ptr<T>> &a, const QList<std::shared_ptr<T>> &b)
{
    if (a.size() != b.size())
        return false;
    if (a.isSharedWith(b))
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].get() != b[i].get())
            return false;
    }
    return true;
}

// Base of every state controller. It holds the current state and publishes a new one only when it
// differs from the current one by the state's operator==. Listeners are called on the UI thread in
// the order they subscribed, and every listener sees every published state in order, even when a
// listener sends an event of its own while being notified.
//
// Events are queued: an event method only posts its handler, and handlers start in the order
// their events were sent. A handler is a coroutine; handlers of one controller interleave at their
// waits and each publication is built from the state current at that moment.
template <class State>
class Bloc {
public:
    using Listener = std::function<void(const State &)>;

    Bloc() : m_anchor(std::make_unique<QObject>()) {}
    virtual ~Bloc() = default;
    Bloc(const Bloc &) = delete;
    Bloc &operator=(const Bloc &) = delete;

    const State &state() const { return m_state; }

    // Calls `listener` with each state published from now on. With a context, the subscription
    // ends by itself when the context is destroyed. Returns an id for unlisten().
    int listen(Listener listener, QObject *context = nullptr)
    {
        const int id = ++m_lastListenerId;
        m_listeners.push_back({id, std::move(listener), context, context != nullptr});
        if (context) {
            QObject::connect(context, &QObject::destroyed, m_anchor.get(), [this, id] { unlisten(id); });
        }
        return id;
    }

    void unlisten(int id)
    {
        for (auto &entry : m_listeners) {
            if (entry.id == id)
                entry.listener = nullptr;
        }
        if (!m_notifying)
            dropRemovedListeners();
    }

protected:
    // Makes `next` the current state and tells the listeners, unless it equals the current state.
    void emitState(State next)
    {
        if (next == m_state)
            return;
        m_state = std::move(next);
        m_pending.push_back(m_state);
        if (m_notifying)
            return; // the loop below delivers it after the state being delivered now
        m_notifying = true;
        while (!m_pending.empty()) {
            const State published = std::move(m_pending.front());
            m_pending.pop_front();
            // Listeners added while notifying start with the next state.
            const size_t count = m_listeners.size();
            for (size_t i = 0; i < count; ++i) {
                if (!m_listeners[i].listener || (m_listeners[i].hasContext && !m_listeners[i].context))
                    continue;
                // A copy: the listener may subscribe others, which can move the entries.
                const Listener listener = m_listeners[i].listener;
                listener(published);
            }
        }
        m_notifying = false;
        dropRemovedListeners();
    }

    // Queues the start of a handler behind the events sent before it. `start` returns the
    // handler's task, which then runs on by itself; handlers end their work early when the
    // controller is gone (see alive()).
    template <class Start>
    void post(Start start)
    {
        QMetaObject::invokeMethod(
            m_anchor.get(), [start = std::move(start)]() mutable { start(); }, Qt::QueuedConnection);
    }

    // Becomes null when the controller is destroyed; a handler checks it after every wait.
    QPointer<QObject> alive() const { return QPointer<QObject>(m_anchor.get()); }

private:
    struct Entry {
        int id;
        Listener listener;
        QPointer<QObject> context;
        bool hasContext;
    };

    void dropRemovedListeners()
    {
        std::erase_if(m_listeners, [](const Entry &entry) { return !entry.listener; });
    }

    State m_state{};
    std::vector<Entry> m_listeners;
    std::deque<State> m_pending;
    bool m_notifying = false;
    int m_lastListenerId = 0;
    // Owns the queued event starts: they are dropped with it when the controller goes away.
    std::unique_ptr<QObject> m_anchor;
};
