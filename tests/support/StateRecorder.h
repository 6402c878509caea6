#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// Captures every state a controller publishes, in order, for tests to assert on. Works with any
// controller that offers listen(listener) -> id and unlisten(id).
template <class Controller>
class StateRecorder final {
public:
    using State = std::decay_t<decltype(std::declval<Controller &>().state())>;

    explicit StateRecorder(Controller &controller) : m_controller(controller)
    {
        m_id = controller.listen([this](const State &state) { m_states.push_back(state); });
    }
    ~StateRecorder() { m_controller.unlisten(m_id); }
    StateRecorder(const StateRecorder &) = delete;
    StateRecorder &operator=(const StateRecorder &) = delete;

    const std::vector<State> &states() const { return m_states; }
    const State &last() const { return m_states.back(); }
    size_t count() const { return m_states.size(); }
    void clear() { m_states.clear(); }

    // The statuses published so far, written with the controller's status names.
    template <class Name>
    QStringList statuses(Name name) const
    {
        QStringList out;
        for (const State &state : m_states)
            out.append(QString::fromLatin1(name(state.status)));
        return out;
    }

    // Runs the event loop until `count` states have been published or the timeout has passed.
    bool waitForCount(size_t count, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return m_states.size() >= count; }, timeoutMs);
    }

    // Runs the event loop until no state has been published for `quietMs`: used before asserting
    // that something was not published.
    void settle(int quietMs = 100, int timeoutMs = 5000)
    {
        QElapsedTimer total;
        total.start();
        size_t seen = m_states.size();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < quietMs && total.elapsed() < timeoutMs) {
            QTest::qWait(5);
            if (m_states.size() != seen) {
                seen = m_states.size();
                quiet.restart();
            }
        }
    }

private:
    Controller &m_controller;
    std::vector<State> m_states;
    int m_id = 0;
};
