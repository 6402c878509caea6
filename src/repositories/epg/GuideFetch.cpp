/*
 * Downloads one guide address into a cache folder under a name taken from the address's hash. A
 * small JSON file beside the copy holds its ETag and Last-Modified. When a copy exists the request
 * is conditional, and a 304 keeps that copy. A 200 body is streamed into a .part file, a slice per
 * turn of the event loop, and renamed over the copy only when whole. Result.path names the usable
 * copy, old or new, and changed is set only for a new one; a Stop shared with the caller aborts
 * the running reply.
 */
#include "repositories/epg/GuideFetch.h"

#include "repositories/net/HttpFetch.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace GuideFetch {

void Stop::stop()
{
    // The flag is set before the abort, so the finished reply is reported as cancelled rather than
    // as a network error.
    stopped = true;
    if (reply)
        reply->abort();
}

QString cachePath(const QString &folder, const QUrl &url)
{
    // The first 24 hex digits of the SHA-256 of the encoded address, so the same address always
    // maps to the same file.
    const QByteArray hash = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex().left(24);
    return QDir(folder).filePath(QString::fromLatin1(hash) + QStringLiteral(".guide"));
}

namespace {

QString metaPath(const QString &path)
{
    return path + QStringLiteral(".meta");
}

QJsonObject readMeta(const QString &path)
{
    QFile file(metaPath(path));
    // A missing file, an unreadable one or one over 64 KiB gives an empty object, and so does text
    // that is not a JSON object; the request then goes out unconditional.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 65536)
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeMeta(const QString &path, const QJsonObject &meta)
{
    QSaveFile file(metaPath(path));
    // QSaveFile replaces the old file only on commit, so when writing fails the old meta stays.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(meta).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

} // namespace

QCoro::Task<Result> fetch(QNetworkAccessManager &network, QUrl url, QString folder, std::shared_ptr<Stop> stop,
                          StreamHeaders headers)
{
    Result result;
    // Rejected before anything is written to the folder.
    if (!HttpFetch::isWebUrl(url)) {
        result.error = QStringLiteral("only http and https guide addresses are read");
        co_return result;
    }
    QDir().mkpath(folder);
    const QString path = cachePath(folder, url);
    const bool haveCopy = QFile::exists(path);
    // Set before the request, so every failure below still reports the earlier copy as usable.
    if (haveCopy)
        result.path = path;

    QNetworkRequest request(url);
    HttpFetch::setHeaders(request, headers);
    request.setTransferTimeout(InactivityMs);
    // Asked for explicitly, so the compressed body is handed over as it is and stored small.
    request.setRawHeader("Accept-Encoding", "gzip");
    // The validators are only sent for a copy that exists, since a 304 is of no use without one.
    const QJsonObject meta = haveCopy ? readMeta(path) : QJsonObject{};
    if (const QString tag = meta.value(QLatin1String("etag")).toString(); !tag.isEmpty())
        request.setRawHeader("If-None-Match", tag.toLatin1());
    if (const QString date = meta.value(QLatin1String("lastModified")).toString(); !date.isEmpty())
        request.setRawHeader("If-Modified-Since", date.toLatin1());

    // Written beside the copy and put in its place when whole. No sync to the disk on the way:
    // a copy lost to a power cut is only fetched again, and syncing hundreds of megabytes would
    // hold the event loop up.
    const QString partPath = path + QStringLiteral(".part");
    QFile file(partPath);
    // Truncate drops any part left by an earlier fetch.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = QStringLiteral("cannot write to the guide cache");
        co_return result;
    }
    QNetworkReply *reply = network.get(request);
    // The body goes to the disk as it comes; never more than this waits in memory.
    reply->setReadBufferSize(qint64(8) << 20);
    if (stop)
        stop->reply = reply;
    qint64 received = 0;
    bool writeFailed = false;
    // The body is written a slice at a time, a few milliseconds per turn of the event loop, so a
    // fast server never holds the loop up while its data is copied to the disk.
    const auto draining = std::make_shared<bool>(true);
    // The function holds itself only weakly, so the timer it schedules keeps it alive and no cycle
    // of shared pointers remains.
    auto drain = std::make_shared<std::function<void()>>();
    *drain = [&, reply, draining, weakDrain = std::weak_ptr<std::function<void()>>(drain)] {
        if (!*draining)
            return;
        // Only a 200 body is stored; a 304 or an error page is left unread.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        QElapsedTimer turn;
        turn.start();
        // At most 4 ms per call, in reads of up to 256 KiB.
        while (reply->bytesAvailable() > 0 && turn.elapsed() < 4) {
            const QByteArray piece = reply->read(256 * 1024);
            received += piece.size();
            // received counts bytes before they are written, so the download is aborted as soon as
            // it passes MaxBytes.
            if (received > MaxBytes || file.write(piece) != piece.size()) {
                writeFailed = true;
                reply->abort();
                return;
            }
        }
        if (reply->bytesAvailable() > 0) {
            // The reply is the timer's context, so a pending slice is dropped when the reply is
            // deleted.
            if (const auto again = weakDrain.lock())
                QTimer::singleShot(0, reply, [again] { (*again)(); });
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [drain] { (*drain)(); });
    co_await qCoro(reply).waitForFinished();
    *draining = false;
    // draining was just cleared, so a slice already scheduled does nothing. Cutting the connection
    // stops readyRead, and what is left is written below in one go.
    reply->disconnect();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200 && !writeFailed) {
        file.write(reply->readAll());
    }
    const bool ok = reply->error() == QNetworkReply::NoError && !writeFailed && !(stop && stop->stopped);
    // Headers and error text are taken before deleteLater.
    const QByteArray etag = reply->rawHeader("ETag");
    const QByteArray lastModified = reply->rawHeader("Last-Modified");
    const QString errorText = reply->errorString();
    reply->deleteLater();

    file.close();
    // Not modified: the earlier copy stands, result.path already names it, and changed stays
    // false.
    if (ok && status == 304 && haveCopy) {
        QFile::remove(partPath);
        co_return result;
    }
    if (!ok || status != 200) {
        QFile::remove(partPath);
        // A write failure is reported first, then an HTTP error status, then a cancel. Anything
        // else, such as a 304 with no copy, gives the reply's own error text.
        result.error = writeFailed               ? QStringLiteral("the guide is too large or cannot be stored")
                       : status >= 400           ? QStringLiteral("HTTP status %1").arg(status)
                       : (stop && stop->stopped) ? QStringLiteral("cancelled")
                                                 : errorText;
        co_return result;
    }
    std::error_code failure;
    // Puts the whole download in place of the earlier copy.
    std::filesystem::rename(QFile::encodeName(partPath).toStdString(), QFile::encodeName(path).toStdString(), failure);
    if (failure) {
        QFile::remove(partPath);
        // The earlier copy, if any, is still named in result.path.
        result.error = QStringLiteral("cannot write to the guide cache");
        co_return result;
    }
    // Validators the server did not send are left out, so the next fetch of this address asks
    // without them.
    QJsonObject newMeta;
    newMeta.insert(QStringLiteral("url"), url.toString());
    if (!etag.isEmpty())
        newMeta.insert(QStringLiteral("etag"), QString::fromLatin1(etag));
    if (!lastModified.isEmpty())
        newMeta.insert(QStringLiteral("lastModified"), QString::fromLatin1(lastModified));
    writeMeta(path, newMeta);
    result.path = path;
    result.changed = true;
    co_return result;
}

} // namespace GuideFetch
