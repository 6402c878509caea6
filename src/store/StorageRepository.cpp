/*
 * Keeps the core box and the selected playlist's data box as shared Box handles opened through
 * BoxStore::home(), and sends each read or write to one of them by key. Core reads and writes take
 * effect only after initCoreStorage has completed, and data reads and writes only after
 * initDataStroage or useDataBox. A request counter orders data-box switches so that only the
 * newest one sets m_dataBox. Content-kind lookups map a kind word onto a fixed key and read that
 * key as an id list.
 */
#include "store/StorageRepository.h"

#include "core/IdList.h"
#include "store/Box.h"
#include "store/BoxStore.h"
#include "store/StorageKeys.h"

StorageRepository::StorageRepository() = default;
StorageRepository::~StorageRepository() = default;

QCoro::Task<bool> StorageRepository::initCoreStorage()
{
    const BoxStore::Opened opened = co_await BoxStore::home().openAsync(StorageKeys::coreBoxName);
    if (!opened.box) {
        m_lastError = opened.error;
        co_return false;
    }
    m_coreBox = opened.box;
    co_return true;
}

QCoro::Task<bool> StorageRepository::initDataStroage(const QString &playlistId)
{
    // The number is taken before the await so that a later initDataStroage or useDataBox, which
    // both bump the counter, makes this call stale: if playlist A's open completes after B's has
    // started, A's box is dropped and false is returned.
    const quint64 request = ++m_dataBoxRequest;
    std::shared_ptr<Box> box = co_await openDataBox(playlistId);
    if (!box || request != m_dataBoxRequest)
        co_return false;
    m_dataBox = std::move(box);
    co_return true;
}

QCoro::Task<std::shared_ptr<Box>> StorageRepository::openDataBox(const QString &playlistId)
{
    const BoxStore::Opened opened = co_await BoxStore::home().openAsync(setBoxName(playlistId));
    // The error is recorded but the null box is still returned, so initDataStroage answers false
    // without touching m_dataBox.
    if (!opened.box)
        m_lastError = opened.error;
    co_return opened.box;
}

void StorageRepository::useDataBox(std::shared_ptr<Box> box)
{
    // Bumping the counter makes any initDataStroage still awaiting its open give up instead of
    // replacing this box.
    ++m_dataBoxRequest;
    m_dataBox = std::move(box);
}

QString StorageRepository::setBoxName(const QString &playlistId)
{
    // For playlist id "42" the box name is "tavrel-42".
    return StorageKeys::dataBoxPrefix + playlistId;
}

QString StorageRepository::getCoreData(const QString &key) const
{
    return m_coreBox ? m_coreBox->text(key) : QString();
}

void StorageRepository::saveCoreData(const QString &key, const QString &value)
{
    if (m_coreBox)
        m_coreBox->put(key, value);
}

QString StorageRepository::getStringData(const QString &key) const
{
    return m_dataBox ? m_dataBox->text(key) : QString();
}

void StorageRepository::saveStringData(const QString &key, const QString &value)
{
    if (m_dataBox)
        m_dataBox->put(key, value);
}

QByteArray StorageRepository::getStringBytes(const QString &key) const
{
    return m_dataBox ? m_dataBox->bytes(key) : QByteArray();
}

void StorageRepository::saveStringBytes(const QString &key, const QByteArray &utf8Value)
{
    if (m_dataBox)
        m_dataBox->putBytes(key, utf8Value);
}

QStringList StorageRepository::readList(const QString &key) const
{
    return IdList::split(getStringData(key));
}

QStringList StorageRepository::getWatchedContents(const QString &kind) const
{
    // Any kind word not matched here, the empty one included, yields an empty list.
    if (kind == QLatin1String("movie"))
        return readList(StorageKeys::watchedMovies);
    if (kind == QLatin1String("episod"))
        return readList(StorageKeys::watchedEpisods);
    if (kind == QLatin1String("series"))
        return readList(StorageKeys::watchedSeries);
    if (kind == QLatin1String("channel"))
        return readList(StorageKeys::watchedChannels);
    return {};
}

QStringList StorageRepository::getFavoriteContents(const QString &kind) const
{
    if (kind == QLatin1String("movie"))
        return readList(StorageKeys::favoriteMovies);
    if (kind == QLatin1String("episod"))
        return readList(StorageKeys::favoriteEpisods);
    if (kind == QLatin1String("series"))
        return readList(StorageKeys::favoriteSeries);
    if (kind == QLatin1String("channel"))
        return readList(StorageKeys::favoriteChannels);
    return {};
}

// Unlike the watched and favourite lists, there is no "episod" case here, so that kind yields an
// empty list.
QStringList StorageRepository::getLockedCategories(const QString &kind) const
{
    if (kind == QLatin1String("movie"))
        return readList(StorageKeys::lockedMovies);
    if (kind == QLatin1String("series"))
        return readList(StorageKeys::lockedSeries);
    if (kind == QLatin1String("channel"))
        return readList(StorageKeys::lockedChannels);
    return {};
}

void StorageRepository::closeDataBox(const QString &playlistId)
{
    // Only an already open box is found; a playlist whose box is not open is left alone.
    const std::shared_ptr<Box> box = BoxStore::home().openedBox(setBoxName(playlistId));
    if (!box)
        return;
    // The current data box is dropped first, so later reads and writes are ignored rather than
    // reaching a box that is being closed.
    if (box == m_dataBox)
        m_dataBox.reset();
    BoxStore::closeInBackground(box);
}

void StorageRepository::flush()
{
    if (m_coreBox)
        m_coreBox->flush();
    if (m_dataBox)
        m_dataBox->flush();
}
