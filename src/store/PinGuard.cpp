/*
 * Decides whether a PIN is accepted and stretches the wait between guesses. The failure count and
 * the end of the current wait live in Settings through pinFailures, pinLockedUntil and
 * setPinLockout. Time comes from the injected clock, or from the system clock when none is given.
 */
#include "store/PinGuard.h"

#include "store/Settings.h"

#include <QDateTime>

PinGuard::PinGuard(std::shared_ptr<Settings> settings, std::function<qint64()> clock)
    : m_settings(std::move(settings)), m_clock(std::move(clock))
{
}

qint64 PinGuard::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

qint64 PinGuard::remainingWaitMs() const
{
    if (!m_settings)
        return 0;
    const qint64 left = m_settings->pinLockedUntil() - now();
    // A clock set back (or a stored time from a far future) never makes a wait longer than the
    // longest one.
    return qBound<qint64>(0, left, kLongestWaitMs);
}

PinGuard::Result PinGuard::check(const QString &pin)
{
    if (!m_settings)
        return {Outcome::Wrong, 0};
    if (const qint64 wait = remainingWaitMs(); wait > 0)
        return {Outcome::Waiting, wait};
    const QString lockCode = m_settings->lockCode();
    // An empty PIN in force never opens anything.
    if (!lockCode.isEmpty() && pin == lockCode) {
        m_settings->setPinLockout(0, 0);
        return {Outcome::Accepted, 0};
    }
    const int failures = m_settings->pinFailures() + 1;
    qint64 wait = 0;
    // The first wait comes at the fifth failure: 5 waits 30 s, 6 waits 60 s, 7 waits 120 s, 8
    // waits 240 s, and 9 would be 480 s but is capped at 300 s.
    if (failures >= kFreeTries) {
        const int doublings = qMin(failures - kFreeTries, 8);
        wait = qMin(kFirstWaitMs << doublings, kLongestWaitMs);
    }
    m_settings->setPinLockout(failures, wait > 0 ? now() + wait : 0);
    return {Outcome::Wrong, wait};
}

QString PinGuard::waitText(qint64 ms)
{
    // Rounds up, so 1 ms shows as "0:01" and 245000 ms as "4:05".
    const qint64 seconds = (qMax<qint64>(0, ms) + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
