#pragma once

#include "models/ChannelStream.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Downloads guide sources into a cache folder, one file per address, asking the server with the
// validators of the copy already there (ETag, Last-Modified) so an unchanged guide is not sent
// again. The body is written to the disk as it arrives, never held in memory, and kept as sent:
// a gzip or xz guide stays compressed (the reader tells the form by its first bytes). A
// download that fails or stops short leaves the previous copy as it was.
namespace GuideFetch {

struct Result final {
    QString path;         // the cached copy (new or previous); empty when there is none
    QString error;        // why this download failed; empty on success
    bool changed = false; // a new copy was stored
};

// Lets the owner stop a download at once.
struct Stop final {
    QPointer<QNetworkReply> reply;
    bool stopped = false;
    void stop();
};

// The cached copy's file name for an address.
QString cachePath(const QString &folder, const QUrl &url);

// `headers` go with the request (the playlist's user agent and referrer).
QCoro::Task<Result> fetch(QNetworkAccessManager &network, QUrl url, QString folder, std::shared_ptr<Stop> stop = {},
                          StreamHeaders headers = {});

// Longest the server may stay silent, and the largest guide accepted.
inline constexpr int InactivityMs = 30000;
inline constexpr qint64 MaxBytes = qint64(8) << 30;

} // namespace GuideFetch
