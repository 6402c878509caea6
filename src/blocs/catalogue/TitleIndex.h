#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <string>
#include <vector>

// The titles of one catalogue list in lower case, kept in one text so that a search is a single
// substring scan over the whole list, and the list's A-Z and Z-A orders (equal titles keep the
// catalogue order). Built once per list; reading it from several threads is safe once
// prepareOrders() has run.
class TitleIndex final {
public:
    TitleIndex() = default;

    // Items are records with a `title`; a null item counts as an empty title.
    template <class List> static TitleIndex build(const List &items)
    {
        TitleIndex index;
        qsizetype total = 0;
        for (const auto &item : items)
            total += (item ? item->title.size() : 0) + 1;
        index.m_text.reserve(total);
        index.m_bytes.reserve(size_t(total));
        index.m_offsets.reserve(size_t(items.size()) + 1);
        index.m_byteOffsets.reserve(size_t(items.size()) + 1);
        for (const auto &item : items)
            index.append(item ? item->title : QString());
        index.m_offsets.push_back(int(index.m_text.size()));
        index.m_byteOffsets.push_back(index.m_bytes.size());
        return index;
    }

    int size() const { return m_offsets.empty() ? 0 : int(m_offsets.size()) - 1; }
    QStringView title(int i) const
    {
        return QStringView(m_text).mid(m_offsets[size_t(i)], m_offsets[size_t(i) + 1] - m_offsets[size_t(i)] - 1);
    }

    // One flag per item: its title contains `search`, in any case. An empty search matches all.
    std::vector<char> matches(const QString &search) const;
    // Positions, in list order, of the items whose title contains `search` in any case; an empty
    // search finds none. With `within` (positions in order, such as an earlier answer for a text
    // this one extends), only those items are looked at.
    std::vector<int> find(const QString &search, const std::vector<int> *within = nullptr) const;
    // A search a part at a time: appends to `found`, in list order, the positions from `from` on
    // whose title contains `lowered` (a text already in lower case, not empty) until `limit` more
    // were found or the list ends, and returns where the next part starts (size() when done).
    int scan(const QString &lowered, int from, int limit, std::vector<int> &found) const;

    // Positions of the items sorted by title; built on first use (or by prepareOrders).
    const std::vector<int> &orderAZ() const;
    const std::vector<int> &orderZA() const;
    void prepareOrders() const;

private:
    void append(const QString &title);
    // The item whose title holds byte `at` of m_bytes.
    int itemAtByte(size_t at) const;

    QString m_text;             // every title in lower case, each followed by '\n'
    std::vector<int> m_offsets; // start of each title in m_text, plus the end
    // The same text in UTF-8, which searches read: a byte search runs many bytes at a time, and
    // a text is found in the UTF-8 of the titles exactly where it is found in the titles.
    std::string m_bytes;
    std::vector<size_t> m_byteOffsets; // start of each title in m_bytes, plus the end
    mutable std::shared_ptr<const std::vector<int>> m_az, m_za;
};
