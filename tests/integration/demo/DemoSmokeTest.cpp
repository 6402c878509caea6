/*
 * Starts the built demo server as a child process, reads its listening address from its output,
 * then drives one session over HTTP the way the player does: an encoded authenticate call, an
 * Xtream-style login, and every catalogue list. It then plays live MPEG-TS, a movie, live HLS and
 * a catch-up recording, each through its own headless libmpv instance. The play helper reports
 * seconds actually played, decoded frames and track languages, which the test checks against the
 * demo's media. m_base is set in initTestCase and used by every later fetch; cleanupTestCase
 * expects the server to stop cleanly with exit code 0.
 */
#include "repositories/data_encode/DataEncodeRepository.h"
#include "support/TestEnv.h"

#include <mpv/client.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

namespace {

// Languages are collected in the order mpv lists the tracks; video is set when any video track
// exists.
struct Tracks {
    QStringList audioLanguages;
    QStringList subtitleLanguages;
    bool video = false;
};

// Plays url with libmpv, headless, for about `seconds` of playback; answers how far playback got
// and which tracks the stream has.
struct PlayResult {
    // Stays -1 until playback-time is first read; after that it holds accumulated seconds played,
    // not mpv's raw timestamp.
    double position = -1;
    // Read once after the wait loop; stays 0 when mpv cannot report the property.
    qint64 framesDecoded = 0;
    Tracks tracks;
    // Empty means success; it is set when mpv fails to initialise or the file ends before the
    // target time.
    QString error;
};

// Each call creates and destroys its own handle, so successive plays share no player state.
PlayResult play(const QString &url, double seconds)
{
    PlayResult result;
    mpv_handle *mpv = mpv_create();
    // Null video and audio outputs keep playback headless, and disabling config stops user files
    // from changing the run.
    for (const auto &[k, v] : {std::pair{"vo", "null"}, {"ao", "null"}, {"ytdl", "no"}, {"config", "no"},
                               {"terminal", "no"}, {"network-timeout", "30"}})
        mpv_set_option_string(mpv, k, v);
    if (mpv_initialize(mpv) < 0) {
        result.error = "mpv did not initialise";
        mpv_terminate_destroy(mpv);
        return result;
    }
    const QByteArray u = url.toUtf8();
    const char *cmd[] = {"loadfile", u.constData(), nullptr};
    mpv_command(mpv, cmd);
    QElapsedTimer timer;
    timer.start();
    double played = 0;
    double lastPos = -1;
    // Bounded wait: the first request may have to make the media first.
    while (timer.elapsed() < 90000) {
        // The 0.2 s timeout lets the loop recheck position and the clock about five times a
        // second, even when mpv sends no events.
        mpv_event *e = mpv_wait_event(mpv, 0.2);
        // Any end of file before the target counts as failure, including a normal end of a clip
        // shorter than the requested time.
        if (e->event_id == MPV_EVENT_END_FILE) {
            auto *end = static_cast<mpv_event_end_file *>(e->data);
            result.error = QString("playback ended early (reason %1)").arg(end->reason);
            break;
        }
        // Seconds actually played: a live HLS window starts each pass through its clip with a
        // discontinuity, where the playback time starts again from the clip's first timestamp.
        double pos = -1;
        // Example: times 58.0 then 59.0 add 1.0; a jump back to 0.5 adds nothing but resets
        // lastPos; 1.5 then adds another 1.0, giving 2.0 in total.
        if (mpv_get_property(mpv, "playback-time", MPV_FORMAT_DOUBLE, &pos) >= 0) {
            if (lastPos >= 0 && pos > lastPos)
                played += pos - lastPos;
            lastPos = pos;
            result.position = played;
        }
        // Without reaching the target, the loop stops after 90 s, leaving position below seconds
        // for the caller's check to reject.
        if (result.position >= seconds)
            break;
    }
    int64_t frames = 0;
    if (mpv_get_property(mpv, "estimated-frame-number", MPV_FORMAT_INT64, &frames) >= 0)
        result.framesDecoded = frames;
    int64_t count = 0;
    // If the count cannot be read it stays 0, and no tracks are recorded.
    mpv_get_property(mpv, "track-list/count", MPV_FORMAT_INT64, &count);
    for (int64_t i = 0; i < count; ++i) {
        // Frees the string mpv allocated; a missing property gives an empty QString.
        const auto prop = [&](const char *name) {
            char *value = mpv_get_property_string(mpv, QString("track-list/%1/%2").arg(i).arg(name).toUtf8().constData());
            const QString text = value ? QString::fromUtf8(value) : QString();
            mpv_free(value);
            return text;
        };
        const QString type = prop("type");
        if (type == "audio")
            result.tracks.audioLanguages << prop("lang");
        else if (type == "sub")
            result.tracks.subtitleLanguages << prop("lang");
        else if (type == "video")
            result.tracks.video = true;
    }
    mpv_terminate_destroy(mpv);
    return result;
}

} // namespace

