#pragma once

#include <QString>

// The lock file of an open box: created empty, held for exclusive use while the box is open,
// deleted on release. A second holder, in this or another process, is refused.
class BoxFileLock final {
public:
    BoxFileLock() = default;
    ~BoxFileLock();
    BoxFileLock(const BoxFileLock &) = delete;
    BoxFileLock &operator=(const BoxFileLock &) = delete;

    // Creates and locks the file; false (with a reason) when it is held elsewhere or cannot be made.
    bool acquire(const QString &path, QString *error);
    // Deletes the file and drops the lock.
    void release();
    bool isHeld() const;

private:
    QString m_path;
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
