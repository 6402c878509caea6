#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// One key-value box: every key and value held in memory, the file an append-only log of the
// writes. Boxes come from BoxStore::open; the same name always yields the same object.
//
// Reads are served from memory. put() changes memory at once and hands the frame to the box's
// writer thread, which appends the frames in order; no caller ever waits for the disk. When an
// append fails, the file is cut back to its last good frame and the change is undone in
// memory. Compaction also runs on the writer thread.
//
// All methods are safe to call from any thread.
class Box final {
public:
    ~Box();
    Box(const Box &) = delete;
    Box &operator=(const Box &) = delete;

    // The lower-cased name the box was opened with.
    QString name() const;
    QString logPath() const;

    // The value as text; empty when the key is not set.
    QString text(const QString &key) const;
    // The value as UTF-8 bytes; for large values this avoids any conversion or copy.
    QByteArray bytes(const QString &key) const;
    bool contains(const QString &key) const;
    QStringList keys() const;

    // Sets the key. False when the box is closed or the key has more than 255 UTF-8 bytes.
    bool put(const QString &key, const QString &value);
    bool putBytes(const QString &key, const QByteArray &utf8Value);

    // Waits until every write made so far has reached the file (or failed and been undone).
    void flush();
    // Flushes, closes the files and deletes the lock file. Later puts are refused; the values
    // stay readable.
    void close();
    // True until close() (or refuseWrites()) begins.
    bool isOpen() const;
    // The first step of close(), without waiting: later puts are refused. False when the box was
    // already closing or closed.
    bool refuseWrites();

    // Writes that could not be appended and were undone, and the last error of the file side.
    quint64 failedWrites() const;
    QString lastError() const;

    // The state of the log file as the writer sees it (exact after flush()).
    struct FileStats {
        qint64 fileSize = 0;
        qint64 liveBytes = 0;
        qsizetype liveFrames = 0;
        qsizetype superseded = 0;
        int compactions = 0;
    };
    FileStats fileStats() const;

private:
    friend class BoxStore;
    struct Private;
    explicit Box(std::unique_ptr<Private> d);
    // Stops the writer after the pending writes and releases the files; false if already closed.
    bool closeFiles();
    // Opens the files of the box at basePath (folder + file name without extension).
    static std::shared_ptr<Box> openFiles(const QString &name, const QString &basePath, QString *error);

    std::unique_ptr<Private> d;
};
