#include "blocs/catalogue/TitleIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVREL_TITLE_SEARCH_SSE2 1
#endif

namespace {

// The first place in [hay, hay + n) where the k bytes of needle stand, or null. Sixteen places are
// tried at once: those holding both the needle's first byte and, k - 1 further, its last byte; only
// they are compared whole. Typed texts are short and rarely found, so most blocks are passed over
// after two comparisons.
const char *findBytes(const char *hay, size_t n, const char *needle, size_t k)
{
    if (k == 0)
        return hay;
    if (n < k)
        return nullptr;
    if (k == 1)
        return static_cast<const char *>(std::memchr(hay, needle[0], n));
    const size_t stop = n - k + 1; // where a match may start: [0, stop)
    size_t i = 0;
#ifdef TAVREL_TITLE_SEARCH_SSE2
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    for (; i + 16 <= stop; i += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i + k - 1));
        auto mask =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        while (mask != 0) {
            const auto bit = unsigned(std::countr_zero(mask));
            if (std::memcmp(hay + i + bit + 1, needle + 1, k - 2) == 0)
                return hay + i + bit;
            mask &= mask - 1;
        }
    }
#endif
    const std::string_view rest(hay + i, n - i);
    const size_t at = rest.find(std::string_view(needle, k));
    return at == std::string_view::npos ? nullptr : hay + i + at;
}

} // namespace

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
    m_byteOffsets.push_back(m_bytes.size());
    const QByteArray bytes = QStringView(m_text).mid(start).toUtf8();
    m_bytes.append(bytes.constData(), size_t(bytes.size()));
}

int TitleIndex::itemAtByte(size_t at) const
{
    const auto after = std::upper_bound(m_byteOffsets.begin(), m_byteOffsets.end(), at);
    return int(after - m_byteOffsets.begin()) - 1;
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
    const QByteArray bytes = needle.toUtf8();
    size_t from = 0;
    while (from < m_bytes.size()) {
        const char *hit =
            findBytes(m_bytes.data() + from, m_bytes.size() - from, bytes.constData(), size_t(bytes.size()));
        if (!hit)
            break;
        const int item = itemAtByte(size_t(hit - m_bytes.data()));
        found[size_t(item)] = 1;
        from = m_byteOffsets[size_t(item) + 1];
    }
    return found;
}

int TitleIndex::scan(const QString &lowered, int from, int limit, std::vector<int> &found) const
{
    const int n = size();
    from = std::max(from, 0);
    if (from >= n || lowered.isEmpty() || lowered.contains(QLatin1Char('\n')))
        return n;
    const QByteArray bytes = lowered.toUtf8();
    int next = from;
    for (int added = 0; added < limit; ++added) {
        const size_t start = m_byteOffsets[size_t(next)];
        const char *hit =
            findBytes(m_bytes.data() + start, m_bytes.size() - start, bytes.constData(), size_t(bytes.size()));
        if (!hit)
            return n;
        const int item = itemAtByte(size_t(hit - m_bytes.data()));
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
