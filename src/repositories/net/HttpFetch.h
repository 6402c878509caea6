#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QUrl>

#include "models/ChannelStream.h"

#include <functional>

class QNetworkAccessManager;

// Every request of the data layer goes through here, so none can hang the program or fill its
// memory: each has a time limit on inactivity (a large answer over a slow link still arrives as
// long as bytes keep coming) and a ceiling on the bytes read, past which the download stops.
// Only http and https are fetched; a URL of any other scheme is refused without a request.
namespace HttpFetch {

struct Limits final {
    int inactivityMs = 0; // no byte for this long ends the request
    qint64 maxBytes = 0;  // an answer longer than this is dropped
};

// The ceilings per kind of answer.
namespace Limit {
// authenticate, playlist editing, PIN upload: small scrambled JSON documents.
inline constexpr Limits service{8000, qint64(8) << 20};
// The Xtream Codes login probe: one small object.
inline constexpr Limits login{20000, qint64(1) << 20};
// A category or stream list of an Xtream Codes account (the largest seen are tens of MB).
inline constexpr Limits catalogue{20000, qint64(256) << 20};
// A whole M3U playlist (500,000 entries are about 140 MB).
inline constexpr Limits playlist{20000, qint64(384) << 20};
// A channel's programme table.
inline constexpr Limits guide{20000, qint64(32) << 20};
// Movie or series details, TMDB credits.
inline constexpr Limits details{20000, qint64(8) << 20};
} // namespace Limit

enum class Failure {
    None,
    Refused,  // not an http(s) URL: nothing was sent
    Network,  // no connection, an error status, a broken transfer
    TimedOut, // no byte within the inactivity limit
    TooLarge, // the answer passed its ceiling
    Rejected, // the first bytes were not of the expected kind
};

struct Result final {
    Failure failure = Failure::Refused;
    QByteArray body;
    bool ok() const { return failure == Failure::None; }
};

// Looks at the first bytes of an answer (at least a few hundred, or the whole answer when it is
// shorter); false stops the download as Rejected. Keeps a live stream that was given as a
// playlist from being read at all.
using HeadCheck = std::function<bool(QByteArrayView head)>;

bool isWebUrl(const QUrl &url);

// Sets the fields on the request ("User-Agent" and "Referer" included).
void setHeaders(QNetworkRequest &request, const StreamHeaders &headers);

QCoro::Task<Result> get(QNetworkAccessManager &network, QNetworkRequest request, Limits limits,
                        HeadCheck headCheck = {});
QCoro::Task<Result> post(QNetworkAccessManager &network, QNetworkRequest request, QByteArray body, Limits limits);

} // namespace HttpFetch
