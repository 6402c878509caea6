#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The lower-cased titles of one catalogue list in one compact UTF-8 text, with a 64-bit mark per
// title of which letters, digits and other bytes it holds. A search first drops every title
// missing a byte of the text (a few machine words per title), then looks for the text only in
// the titles left. Built once per list (on a worker for large lists), then read only.
class SearchIndex final {
public:
    SearchIndex() = default;
    explicit SearchIndex(const QStringList &titles);

    // Positions (in list order) of the titles that contain the text, compared in lower case.
    // An empty text matches nothing. With `within` (an earlier result, in order), only those
    // titles are looked at: a text that extends the earlier one can match no others.
    std::vector<int> match(const QString &text, const std::vector<int> *within = nullptr) const;
    int size() const { return int(m_masks.size()); }

    // Builds the index of a list of records with a `title`.
    template <class List> static std::shared_ptr<const SearchIndex> of(const List &records)
    {
        QStringList titles;
        titles.reserve(records.size());
        for (const auto &record : records)
            titles.append(record->title);
        return std::make_shared<const SearchIndex>(titles);
    }

    static quint64 maskOf(const char *bytes, qsizetype size);

private:
    bool contains(int entry, const QByteArray &needle) const;

    QByteArray m_blob;              // lower-cased titles in UTF-8, back to back
    std::vector<uint32_t> m_starts; // where each title starts; one more entry marks the end
    std::vector<quint64> m_masks;   // the bytes each title holds
};
