#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

// The longest gap between the ticks of a 1 ms timer between start() and stop(): how long the UI
// thread was held at once. `onGap`, when given, sees every gap as it is measured.
class StallMeter final : public QObject {
public:
    explicit StallMeter(std::function<void(qint64 gapMs)> onGap = {}) : m_onGap(std::move(onGap))
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_clock.restart();
            if (m_onGap)
                m_onGap(gap);
            m_longest = std::max(m_longest, gap);
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_clock.elapsed());
    }

private:
    std::function<void(qint64)> m_onGap;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};
