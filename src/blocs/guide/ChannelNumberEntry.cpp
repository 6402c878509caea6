#include "blocs/guide/ChannelNumberEntry.h"

#include <QTimer>

#include <algorithm>

ChannelNumbers::ChannelNumbers(const ChannelList &channels)
{
    m_positions.reserve(channels.size());
    m_sorted.reserve(size_t(channels.size()));
    for (qsizetype i = 0; i < channels.size(); ++i) {
        const ChannelModel *channel = channels[i].get();
        if (!channel || channel->number <= 0 || m_positions.contains(channel->number))
            continue;
        m_positions.insert(channel->number, int(i));
        m_sorted.push_back(channel->number);
    }
    std::sort(m_sorted.begin(), m_sorted.end());
}

bool ChannelNumbers::hasLonger(const QString &typed, int maxDigits) const
{
    // Leading zeros add digits but no value: "03" may still grow into 30 to 39 within the limit.
    qint64 value = 0;
    for (const QChar c : typed)
        value = value * 10 + c.digitValue();
    qint64 low = value;
    qint64 high = value;
    for (qsizetype digits = typed.size() + 1; digits <= maxDigits; ++digits) {
        low *= 10;
        high = high * 10 + 9;
        const auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), low);
        // A number of the same value without the leading zeros is not a longer one.
        if (at != m_sorted.end() && *at <= high && *at > value)
            return true;
    }
    return false;
}

ChannelNumberEntry::ChannelNumberEntry(QObject *parent) : QObject(parent)
{
    m_ownTimer = new QTimer(this);
    m_ownTimer->setSingleShot(true);
    connect(m_ownTimer, &QTimer::timeout, this, &ChannelNumberEntry::timeout);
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
    const int number = m_digits.toInt();
    m_digits.clear();
    emit digitsChanged(m_digits);
    emit chosen(number, m_numbers.indexOf(number));
}