// Starts the built tavrel-demo program on a free port with empty data and media folders, goes
// through a session as the player does (scrambled authenticate, Xtream login, every list) and
// plays a live channel and a movie with libmpv.
class DemoSmokeTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_demo;
    QString m_base;
    QNetworkAccessManager m_net;

    // A null postBody, which is the default, sends a GET; any non-null body, even an empty one,
    // sends a POST. The spy blocks for up to 60 s, and status becomes 0 when the reply carries no
    // HTTP status.
    QByteArray fetch(const QString &url, const QByteArray &postBody = {}, int *status = nullptr)
    {
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setTransferTimeout(60000);
        QNetworkReply *reply = postBody.isNull() ? m_net.get(request) : m_net.post(request, postBody);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(60000);
        if (status)
            *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }
    int liveStreams()
    {
        // Gives -1 when the status body is not JSON or lacks live_streams.
        return QJsonDocument::fromJson(fetch(m_base + "/demo/status")).object().value("live_streams").toInt(-1);
    }

private slots:
    void initTestCase()
    {
        // libmpv expects the C numeric locale; this is set before any handle is created.
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(m_dir.isValid());
        const QString exe = TestEnv::executable("tavrel-demo");
        QVERIFY2(!exe.isEmpty(), "tavrel-demo is not built");
        // Port 0 lets the server pick a free port; the data and media folders sit inside the
        // temporary directory and are removed with it.
        m_demo.start(exe, {"--port", "0", "--data", m_dir.path() + "/data", "--media", m_dir.path() + "/media",
                           "--no-prepare"});
        QVERIFY(m_demo.waitForStarted());
        // Only output that has already arrived is searched, so the banner must come within 10 s.
        QVERIFY(m_demo.waitForReadyRead(10000));
        // The captured base URL is used for every later request.
        const auto match = QRegularExpression("listening on (http://127\\.0\\.0\\.1:[0-9]+)").match(m_demo.readAll());
        QVERIFY(match.hasMatch());
        m_base = match.captured(1);
    }
    void cleanupTestCase()
    {
        m_demo.terminate();
        QVERIFY(m_demo.waitForFinished(10000));
        QCOMPARE(m_demo.exitCode(), 0);
    }

    void sessionCatalogueAndPlayback()
    {
        // Authenticate exactly as the player does: base + "authenticate", scrambled payload.
        const QJsonObject request{{"app_device_id", QString::fromLatin1(QByteArray("smoke-device").toBase64())},
                                  {"app_type", "windows"},
                                  {"version", "1.0.0"}};
        // The compact JSON is encoded first, and the test stops here if encoding gives no value.
        const auto data = DataEncodeRepository().customEncode(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
        QVERIFY(data);
        int status = 0;
        const QByteArray answer = fetch(m_base + "/api/authenticate",
                                        QJsonDocument(QJsonObject{{"data", *data}}).toJson(QJsonDocument::Compact), &status);
        QCOMPARE(status, 200);
        const auto session = DataEncodeRepository().customDecode(QJsonDocument::fromJson(answer).object().value("data").toString());
        QVERIFY(session.value.isObject());
        const QJsonArray urls = session.value.toObject().value("urls").toArray();
        // Only the first entry is used, but the session must offer at least three.
        QVERIFY(urls.size() >= 3);

        // The demo playlist is an Xtream account: take it apart as the player does and log in.
        const QUrl playlist(urls.at(0).toObject().value("url").toString());
        const QUrlQuery query(playlist);
        // The Xtream server is rebuilt from the playlist URL's scheme, host and port; its query
        // supplies the credentials.
        const QString server = playlist.scheme() + "://" + playlist.host() + ":" + QString::number(playlist.port());
        const QString api = server + "/player_api.php?username=" + query.queryItemValue("username") +
                            "&password=" + query.queryItemValue("password");
        const QJsonObject login = QJsonDocument::fromJson(fetch(api)).object();
        QVERIFY(login.value("user_info").isObject());
        QVERIFY(login.value("server_info").isObject());

        QString liveId, movieId, movieExt;
        // Every list must be non-empty. The first live and first VOD entries provide the ids
        // played below.
        for (const char *action : {"get_live_categories", "get_vod_categories", "get_series_categories",
                                   "get_live_streams", "get_vod_streams", "get_series"}) {
            const QJsonArray list = QJsonDocument::fromJson(fetch(api + "&action=" + action)).array();
            QVERIFY2(!list.isEmpty(), action);
            if (QByteArray(action) == "get_live_streams")
                liveId = QString::number(list.at(0).toObject().value("stream_id").toInt());
            if (QByteArray(action) == "get_vod_streams") {
                movieId = QString::number(list.at(0).toObject().value("stream_id").toInt());
                movieExt = list.at(0).toObject().value("container_extension").toString();
            }
        }
        // Credentials go into stream paths as username/password segments.
        const QString creds = query.queryItemValue("username") + "/" + query.queryItemValue("password");

        // Live: endless MPEG-TS; plays on past the clip's own length.
        const PlayResult live = play(server + "/live/" + creds + "/" + liveId + ".ts", 12);
        QVERIFY2(live.error.isEmpty(), qPrintable(live.error));
        QVERIFY(live.position >= 12);
        QVERIFY(live.framesDecoded > 100);
        QVERIFY(live.tracks.video);
        // The stream's ffmpeg ends once the player is gone (bounded wait).
        for (int i = 0; i < 50 && liveStreams() != 0; ++i)
            QTest::qWait(100);
        QCOMPARE(liveStreams(), 0);

        // Movie: two audio and two subtitle tracks in different languages.
        const PlayResult movie = play(server + "/movie/" + creds + "/" + movieId + "." + movieExt, 3);
        QVERIFY2(movie.error.isEmpty(), qPrintable(movie.error));
        QVERIFY(movie.position >= 3);
        QVERIFY(movie.framesDecoded > 25);
        // The order must match mpv's track list exactly: eng, then fre.
        QCOMPARE(movie.tracks.audioLanguages, QStringList({"eng", "fre"}));
        QCOMPARE(movie.tracks.subtitleLanguages, QStringList({"eng", "fre"}));

        // Live over HLS, and a catch-up recording.
        const PlayResult hls = play(server + "/live/" + creds + "/" + liveId + ".m3u8", 3);
        QVERIFY2(hls.error.isEmpty(), qPrintable(hls.error));
        QVERIFY(hls.position >= 3);
        // The catch-up request names the live channel, a start time and a duration in the query
        // string.
        const PlayResult archive = play(server + "/streaming/timeshift.php?username=" + query.queryItemValue("username") +
                                            "&password=" + query.queryItemValue("password") + "&stream=" + liveId +
                                            "&start=2024-05-01:20-00&duration=45",
                                        2);
        QVERIFY2(archive.error.isEmpty(), qPrintable(archive.error));
        QVERIFY(archive.position >= 2);
    }
};

QTEST_GUILESS_MAIN(DemoSmokeTest)
#include "DemoSmokeTest.moc"
