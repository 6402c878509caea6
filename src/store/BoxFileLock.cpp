#include "store/BoxFileLock.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

BoxFileLock::~BoxFileLock()
{
    release();
}

#ifdef Q_OS_WIN

bool BoxFileLock::acquire(const QString &path, QString *error)
{
    release();
    // No sharing: a second open fails while this handle lives; the system deletes the file when
    // the handle closes, also when the process dies.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (error)
            *error = QStringLiteral("box is in use: %1").arg(path);
        return false;
    }
    m_handle = h;
    m_path = path;
    return true;
}

void BoxFileLock::release()
{
    if (m_handle) {
        CloseHandle(static_cast<HANDLE>(m_handle));
        m_handle = nullptr;
    }
    m_path.clear();
}

bool BoxFileLock::isHeld() const
{
    return m_handle != nullptr;
}

#else

bool BoxFileLock::acquire(const QString &path, QString *error)
{
    release();
    const QByteArray native = QFile::encodeName(path);
    // A holder deletes the file on release; someone who opened the old file just before that
    // would lock a deleted file. Locking is only good when the path still names our file.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (error)
                *error =
                    QStringLiteral("cannot create lock file %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (error)
                *error = err == EWOULDBLOCK
                             ? QStringLiteral("box is in use: %1").arg(path)
                             : QStringLiteral("cannot lock %1: %2").arg(path, QString::fromLocal8Bit(strerror(err)));
            return false;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(native.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            // Created or left over by a process that died: empty it, as a fresh lock file is.
            if (::ftruncate(fd, 0) != 0) {
                // An unemptied lock file still locks; nothing reads its contents.
            }
            m_fd = fd;
            m_path = path;
            return true;
        }
        ::close(fd);
    }
    if (error)
        *error = QStringLiteral("cannot lock %1: it keeps changing").arg(path);
    return false;
}

void BoxFileLock::release()
{
    if (m_fd >= 0) {
        // Unlink while still holding the lock, so nobody can lock this file after we let go.
        ::unlink(QFile::encodeName(m_path).constData());
        ::close(m_fd);
        m_fd = -1;
    }
    m_path.clear();
}

bool BoxFileLock::isHeld() const
{
    return m_fd >= 0;
}

#endif
