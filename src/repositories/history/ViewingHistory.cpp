/*
 * Keeps the per-playlist id lists (watched, favourite and resume) in the selected data box. Each
 * writer reads the whole list through StorageRepository, edits it in memory and writes it back as
 * one joined text through store, so every write fails while no data box is open. watchedKey and
 * favoriteKey pick the storage key of a kind. Resume entries carry "id-fraction" texts that
 * resumePoints turns back into numbers.
 */
#include "repositories/history/ViewingHistory.h"

#include "core/IdList.h"
#include "store/Box.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

namespace {

// Gives the text before the first "-", or the whole entry when it has none: "12-0.50" gives "12".
QString entryId(const QString &entry)
{
    const qsizetype dash = entry.indexOf(u'-');
    return dash < 0 ? entry : entry.left(dash);
}

QStringList readList(const StorageRepository &storage, const QString &key)
{
    return IdList::split(storage.getStringData(key));
}

} // namespace

ViewingHistory::ViewingHistory(std::shared_ptr<StorageRepository> storage) : m_storage(std::move(storage))
{
}

QStringList ViewingHistory::watchedIds(ContentsType kind) const
{
    return m_storage ? m_storage->getWatchedContents(contentsTypeName(kind)) : QStringList();
}

QString ViewingHistory::watchedKey(ContentsType kind)
{
    switch (kind) {
    case ContentsType::movie:
        return StorageKeys::watchedMovies;
    case ContentsType::episod:
        return StorageKeys::watchedEpisods;
    case ContentsType::series:
        return StorageKeys::watchedSeries;
    case ContentsType::channel:
        return StorageKeys::watchedChannels;
    // Kinds without a list give an empty key, which watched and liked answer with false before
    // touching storage.
    default:
        return {};
    }
}

QString ViewingHistory::favoriteKey(ContentsType kind)
{
    switch (kind) {
    case ContentsType::movie:
        return StorageKeys::favoriteMovies;
    case ContentsType::episod:
        return StorageKeys::favoriteEpisods;
    case ContentsType::series:
        return StorageKeys::favoriteSeries;
    case ContentsType::channel:
        return StorageKeys::favoriteChannels;
    default:
        return {};
    }
}

bool ViewingHistory::store(const QString &key, const QStringList &list)
{
    const std::shared_ptr<Box> box = m_storage ? m_storage->dataBox() : nullptr;
    // Gives false without a storage, without an open data box, or when the box refuses the write.
    return box && box->isOpen() && box->put(key, IdList::join(list));
}

QCoro::Task<bool> ViewingHistory::watched(ContentsType kind, QString id)
{
    const QString key = watchedKey(kind);
    if (key.isEmpty() || !m_storage)
        co_return false;
    QStringList list = readList(*m_storage, key);
    // A repeated view keeps the id where it is and reports true without writing.
    if (list.contains(id))
        co_return true;
    list.prepend(id);
    co_return store(key, list);
}

QCoro::Task<bool> ViewingHistory::liked(ContentsType kind, QString id)
{
    const QString key = favoriteKey(kind);
    if (key.isEmpty() || !m_storage)
        co_return false;
    QStringList list = readList(*m_storage, key);
    // Only the first occurrence is removed, so an id listed twice stays listed once.
    const qsizetype at = list.indexOf(id);
    if (at >= 0)
        list.removeAt(at);
    else
        list.append(id);
    co_return store(key, list);
}

QCoro::Task<bool> ViewingHistory::saveToContinueWatching(ContentsType kind, QString id, double fraction)
{
    if (!m_storage)
        co_return false;
    const QString key = kind == ContentsType::episod ? QString(StorageKeys::continueWatchEpisods)
                                                     : QString(StorageKeys::continueWatchMovies);
    QStringList list = readList(*m_storage, key);
    // Episode ids are "seriesId:episodeId"; the id part of an entry ends at its first "-".
    const QString ownId = entryId(id);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (entryId(list[i]) == ownId) {
            list.removeAt(i);
            break;
        }
    }
    // Worked: id "12" with fraction 0.5 stores "12-0.50" at the front, after the first older entry
    // of that id was removed.
    list.prepend(id + u'-' + QString::number(fraction, 'f', 2));
    co_return store(key, list);
}

QHash<QString, double> ViewingHistory::resumePoints(const QStringList &entries)
{
    QHash<QString, double> points;
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        const QString id = entryId(entry);
        if (points.contains(id))
            continue;
        const qsizetype lastDash = entry.lastIndexOf(u'-');
        points.insert(id, lastDash < 0 ? 0.0 : entry.mid(lastDash + 1).toDouble());
    }
    return points;
}
