/*
 * Implements case-insensitive header lookup and merging for StreamHeaders, and the numbering rule
 * ChannelNumbering applies to channels taken in playlist order.
 */
#include "models/ChannelStream.h"

namespace {

bool sameName(const QByteArray &a, QByteArrayView b)
{
    // Comparing the sizes first skips the case-insensitive compare for most names. "Accept" and
    // "ACCEPT" match.
    return a.size() == b.size() && QByteArrayView(a).compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray StreamHeaders::value(QByteArrayView name) const
{
    for (const auto &field : fields)
        if (sameName(field.first, name))
            return field.second;
    return {};
}

bool StreamHeaders::has(QByteArrayView name) const
{
    for (const auto &field : fields)
        if (sameName(field.first, name))
            return true;
    return false;
}

void StreamHeaders::set(const QByteArray &name, const QByteArray &value)
{
    // The new field goes to the end, so replacing a header also moves it after the others.
    fields.removeIf([&](const QPair<QByteArray, QByteArray> &field) { return sameName(field.first, name); });
    fields.append({name, value});
}

void StreamHeaders::fillFrom(const StreamHeaders &lower)
{
    // has() sees fields appended earlier in this loop. If `lower` holds two fields of a name
    // missing here, only the first is added.
    for (const auto &field : lower.fields)
        if (!has(field.first))
            fields.append(field);
}

int ChannelNumbering::take(int wanted)
{
    int number = wanted;
    // Example: wanted 5, 0, 4, 4 in turn give 5, 6, 4, 7. The third gets 4 because it is free, and
    // the highest stays 6.
    if (number <= 0 || m_used.contains(number))
        number = m_highest + 1;
    // The next free one, should a later number have been taken already.
    while (m_used.contains(number))
        ++number;
    m_used.insert(number);
    m_highest = std::max(m_highest, number);
    return number;
}
