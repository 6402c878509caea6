#include "repositories/net/HttpFetch.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace HttpFetch {

namespace {

// Enough of an answer to tell a playlist or a JSON document from a page or a stream.
constexpr qsizetype HeadBytes = 512;
// What the network side may hold for a reply before it is drained. Without a bound, a fast
// server fills tens of MB of fresh buffers in one event of the UI thread (each copied again on
// the way to the reply); with it, every read is a step of a few MB between other events. A
// smaller step costs more events and delays a large answer: 2 MiB keeps both small.
constexpr qint64 ReadBufferBytes = qint64(2) << 20;

struct Reading final {
    QByteArray body;
    qint64 maxBytes = 0;
    HeadCheck headCheck;
    bool headChecked = false;
    Failure stopped = Failure::None; // set when this side ended the transfer
};

// The reply goes with the event loop, never inside one of its own signals. Its network manager
// deletes it first when the manager goes away mid-request: the deleter then has nothing to do.
struct LaterDelete final {
    QPointer<QNetworkReply> alive;
    void operator()(QNetworkReply *) const
    {
        if (alive)
            alive->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, LaterDelete>;

ReplyPtr own(QNetworkReply *reply)
{
    return ReplyPtr(reply, LaterDelete{QPointer<QNetworkReply>(reply)});
}

void stop(QNetworkReply *reply, Reading &reading, Failure why)
{
    if (reading.stopped != Failure::None)
        return;
    reading.stopped = why;
    reading.body = QByteArray();
    reply->abort();
}

void checkHead(QNetworkReply *reply, Reading &reading, bool complete)
{
    if (reading.headChecked || !reading.headCheck || reading.stopped != Failure::None)
        return;
    if (reading.body.size() < HeadBytes && !complete)
        return;
    if (reading.body.isEmpty())
        return; // an empty answer has no head to judge; the caller sees it is empty

    reading.headChecked = true;
    if (!reading.headCheck(QByteArrayView(reading.body).first(std::min(reading.body.size(), HeadBytes))))
        stop(reply, reading, Failure::Rejected);
}

void drain(QNetworkReply *reply, Reading &reading)
{
    if (reading.stopped != Failure::None)
        return;
    const qint64 available = reply->bytesAvailable();
    if (available <= 0)
        return;
    if (reading.body.size() + available > reading.maxBytes) {
        stop(reply, reading, Failure::TooLarge);
        return;
    }
    const qsizetype at = reading.body.size();
    reading.body.resize(at + qsizetype(available));
    const qint64 got = reply->read(reading.body.data() + at, available);
    reading.body.resize(at + qsizetype(std::max<qint64>(got, 0)));
    checkHead(reply, reading, false);
}

QCoro::Task<Result> collect(ReplyPtr reply, Limits limits, HeadCheck headCheck)
{
    Result result;
    if (!reply) {
        result.failure = Failure::Network;
        co_return result;
    }
    auto reading = std::make_shared<Reading>();
    reading->maxBytes = limits.maxBytes;
    reading->headCheck = std::move(headCheck);
    QNetworkReply *raw = reply.get();
    raw->setReadBufferSize(ReadBufferBytes);
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, reading] { drain(raw, *reading); });
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, reading](qint64, qint64 total) {
        // An announced length past the ceiling ends the request before the body is read.
        if (total > reading->maxBytes)
            stop(raw, *reading, Failure::TooLarge);
        else if (total > reading->body.capacity() && reading->stopped == Failure::None)
            reading->body.reserve(qsizetype(total));
    });
    const QPointer<QNetworkReply> alive(raw);
    if (!raw->isFinished())
        co_await raw;
    if (!alive) {
        // Its network manager went away with it.
        result.failure = Failure::Network;
        co_return result;
    }
    drain(raw, *reading);
    checkHead(raw, *reading, true);

    if (reading->stopped != Failure::None) {
        result.failure = reading->stopped;
        co_return result;
    }
    switch (raw->error()) {
    case QNetworkReply::NoError:
        result.failure = Failure::None;
        result.body = std::move(reading->body);
        break;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        // Nothing here cancels except the inactivity limit.
        result.failure = Failure::TimedOut;
        break;
    default:
        result.failure = Failure::Network;
        break;
    }
    co_return result;
}

QNetworkRequest limited(QNetworkRequest request, Limits limits)
{
    request.setTransferTimeout(limits.inactivityMs);
    return request;
}

} // namespace

void setHeaders(QNetworkRequest &request, const StreamHeaders &headers)
{
    for (const auto &field : headers.fields)
        request.setRawHeader(field.first, field.second);
}

bool isWebUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QCoro::Task<Result> get(QNetworkAccessManager &network, QNetworkRequest request, Limits limits, HeadCheck headCheck)
{
    if (!isWebUrl(request.url()))
        co_return Result{};
    ReplyPtr reply = own(network.get(limited(std::move(request), limits)));
    co_return co_await collect(std::move(reply), limits, std::move(headCheck));
}

QCoro::Task<Result> post(QNetworkAccessManager &network, QNetworkRequest request, QByteArray body, Limits limits)
{
    if (!isWebUrl(request.url()))
        co_return Result{};
    ReplyPtr reply = own(network.post(limited(std::move(request), limits), body));
    co_return co_await collect(std::move(reply), limits, {});
}

} // namespace HttpFetch
