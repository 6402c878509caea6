#pragma once

#include "models/ContentsType.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class StorageRepository;

// Favourites, recently viewed items and resume points of the selected playlist, kept in its data
// box as comma-joined lists. The writers are what PlayerRepository offers to the state
// controllers; the id lists are read back with StorageRepository::getFavoriteContents and
// getWatchedContents.
class ViewingHistory final {
public:
    explicit ViewingHistory(std::shared_ptr<StorageRepository> storage);

    // Puts the id in front of the kind's watched list unless it is already listed. False for a
    // kind without list or when no data box is open or the write is refused; nothing changes then.
    QCoro::Task<bool> watched(ContentsType kind, QString id);
    // Toggles the id in the kind's favourite list: its first occurrence is removed, or it is
    // appended at the end.
    QCoro::Task<bool> liked(ContentsType kind, QString id);
    // Stores "id-fraction" (two decimals) in front of the resume list of episodes (kind episod;
    // the id is then "seriesId:episodeId") or of movies (any other kind), replacing the first
    // older entry of the same id.
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString id, double fraction);

    // The resume points of a "continue-watch-*" list: the id part of an entry is the text before
    // its first "-", the fraction the number after its last "-". The first (most recent) entry
    // of an id counts.
    static QHash<QString, double> resumePoints(const QStringList &entries);

    // The kind's watched ids, most recent first.
    QStringList watchedIds(ContentsType kind) const;

    static QString watchedKey(ContentsType kind);
    static QString favoriteKey(ContentsType kind);

private:
    bool store(const QString &key, const QStringList &list);

    std::shared_ptr<StorageRepository> m_storage;
};
