#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

class Box;

// Every setting and remembered thing of the program, in two boxes: the core box (open for the
// whole run) and the data box of the selected playlist. Reads come from memory; writes are
// visible at once and reach the file in the background. Keys: store/StorageKeys.h.
class StorageRepository final {
public:
    StorageRepository();
    ~StorageRepository();

    // Opens "core-tavrel-box" in the local data folder. Completes when open; false on failure
    // (the reason is in lastError()).
    QCoro::Task<bool> initCoreStorage();
    // Opens the data box of the playlist and makes it the current data box; false on failure,
    // and the current data box is then unchanged. When calls overlap, the newest wins: an older
    // one that completes later answers false and leaves the current data box alone.
    QCoro::Task<bool> initDataStroage(const QString &playlistId);
    // The two halves of initDataStroage, for a caller that switches the data box together with
    // other things: opening (null on failure, reason in lastError()) and making it current.
    QCoro::Task<std::shared_ptr<Box>> openDataBox(const QString &playlistId);
    void useDataBox(std::shared_ptr<Box> box);
    static QString setBoxName(const QString &playlistId);

    // Reads give the empty text for a key never written (or before the box is open); writes
    // before the box is open are dropped.
    QString getCoreData(const QString &key) const;
    void saveCoreData(const QString &key, const QString &value);
    QString getStringData(const QString &key) const;
    void saveStringData(const QString &key, const QString &value);

    // The data-box value as UTF-8 without conversion: for the catalogue cache, whose values are
    // whole provider answers of tens of megabytes.
    QByteArray getStringBytes(const QString &key) const;
    void saveStringBytes(const QString &key, const QByteArray &utf8Value);

    // Content kinds are the words of ContentsType ("movie", "episod", "series", "channel", ...).
    // Empty elements of a stored list are skipped.
    QStringList getWatchedContents(const QString &kind) const;
    QStringList getFavoriteContents(const QString &kind) const;
    QStringList getLockedCategories(const QString &kind) const;

    // Closes the data box of a deleted playlist after its pending writes; its file stays. Returns
    // at once: the writes and the closing finish on a worker thread, and an open of the same box
    // meanwhile waits for them.
    void closeDataBox(const QString &playlistId);
    // Waits until every write so far has reached the files.
    void flush();

    QString lastError() const { return m_lastError; }

    std::shared_ptr<Box> coreBox() const { return m_coreBox; }
    std::shared_ptr<Box> dataBox() const { return m_dataBox; }

private:
    QStringList readList(const QString &key) const;

    std::shared_ptr<Box> m_coreBox;
    std::shared_ptr<Box> m_dataBox;
    quint64 m_dataBoxRequest = 0; // the newest initDataStroage or useDataBox
    QString m_lastError;
};
