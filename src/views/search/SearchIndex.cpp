/*
 * Builds and queries a title index: titles are lowered and stored back to back in one UTF-8 buffer
 * with start offsets, and each gets a 64-bit mask of the byte classes it holds. A query keeps only
 * titles whose mask covers the query's mask, then confirms each remaining one with a byte
 * substring search.
 */
#include "views/search/SearchIndex.h"

#include <string_view>

namespace {

// Letters and digits have a bit of their own, so a one-letter search needs no text comparison;
// any other byte shares one of the remaining bits.
int bitOf(unsigned char byte)
{
    if (byte >= 'a' && byte <= 'z')
        return byte - 'a';
    if (byte >= '0' && byte <= '9')
        return 26 + (byte - '0');
    // All other bytes, including every byte of a multi-byte UTF-8 character, share bits 36 to 63;
    // a space (32) maps to bit 36 + 4 = 40.
    return 36 + byte % 28;
}

bool hasOwnBit(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
}

} // namespace

quint64 SearchIndex::maskOf(const char *bytes, qsizetype size)
{
    quint64 mask = 0;
    for (qsizetype i = 0; i < size; ++i)
        mask |= quint64(1) << bitOf(static_cast<unsigned char>(bytes[i]));
    return mask;
}

SearchIndex::SearchIndex(const QStringList &titles)
{
    m_starts.reserve(size_t(titles.size()) + 1);
    m_masks.reserve(size_t(titles.size()));
    qsizetype total = 0;
    for (const QString &title : titles)
        total += title.size();
    // One byte per UTF-16 unit plus an eighth extra room for characters that take more bytes in
    // UTF-8.
    m_blob.reserve(total + total / 8);
    for (const QString &title : titles) {
        m_starts.push_back(uint32_t(m_blob.size()));
        // Lowered one by one, exactly as a comparison of each title would lower it.
        const QByteArray lowered = title.toLower().toUtf8();
        m_masks.push_back(maskOf(lowered.constData(), lowered.size()));
        m_blob += lowered;
    }
    // The closing offset lets contains take every title's end from the next entry, including the
    // last title's.
    m_starts.push_back(uint32_t(m_blob.size()));
}

bool SearchIndex::contains(int entry, const QByteArray &needle) const
{
    const uint32_t start = m_starts[size_t(entry)];
    const std::string_view title(m_blob.constData() + start, m_starts[size_t(entry) + 1] - start);
    // A plain byte search on the lowered UTF-8.
    return title.find(std::string_view(needle.constData(), size_t(needle.size()))) != std::string_view::npos;
}

std::vector<int> SearchIndex::match(const QString &text, const std::vector<int> *within) const
{
    std::vector<int> found;
    const QByteArray needle = text.toLower().toUtf8();
    if (needle.isEmpty() || m_masks.empty())
        return found;
    const quint64 want = maskOf(needle.constData(), needle.size());
    // One letter or digit: the marks alone answer.
    const bool markOnly = needle.size() == 1 && hasOwnBit(static_cast<unsigned char>(needle[0]));
    const auto test = [&](int entry) {
        // The cheap mask test runs first; contains then removes its false positives.
        return (m_masks[size_t(entry)] & want) == want && (markOnly || contains(entry, needle));
    };
    if (within) {
        found.reserve(within->size());
        for (int entry : *within) {
            // Entries of within that lie outside the index are skipped instead of read.
            if (entry >= 0 && entry < size() && test(entry))
                found.push_back(entry);
        }
        return found;
    }
    const int count = size();
    for (int entry = 0; entry < count; ++entry) {
        if (test(entry))
            found.push_back(entry);
    }
    return found;
}
