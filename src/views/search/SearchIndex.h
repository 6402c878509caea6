#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The lower-cased titles of one catalogue list laid end to end in one text, so that a search is a
// single substring scan over it instead of one comparison per title. Built once per list (on a
// worker for large lists), then read only.
class SearchIndex final {
public:
    SearchIndex() = default;
    explicit SearchIndex(const QStringList &titles);

    // Positions (in list order) of the titles that contain the text, compared in lower case.
    // An empty text matches nothing.
    std::vector<int> match(const QString &text) const;
    int size() const { return int(m_starts.size()); }

    // Builds the index of a list of records with a `title`.
    template <class List> static std::shared_ptr<const SearchIndex> of(const List &records)
    {
        QStringList titles;
        titles.reserve(records.size());
        for (const auto &record : records)
            titles.append(record->title);
        return std::make_shared<const SearchIndex>(titles);
    }

private:
    QString m_blob;                  // titles, lower-cased, each followed by a separator
    std::vector<qsizetype> m_starts; // where each title starts in the blob
};
