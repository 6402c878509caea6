#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

class Box;

// Every setting and remembered thing of the program, in two boxes: the core box (open for the
// whole run) and the data box of the selected playlist. Reads come from memory; writes are
// visible at once and reach the file in the background.
class StorageRepository final {
public:
    StorageRepository();
    ~StorageRepository();

    // Opens "core-tavrel-box" in the local data folder. Completes when open; false on failure.
    QCoro::Task<bool> initCoreStorage();
    // Opens the data box of the playlist and makes it the current data box.
    QCoro::Task<bool> initDataStroage(const QString &playlistId);
    static QString setBoxName(const QString &playlistId);

    QString getCoreData(const QString &key) const;
    void saveCoreData(const QString &key, const QString &value);
    QString getStringData(const QString &key) const;
    void saveStringData(const QString &key, const QString &value);

    // Content kinds are the words of ContentsType ("movie", "episod", "series", "channel", ...).
    QStringList getWatchedContents(const QString &kind) const;
    QStringList getFavoriteContents(const QString &kind) const;
    QStringList getLockedCategories(const QString &kind) const;

    std::shared_ptr<Box> coreBox() const { return m_coreBox; }
    std::shared_ptr<Box> dataBox() const { return m_dataBox; }

private:
    std::shared_ptr<Box> m_coreBox;
    std::shared_ptr<Box> m_dataBox;
};
