#include "views/search/SearchIndex.h"

#include <QStringMatcher>

#include <algorithm>

namespace {
// Never typed into a text field, so no match runs across two titles.
constexpr QChar kSeparator = QChar(0);
} // namespace

SearchIndex::SearchIndex(const QStringList &titles)
{
    qsizetype total = 0;
    for (const QString &title : titles)
        total += title.size() + 1;
    m_blob.reserve(total);
    m_starts.reserve(size_t(titles.size()));
    for (const QString &title : titles) {
        m_starts.push_back(m_blob.size());
        // Lowered one by one, exactly as a comparison of each title would lower it.
        m_blob += title.toLower();
        m_blob += kSeparator;
    }
}

std::vector<int> SearchIndex::match(const QString &text) const
{
    std::vector<int> found;
    if (text.isEmpty() || m_starts.empty())
        return found;
    const QString needle = text.toLower();
    const QStringMatcher matcher(needle, Qt::CaseSensitive);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = matcher.indexIn(m_blob, from);
        if (at < 0)
            break;
        const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), at);
        const int entry = int(next - m_starts.begin()) - 1;
        found.push_back(entry);
        if (next == m_starts.end())
            break;
        from = *next; // the rest of this title cannot add a second hit
    }
    return found;
}
