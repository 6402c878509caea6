#pragma once

#include "store/Box.h"

#include <QCoroTask>
#include <QString>

#include <memory>

// Opens boxes in one folder. A box is identified by its lower-cased name: within a process
// every open of the same name in the same folder returns the same Box until it is closed, and
// an open that races another open of that name waits for it and returns its box.
class BoxStore final {
public:
    static inline const QString LogExtension = QStringLiteral(".box");
    static inline const QString CompactionExtension = QStringLiteral(".cpt");

    // folder: where the box files live; created with its parents on the first open.
    explicit BoxStore(const QString &folder);
    // The store in the program's local data folder (AppValues::localDataPath).
    static BoxStore home();

    QString folder() const { return m_folder; }

    // Opens (or returns the already open) box. Null with a reason on failure: a name that
    // cannot be a file name, a box held by another process, an unreadable file.
    std::shared_ptr<Box> open(const QString &name, QString *error = nullptr) const;

    // The box of that name if it is open in this process, else null; opens nothing.
    std::shared_ptr<Box> openedBox(const QString &name) const;

    struct Opened {
        std::shared_ptr<Box> box;
        QString error;
    };
    // The same, with the file work on a pool thread; for the UI thread.
    QCoro::Task<Opened> openAsync(const QString &name) const;

    // The file name of a box without extension: the name in lower case, with every character
    // other than a-z, 0-9, "-", "_" and a "." that is not the first percent-encoded (UTF-8
    // bytes as %xx), so that no name can leave the folder or name a device. Empty when the
    // name is empty or too long for a file name.
    static QString fileBaseName(const QString &name);
    // Full path of the box's log file; empty when the name is refused.
    QString logPath(const QString &name) const;

    // Waits for the pending writes of every open box, or closes them all.
    static void flushAll();
    static void closeAll();
    // Closes the box without waiting: later puts are refused at once, and its pending writes (or
    // a compaction under way) finish on a worker thread, which then releases the files. Until
    // then an open of the same name waits, so it never meets the box's own lock.
    static void closeInBackground(std::shared_ptr<Box> box);

private:
    friend class Box;
    // Called by Box::close.
    static void forget(const QString &logPath, const Box *box);

    QString m_folder;
};
