#include "blocs/catalogue/TitleIndex.h"

#include <algorithm>
#include <numeric>

void TitleIndex::append(const QString &title)
{
    m_offsets.push_back(int(m_text.size()));
    const qsizetype start = m_text.size();
    if (QtPrivate::isAscii(title)) {
        // Most titles are plain ASCII: lowered in place, without a string of their own each.
        m_text.append(title);
        for (QChar *c = m_text.data() + start, *end = m_text.data() + m_text.size(); c != end; ++c) {
            if (c->unicode() >= 'A' && c->unicode() <= 'Z')
                *c = QChar(ushort(c->unicode() + ('a' - 'A')));
        }
    } else {
        m_text.append(title.toLower());
    }
    // The separator must not occur inside a title, or a search could match across two.
    for (qsizetype c = start; c < m_text.size(); ++c) {
        if (m_text.at(c) == QLatin1Char('\n'))
            m_text[c] = QLatin1Char(' ');
    }
    m_text.append(QLatin1Char('\n'));
}

std::vector<char> TitleIndex::matches(const QString &search) const
{
    const int n = size();
    if (search.isEmpty())
        return std::vector<char>(size_t(n), 1);
    std::vector<char> found(size_t(n), 0);
    const QString needle = search.toLower();
    if (needle.contains(QLatin1Char('\n'))) {
        // Line breaks inside titles were stored as spaces: such a needle matches no title.
        return found;
    }
    qsizetype from = 0;
    while (from < m_text.size()) {
        const qsizetype at = m_text.indexOf(needle, from);
        if (at < 0)
            break;
        const auto next = std::upper_bound(m_offsets.begin(), m_offsets.end(), int(at));
        const int item = int(next - m_offsets.begin()) - 1;
        found[size_t(item)] = 1;
        from = m_offsets[size_t(item) + 1];
    }
    return found;
}

int TitleIndex::scan(const QString &lowered, int from, int limit, std::vector<int> &found) const
{
    const int n = size();
    from = std::max(from, 0);
    if (from >= n || lowered.isEmpty() || lowered.contains(QLatin1Char('\n')))
        return n;
    int next = from;
    for (int added = 0; added < limit; ++added) {
        const qsizetype hit = m_text.indexOf(lowered, m_offsets[size_t(next)]);
        if (hit < 0)
            return n;
        const auto after = std::upper_bound(m_offsets.begin(), m_offsets.end(), int(hit));
        const int item = int(after - m_offsets.begin()) - 1;
        found.push_back(item);
        next = item + 1;
        if (next >= n)
            return n;
    }
    return next;
}

std::vector<int> TitleIndex::find(const QString &search, const std::vector<int> *within) const
{
    std::vector<int> found;
    if (search.isEmpty())
        return found;
    if (!within) {
        const std::vector<char> flags = matches(search);
        for (int i = 0; i < int(flags.size()); ++i) {
            if (flags[size_t(i)])
                found.push_back(i);
        }
        return found;
    }
    const QString needle = search.toLower();
    if (needle.contains(QLatin1Char('\n')))
        return found;
    found.reserve(within->size());
    for (const int i : *within) {
        if (i >= 0 && i < size() && title(i).contains(needle))
            found.push_back(i);
    }
    return found;
}

void TitleIndex::prepareOrders() const
{
    if (m_az)
        return;
    const int n = size();
    auto az = std::make_shared<std::vector<int>>(size_t(n));
    std::iota(az->begin(), az->end(), 0);
    std::stable_sort(az->begin(), az->end(), [this](int a, int b) { return title(a).compare(title(b)) < 0; });
    // Z to A: the runs of equal titles in reverse, each run keeping the catalogue order.
    auto za = std::make_shared<std::vector<int>>();
    za->reserve(size_t(n));
    int runEnd = n;
    while (runEnd > 0) {
        int runStart = runEnd - 1;
        while (runStart > 0 && title((*az)[size_t(runStart - 1)]) == title((*az)[size_t(runEnd - 1)]))
            --runStart;
        za->insert(za->end(), az->begin() + runStart, az->begin() + runEnd);
        runEnd = runStart;
    }
    m_za = std::move(za);
    m_az = std::move(az);
}

const std::vector<int> &TitleIndex::orderAZ() const
{
    prepareOrders();
    return *m_az;
}

const std::vector<int> &TitleIndex::orderZA() const
{
    prepareOrders();
    return *m_za;
}
