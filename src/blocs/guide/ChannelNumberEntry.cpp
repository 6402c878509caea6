/*
 * Turns typed digit keys into a chosen channel number. pressDigit adds a digit and either finishes
 * at once or restarts the wait; take, timeout and a full or unambiguous entry all end in finish,
 * which stops the wait, empties the digits and emits chosen. cancel empties them without choosing.
 * digitsChanged follows every change, so a display can mirror the buffer.
 */
#include "blocs/guide/ChannelNumberEntry.h"

#include <QTimer>

#include <algorithm>

ChannelNumberEntry::ChannelNumberEntry(QObject *parent) : QObject(parent)
{
    m_ownTimer = new QTimer(this);
    m_ownTimer->setSingleShot(true);
    connect(m_ownTimer, &QTimer::timeout, this, &ChannelNumberEntry::timeout);
    // The own QTimer is wrapped in the same start/stop pair a given Timer supplies, so the other
    // methods only ever use m_timer.
    m_timer.start = [timer = m_ownTimer](int ms) { timer->start(ms); };
    m_timer.stop = [timer = m_ownTimer] { timer->stop(); };
}

ChannelNumberEntry::ChannelNumberEntry(Timer timer, QObject *parent) : QObject(parent), m_timer(std::move(timer))
{
}

bool ChannelNumberEntry::pressDigit(int digit)
{
    if (digit < 0 || digit > 9 || m_digits.size() >= kMaxDigits)
        return false;
    m_digits.append(QChar(u'0' + digit));
    emit digitsChanged(m_digits);
    if (m_digits.size() >= kMaxDigits || !m_numbers.hasLonger(m_digits, kMaxDigits)) {
        finish();
        return true;
    }
    // Each further digit restarts the full wait rather than adding to what is left of it.
    if (m_timer.start)
        m_timer.start(kWaitMs);
    return true;
}

bool ChannelNumberEntry::take()
{
    if (m_digits.isEmpty())
        return false;
    finish();
    return true;
}

bool ChannelNumberEntry::cancel()
{
    if (m_digits.isEmpty())
        return false;
    if (m_timer.stop)
        m_timer.stop();
    m_digits.clear();
    emit digitsChanged(m_digits);
    return true;
}

void ChannelNumberEntry::timeout()
{
    if (!m_digits.isEmpty())
        finish();
}

void ChannelNumberEntry::finish()
{
    if (m_timer.stop)
        m_timer.stop();
    // Leading zeros drop out here: "007" becomes 7.
    const int number = m_digits.toInt();
    // The digits are emptied before chosen is emitted, so a receiver already sees an inactive
    // entry.
    m_digits.clear();
    emit digitsChanged(m_digits);
    emit chosen(number, m_numbers.indexOf(number));
}
