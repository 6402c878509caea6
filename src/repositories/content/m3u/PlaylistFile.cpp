#include "repositories/content/m3u/PlaylistFile.h"

#include <QFile>

std::optional<QByteArray> readPlaylistFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const qint64 size = file.size();
    if (size > maxBytes)
        return std::nullopt;
    if (size == 0 || file.isSequential()) {
        // A pipe or a file that does not tell its size.
        QByteArray all = file.readAll();
        if (all.size() > maxBytes)
            return std::nullopt;
        return all;
    }
    QByteArray text(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(text.data() + done, size - done);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break; // the file shrank while it was read: keep what was there
        done += got;
    }
    text.truncate(qsizetype(done));
    return text;
}
