#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Waits the way the program's own event loop does: asleep until the next event or timer is due,
// then handling it at once. QTest's waits poll instead (events, then a fixed sleep of up to 10 ms),
// which delays a due timer by up to that sleep and shows the sleep itself as a held UI thread.
// `done` is looked at after each pass of the event loop; the wait ends when it holds or after
// `timeoutMs`.
inline bool waitForEvents(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer wake; // ends the last sleep when nothing else comes
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(timeoutMs);
    while (!(done && done()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done && done();
}

inline void waitForEvents(int ms)
{
    waitForEvents({}, ms);
}
