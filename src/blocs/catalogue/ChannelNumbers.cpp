#include "blocs/catalogue/ChannelNumbers.h"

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
