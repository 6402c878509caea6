/*
 * Runs the demo back end inside the test process and drives it over real HTTP with cpp-httplib,
 * checking device sign-in, playlist editing, parental PIN upload, the Xtream-style panel API, M3U
 * exports, the TMDB-style endpoints, fault injection, catalogue folders and the listening address.
 * Request bodies to the device endpoints go through scrambledBody, which encodes the JSON with
 * DataEncodeRepository and wraps it under "data"; authenticate decodes the reply the same way. All
 * slots share one temporary folder and one server that startServer can replace, so device files
 * survive restarts. Qt Test runs the private slots in declaration order, and several checks depend
 * on that order.
 */
#include "DemoServer.h"
#include "repositories/data_encode/DataEncodeRepository.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Gives back the top-level array or object. Bodies that are not JSON give a null document, which
// is not an array, so they come back as an empty object and every later lookup yields an undefined
// value.
QJsonValue parse(const std::string &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Serialises the payload compactly, encodes it with customEncode and wraps the result as {"data":
// ...}. If encoding yields no value, "data" is an empty string.
std::string scrambledBody(const QJsonObject &payload)
{
    const auto data = DataEncodeRepository().customEncode(QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
    return QJsonDocument(QJsonObject{{"data", data.value_or(QString())}}).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

// The demo back end in process, on a free port, with its files in a temporary folder; spoken to
// over real HTTP.
class DemoServiceTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Held by pointer so that startServer can destroy the running server and build a new one on
    // the same folders.
    std::unique_ptr<DemoServer> m_server;

    // Resetting first shuts down the old server before the new one starts. Port 0 lets it take a
    // free port. A caller's own dataDir is kept, otherwise device files go to the shared "data"
    // folder so they survive restarts. The media folder is always under the temporary folder and
    // media preparation is off. A failed start fails the current test with the server's error
    // text.
    void startServer(DemoOptions options = {})
    {
        m_server.reset();
        options.port = 0;
        if (options.dataDir.isEmpty())
            options.dataDir = m_dir.path() + "/data";
        options.mediaDir = m_dir.path() + "/media";
        options.prepareMedia = false;
        m_server = std::make_unique<DemoServer>(options);
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
    }
    // A fresh client for each request, aimed at whatever port the current server took, with a
    // 30-second read timeout.
    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", m_server->port());
        c.set_read_timeout(30);
        return c;
    }
    // Signs a device in the way the player does: the device id goes as Base64 of its UTF-8 bytes.
    // The result is an empty object when there is no reply or the status is not 200, so callers
    // test isEmpty; otherwise it is the decoded "data" object.
    QJsonObject authenticate(const QString &deviceId)
    {
        const QJsonObject payload{{"app_device_id", QString::fromLatin1(deviceId.toUtf8().toBase64())},
                                  {"app_type", "windows"},
                                  {"version", "1.0.0"}};
        auto res = client().Post("/api/authenticate", scrambledBody(payload), "application/json");
        if (!res || res->status != 200)
            return {};
        const auto decoded = DataEncodeRepository().customDecode(parse(res->body).toObject().value("data").toString());
        return decoded.value.toObject();
    }
    // Adds the device id and app type to the caller's fields. A mac_address the caller already set
    // is kept, which is how the foreign-MAC refusal is built; otherwise the session's own address
    // is used.
    QJsonObject playlistRequest(const QJsonObject &session, const QString &deviceId, QJsonObject extra)
    {
        extra.insert("app_device_id", QString::fromLatin1(deviceId.toUtf8().toBase64()));
        extra.insert("app_type", "windows");
        if (!extra.contains("mac_address"))
            extra.insert("mac_address", session.value("mac_address"));
        return extra;
    }
    // Status is -1 and the body empty when no reply arrives at all.
    std::string get(const std::string &path, int *status = nullptr)
    {
        auto res = client().Get(path);
        if (status)
            *status = res ? res->status : -1;
        return res ? res->body : std::string();
    }

private slots:
    // Runs once before the first test slot, so every slot starts with the same default server.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        startServer();
    }

    // A new device gets a MAC-style address of six uppercase hex pairs, a device key,
    // parent_synced "0" and three default playlists numbered from "0", each unprotected and
    // pointing at this server.
    void newDeviceGetsIdentityLanguagesAndThreePlaylists()
    {
        const QJsonObject s = authenticate("device-A");
        QVERIFY(!s.isEmpty());
        QVERIFY(QRegularExpression("^[0-9A-F]{2}(:[0-9A-F]{2}){5}$").match(s.value("mac_address").toString()).hasMatch());
        QVERIFY(!s.value("device_key").toString().isEmpty());
        QCOMPARE(s.value("parent_synced").toString(), QString("0"));

        const QJsonArray urls = s.value("urls").toArray();
        QCOMPARE(urls.size(), 3);
        QCOMPARE(urls.at(0).toObject().value("id").toString(), QString("0"));
        for (const QJsonValue &u : urls) {
            QVERIFY(u.toObject().value("url").toString().startsWith(m_server->baseUrl()));
            QCOMPARE(u.toObject().value("is_protected").toString(), QString("0"));
        }

        // Every language must carry exactly the English key set. Each non-English one must also
        // differ from English on "settings", which catches a table copied from English
        // untranslated.
        const QJsonArray languages = s.value("languages").toArray();
        QVERIFY(languages.size() >= 3);
        const QJsonObject english = languages.at(0).toObject().value("words").toObject();
        QCOMPARE(languages.at(0).toObject().value("code").toString(), QString("en"));
        QCOMPARE(english.value("live_tv").toString(), QString("Live"));
        for (const QJsonValue &l : languages) {
            const QJsonObject words = l.toObject().value("words").toObject();
            QCOMPARE(words.keys(), english.keys());
            if (l.toObject().value("code") != QJsonValue("en"))
                QVERIFY(words.value("settings") != english.value("settings"));
        }

        // The same device keeps its identity; another one gets its own.
        const QJsonObject again = authenticate("device-A");
        // Repeating the same device id must give back the stored identity rather than a newly made
        // one.
        QCOMPARE(again.value("mac_address"), s.value("mac_address"));
        QCOMPARE(again.value("device_key"), s.value("device_key"));
        QVERIFY(authenticate("device-B").value("mac_address") != s.value("mac_address"));
    }

    void malformedRequestsAreRefused()
    {
        // The first three cases fail at the wrapper. The fourth is properly scrambled but has no
        // app_device_id. All four must get 400 and no "data" field.
        const std::pair<std::string, std::string> cases[] = {
            {"not json", "plain text"},
            {"no data", R"({"other":1})"},
            {"data not scrambled", R"({"data":"hello"})"},
            {"payload without device", scrambledBody(QJsonObject{{"app_type", "windows"}, {"version", "1.0.0.0.0.0.0"}})},
        };
        for (const auto &[name, body] : cases) {
            auto res = client().Post("/api/authenticate", body, "application/json");
            QVERIFY2(res, name.c_str());
            QVERIFY2(res->status == 400, name.c_str());
            QVERIFY2(!parse(res->body).toObject().contains("data"), name.c_str());
        }
    }

    // The new playlist must get id "3", after the three defaults 0 to 2, so this device id must
    // not have been used before.
    void playlistsAreAddedEditedDeletedAndKeptAcrossRestarts()
    {
        const QString device = "device-edit";
        const QJsonObject s = authenticate(device);
        QVERIFY(!s.isEmpty());
        // The player joins the base and "/playlists" with a double slash.
        auto add = client().Post("/api//playlists",
                                 scrambledBody(playlistRequest(s, device, {{"playlist_id", ""},
                                                                           {"playlist_name", "Mine"},
                                                                           {"playlist_url", "http://127.0.0.1:9/x.m3u"},
                                                                           {"playlist_type", "general"}})),
                                 "application/json");
        QVERIFY(add);
        QCOMPARE(add->status, 200);
        const QJsonObject added = parse(add->body).toObject();
        QCOMPARE(added.value("id").toString(), QString("3"));
        QCOMPARE(added.value("is_protected").toString(), QString("0"));

        auto edit = client().Post("/api//playlists",
                                  scrambledBody(playlistRequest(s, device, {{"playlist_id", "3"},
                                                                            {"playlist_name", "Renamed"},
                                                                            {"playlist_url", "http://127.0.0.1:9/y.m3u"},
                                                                            {"playlist_type", "general"}})),
                                  "application/json");
        QVERIFY(edit);
        QCOMPARE(parse(edit->body).toObject().value("name").toString(), QString("Renamed"));

        // Refusals: unknown id, a MAC address of another device, a URL that is not http(s), a bad id.
        const struct {
            const char *name;
            QJsonObject fields;
            int status;
        } refused[] = {
            {"unknown id", {{"playlist_id", "77"}, {"playlist_name", "X"}, {"playlist_url", "http://a/b"}, {"playlist_type", "xc"}}, 404},
            {"foreign mac", {{"playlist_id", ""}, {"playlist_name", "X"}, {"playlist_url", "http://a/b"}, {"playlist_type", "xc"}, {"mac_address", "02:00:00:00:00:01"}}, 403},
            {"file url", {{"playlist_id", ""}, {"playlist_name", "X"}, {"playlist_url", "file:///etc/passwd"}, {"playlist_type", "general"}}, 400},
            {"id not a number", {{"playlist_id", "../1"}, {"playlist_name", "X"}, {"playlist_url", "http://a/b"}, {"playlist_type", "xc"}}, 400},
        };
        // Uses the single-slash path, so both spellings of the endpoint are covered.
        for (const auto &r : refused) {
            auto res = client().Post("/api/playlists", scrambledBody(playlistRequest(s, device, r.fields)), "application/json");
            QVERIFY2(res && res->status == r.status, r.name);
        }

        // Restart on the same data folder: the edit is still there.
        startServer();
        const QJsonArray urls = authenticate(device).value("urls").toArray();
        // Four entries: the three defaults plus the edited one at index 3.
        QCOMPARE(urls.size(), 4);
        QCOMPARE(urls.at(3).toObject().value("name").toString(), QString("Renamed"));

        // Gives back the reply's "status" field, or an undefined value when no reply arrives.
        const auto remove = [&](const QString &id) {
            auto res = client().Post("/api//playlists/delete",
                                     scrambledBody(playlistRequest(s, device, {{"playlist_id", id}})), "application/json");
            return res ? parse(res->body).toObject().value("status") : QJsonValue();
        };
        QCOMPARE(remove("3"), QJsonValue(true));
        // Deleting an id that is already gone answers with status false, not with an error code.
        QCOMPARE(remove("3"), QJsonValue(false));
        QCOMPARE(authenticate(device).value("urls").toArray().size(), 3);
    }

    void pinUploadMarksTheDeviceSyncedWithoutStoringThePin()
    {
        const QJsonObject s = authenticate("device-pin");
        QCOMPARE(s.value("parent_synced").toString(), QString("0"));
        const auto upload = [&](const QJsonObject &payload) {
            return client().Post("/api/parent-control/update", scrambledBody(payload), "application/json");
        };
        // A PIN of digits for a known MAC address must be accepted and turn parent_synced to "1"
        // on the next sign-in.
        auto res = upload({{"mac_address", s.value("mac_address")}, {"parent_control", "4827"}});
        QVERIFY(res);
        QCOMPARE(res->status, 200);
        QCOMPARE(parse(res->body).toObject().value("status"), QJsonValue(true));
        QCOMPARE(authenticate("device-pin").value("parent_synced").toString(), QString("1"));

        // An unknown MAC address gets 404 and a PIN that is not all digits gets 400.
        QVERIFY(upload({{"mac_address", "02:11:22:33:44:55"}, {"parent_control", "1111"}})->status == 404);
        QVERIFY(upload({{"mac_address", s.value("mac_address")}, {"parent_control", "12; rm"}})->status == 400);

        // Reads the stored device file directly to check that the PIN digits were never written.
        QFile file(m_dir.path() + "/data/devices.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("4827"));
    }

    // Parses the wall-clock text and reads it as if it were UTC. Its difference from timestamp_now
    // is then exactly the server's zone offset; with an offset of 3600, the text shows the time
    // one hour after timestamp_now.
    void xtreamLoginAndListsLookLikeARealPanel()
    {
        const QJsonObject login = parse(get("/player_api.php?username=demo&password=demo")).toObject();
        const QJsonObject server = login.value("server_info").toObject();
        const QDateTime wall = QDateTime::fromString(server.value("time_now").toString(), "yyyy-MM-dd HH:mm:ss");
        QVERIFY(wall.isValid());
        const QDateTime wallUtc(wall.date(), wall.time(), Qt::UTC);
        // The server's clock runs in a zone that is not UTC.
        QCOMPARE(wallUtc.toSecsSinceEpoch() - server.value("timestamp_now").toInteger(), qint64(DemoServer::kServerUtcOffset));
        // exp_date is a string of epoch seconds and must lie in the future.
        QVERIFY(login.value("user_info").toObject().value("exp_date").toString().toLongLong() >
                QDateTime::currentSecsSinceEpoch());

        // A wrong password gets what panels send: no server_info.
        const QJsonObject refused = parse(get("/player_api.php?username=demo&password=nope")).toObject();
        QCOMPARE(refused.value("user_info").toObject().value("auth").toInt(), 0);
        QVERIFY(!refused.contains("server_info"));

        // Each category and stream list must have at least four entries.
        for (const char *action : {"get_live_categories", "get_vod_categories", "get_series_categories",
                                   "get_live_streams", "get_vod_streams", "get_series"}) {
            const QJsonArray list = parse(get(std::string("/player_api.php?username=demo&password=demo&action=") + action)).toArray();
            QVERIFY2(list.size() >= 4, action);
        }
        const QJsonArray channels = parse(get("/player_api.php?username=demo&password=demo&action=get_live_streams")).toArray();
        // At least one live channel must offer archive, since the guide test below relies on
        // stream 101.
        QVERIFY(std::any_of(channels.begin(), channels.end(),
                            [](const QJsonValue &c) { return c.toObject().value("tv_archive") == QJsonValue(1); }));
    }

    // Stream 101 is an archived channel and stream 103 is one without archive.
    void guideSpansAWeekBackAndADayAheadWithArchive()
    {
        const QJsonArray listings =
            parse(get("/player_api.php?username=demo&password=demo&action=get_simple_data_table&stream_id=101"))
                .toObject().value("epg_listings").toArray();
        QVERIFY(!listings.isEmpty());
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // first tracks the earliest start and last the latest stop over all programmes, and
        // current counts the programmes running now.
        qint64 first = LLONG_MAX, last = 0;
        int current = 0;
        for (const QJsonValue &v : listings) {
            const QJsonObject p = v.toObject();
            const qint64 start = p.value("start_timestamp").toString().toLongLong();
            const qint64 stop = p.value("stop_timestamp").toString().toLongLong();
            first = std::min(first, start);
            last = std::max(last, stop);
            // The comparison is a bool, so it adds 0 or 1.
            current += start <= now && now < stop;
            // Archived only once over, and the wall-clock texts sit at the server's offset.
            QCOMPARE(p.value("has_archive").toInt() == 1, stop <= now);
            const QDateTime wall = QDateTime::fromString(p.value("start").toString(), "yyyy-MM-dd HH:mm:ss");
            QCOMPARE(QDateTime(wall.date(), wall.time(), Qt::UTC).toSecsSinceEpoch() - start, qint64(DemoServer::kServerUtcOffset));
            // Titles come Base64-encoded and must not decode to nothing.
            QVERIFY(!QByteArray::fromBase64(p.value("title").toString().toLatin1()).isEmpty());
        }
        // Exactly one programme covers the current second, so programmes neither overlap nor leave
        // a gap at now.
        QCOMPARE(current, 1);
        // At least seven days of past guide (604800 s) and at least 23 hours ahead (82800 s).
        QVERIFY(now - first >= 7 * 86400);
        QVERIFY(last - now >= 23 * 3600);
        // A channel without archive never offers catch-up.
        const QJsonArray noArchive =
            parse(get("/player_api.php?username=demo&password=demo&action=get_simple_data_table&stream_id=103"))
                .toObject().value("epg_listings").toArray();
        QVERIFY(std::none_of(noArchive.begin(), noArchive.end(),
                             [](const QJsonValue &p) { return p.toObject().value("has_archive").toInt() == 1; }));
    }

    // The same series comes in two shapes depending on the account: for demo, episodes is an
    // object keyed by season number; for the other account it is an array of per-season arrays.
    void detailsComeInBothEpisodeShapes()
    {
        const QJsonObject vod = parse(get("/player_api.php?username=demo&password=demo&action=get_vod_info&vod_id=201")).toObject();
        QVERIFY(!vod.value("info").toObject().value("description").toString().isEmpty());
        QVERIFY(!vod.value("info").toObject().value("cover_big").toString().isEmpty());

        const QJsonObject asObject =
            parse(get("/player_api.php?username=demo&password=demo&action=get_series_info&series_id=301")).toObject();
        QVERIFY(asObject.value("episodes").isObject());
        QCOMPARE(asObject.value("episodes").toObject().keys(), QStringList({"1", "2", "3"}));
        QCOMPARE(asObject.value("seasons").toArray().size(), 3);

        const QJsonObject asList =
            parse(get("/player_api.php?username=tavrel&password=tv2024&action=get_series_info&series_id=301")).toObject();
        QVERIFY(asList.value("episodes").isArray());
        const QJsonArray seasons = asList.value("episodes").toArray();
        QCOMPARE(seasons.size(), 3);
        // Second season array, first episode: its season field must be the number 2.
        const QJsonObject episode = seasons.at(1).toArray().at(0).toObject();
        QCOMPARE(episode.value("season"), QJsonValue(2));
        QVERIFY(!episode.value("info").toObject().value("overview").toString().isEmpty());
    }

    // Bad numeric ids, unknown extensions, wrong passwords, encoded path separators, unknown ids
    // and malformed timeshift starts each need their own status. Stream 103 gets 404 even with a
    // well-formed start because it has no archive.
    void pathAndQueryParametersAreValidated()
    {
        const struct {
            const char *path;
            int status;
        } cases[] = {
            {"/player_api.php?username=demo&password=demo&action=get_vod_info&vod_id=1;ls", 400},
            {"/player_api.php?username=demo&password=demo&action=get_simple_data_table&stream_id=../../x", 400},
            {"/live/demo/demo/abc.ts", 404},
            {"/live/demo/demo/101.sh", 404},
            {"/live/demo/wrong/101.ts", 403},
            {"/movie/demo/demo/..%2F..%2Fetc%2Fpasswd.mkv", 404},
            {"/movie/demo/demo/999999.mkv", 404},
            {"/series/demo/demo/201.mp4", 404},
            {"/images/poster-..%2Fx.jpg", 404},
            {"/images/poster-424242.jpg", 404},
            {"/streaming/timeshift.php?username=demo&password=demo&stream=101&start=$(id)&duration=30", 400},
            {"/streaming/timeshift.php?username=demo&password=demo&stream=103&start=2024-01-01:10-00&duration=30", 404},
            {"/get.php?username=demo&password=wrong&type=m3u_plus", 401},
        };
        for (const auto &c : cases) {
            int status = 0;
            get(c.path, &status);
            // On failure the message shows the path and the status that actually came back.
            QVERIFY2(status == c.status, qPrintable(QString("%1 gave %2").arg(c.path).arg(status)));
        }
    }

    // With output=ts, live entries end in .ts, films in .mkv and series episodes in .mp4. The
    // regular expression ties the episode's EXTINF name to the URL on the next line.
    void m3uExportsSortByUrlShape()
    {
        int status = 0;
        const QString m3u = QString::fromStdString(get("/get.php?username=demo&password=demo&type=m3u_plus&output=ts", &status));
        QCOMPARE(status, 200);
        QVERIFY(m3u.startsWith("#EXTM3U\n"));
        QVERIFY(m3u.contains(QRegularExpression("/live/demo/demo/101\\.ts\n")));
        QVERIFY(m3u.contains(QRegularExpression("/movie/demo/demo/201\\.mkv\n")));
        QVERIFY(m3u.contains(QRegularExpression("tvg-name=\"Harbor Lights S02E01\"[^\n]*\n[^\n]*/series/demo/demo/301201\\.mp4\n")));
        // The plain M3U playlist is not an Xtream account: its URL plus /player_api.php is not found.
        QCOMPARE(QString::fromStdString(get("/lists/tavrel.m3u")).count("#EXTINF:-1"), m3u.count("#EXTINF:-1"));
        get("/lists/tavrel.m3u/player_api.php?username=&password=", &status);
        QCOMPARE(status, 404);
        get("/playlist/tavrel/tv2024/m3u_plus", &status);
        QCOMPARE(status, 200);
    }

    // A wrong api_key gets 401 before any lookup. The doubled "/3//3" path must also be accepted.
    void tmdbStandInChecksTheKeyAndAnswersCredits()
    {
        int status = 0;
        get("/tmdb/3/movie/9201/credits?api_key=wrong&language=en-US", &status);
        QCOMPARE(status, 401);
        const QJsonArray cast = parse(get("/tmdb/3//3/movie/9201/credits?api_key=demo-tmdb-key&language=en-US"))
                                    .toObject().value("cast").toArray();
        QVERIFY(cast.size() >= 2);
        // The first cast member's person credits must lead back to film 9201.
        const int person = cast.at(0).toObject().value("id").toInt();
        const QJsonArray movies =
            parse(get("/tmdb/3/person/" + std::to_string(person) + "/movie_credits?api_key=demo-tmdb-key&language=en-US"))
                .toObject().value("cast").toArray();
        QVERIFY(std::any_of(movies.begin(), movies.end(),
                            [](const QJsonValue &m) { return m.toObject().value("id").toInt() == 9201; }));
        get("/tmdb/3/movie/1/credits?api_key=demo-tmdb-key", &status);
        QCOMPARE(status, 404);

        // The portrait named by profile_path is served under the TMDB image layout.
        auto res = client().Get("/tmdb-images/t/p/w220_and_h330_face" +
                                cast.at(0).toObject().value("profile_path").toString().toStdString());
        QVERIFY(res);
        QCOMPARE(res->status, 200);
        QCOMPARE(res->get_header_value("Content-Type"), std::string("image/jpeg"));
        // A real JPEG: more than 1000 bytes and starting with the FF D8 start-of-image marker.
        QVERIFY(res->body.size() > 1000 && res->body.compare(0, 2, "\xff\xd8") == 0);
    }

    // A fault rule is "endpoint=kind" text given to faults().add. Each test adds a new rule for
    // the same endpoint and then sees that rule's effect.
    void faultsAreInjectedPerEndpoint()
    {
        const std::string path = "/player_api.php?username=demo&password=demo&action=get_vod_categories";
        const std::string normal = get(path);
        QVERIFY(parse(normal).isArray());

        m_server->faults().add("get_vod_categories=delay:400");
        QElapsedTimer timer;
        timer.start();
        // The delayed reply must be unchanged and take at least 400 ms.
        QCOMPARE(get(path), normal);
        QVERIFY(timer.elapsed() >= 400);

        m_server->faults().add("get_vod_categories=error");
        int status = 0;
        get(path, &status);
        QCOMPARE(status, 500);

        m_server->faults().add("get_vod_categories=html");
        auto html = client().Get(path);
        QVERIFY(html && html->status == 200);
        QCOMPARE(html->get_header_value("Content-Type"), std::string("text/html"));
        // The html fault answers 200 with a text/html body that is not JSON.
        QVERIFY(QJsonDocument::fromJson(QByteArray::fromStdString(html->body)).isNull());

        m_server->faults().add("get_vod_categories=text");
        auto text = client().Get(path);
        // rfind with position 0 is a prefix test, so a charset suffix on the content type is
        // allowed; the body stays the normal JSON.
        QVERIFY(text && text->get_header_value("Content-Type").rfind("text/plain", 0) == 0);
        QCOMPARE(text->body, normal);

        // Truncated and dropped answers never reach the client whole.
        for (const char *kind : {"truncate", "drop"}) {
            m_server->faults().add(QString("get_vod_categories=%1").arg(kind));
            auto res = client().Get(path);
            // Either no reply arrives or the body is shorter than the normal one.
            QVERIFY2(!res || res->body.size() < normal.size(), kind);
        }
        // Other endpoints are untouched, and clearing restores the normal answer.
        QVERIFY(parse(get("/player_api.php?username=demo&password=demo&action=get_live_categories")).isArray());
        // DELETE on the control path removes all rules, after which the normal answer returns.
        auto control = client().Delete("/demo/faults");
        QVERIFY(control && control->status == 200);
        QCOMPARE(get(path), normal);
        // An unknown fault kind is refused by add.
        QVERIFY(!m_server->faults().add("x=explode"));
    }

    // The server is pointed at a folder of prepared catalogue files, and each file's bytes must
    // come back unchanged.
    void catalogueFolderIsServedAsIs()
    {
        QTemporaryDir files;
        // Stream and category ids are mixed, strings in one row and numbers in the other, and must
        // go out exactly as written.
        const QByteArray live = R"([{"num":1,"name":"UK: One","stream_id":"10001","category_id":"7","tv_archive":1},)"
                                R"({"num":2,"name":"UK: Two","stream_id":10002,"category_id":3,"tv_archive":0}])";
        // Big enough that compressing it on every request would cost seconds: it goes out as is.
        QJsonArray films;
        // 6000 entries make more than 300 KiB of compact JSON.
        for (int i = 0; i < 6000; ++i)
            films.append(QJsonObject{{"num", i + 1},
                                     {"name", QStringLiteral("Film %1").arg(i)},
                                     {"stream_id", 200000 + i},
                                     {"category_id", "12"}});
        const QByteArray vod = QJsonDocument(films).toJson(QJsonDocument::Compact);
        QVERIFY(vod.size() > 300 * 1024);
        const QByteArray series = R"([{"num":1,"name":"S","series_id":3000,"category_id":"5"}])";
        const QByteArray m3u = "#EXTM3U\n#EXTINF:-1 tvg-name=\"A\" group-title=\"G\",A\nhttp://x/movie/u/p/1.mkv\n";
        // Each QFile is closed when it goes out of scope at the end of its turn, before the server
        // reads the folder.
        for (const auto &[name, data] : {std::pair{"live-30k.json", live}, {"vod-100k.json", vod},
                                         {"series-20k.json", series}, {"playlist-100k.m3u", m3u}}) {
            QFile f(files.path() + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        DemoOptions options;
        options.catalogueDir = files.path();
        // A separate data folder keeps this server's device files apart from the other slots.
        options.dataDir = m_dir.path() + "/catalogue-data";
        startServer(options);
        QCOMPARE(QByteArray::fromStdString(get("/player_api.php?username=demo&password=demo&action=get_live_streams")), live);
        QCOMPARE(QByteArray::fromStdString(get("/get.php?username=demo&password=demo&type=m3u_plus")), m3u);
        {
            httplib::Client c = client();
            // Decompression is off so the raw transfer is seen. Although gzip, deflate and br are
            // offered, the reply must have no Content-Encoding and a Content-Length equal to the
            // file's size.
            c.set_decompress(false);
            const auto res = c.Get("/player_api.php?username=demo&password=demo&action=get_vod_streams",
                                   {{"Accept-Encoding", "gzip, deflate, br"}});
            QVERIFY(res);
            QCOMPARE(res->status, 200);
            QVERIFY(!res->has_header("Content-Encoding"));
            QCOMPARE(res->get_header_value("Content-Length"), std::to_string(vod.size()));
            QCOMPARE(QByteArray::fromStdString(res->body), vod);
        }
        // No category file was written; the live categories come out as "3" then "7", as strings,
        // although the live file has "7" first and 3 as a number.
        const QJsonArray categories =
            parse(get("/player_api.php?username=demo&password=demo&action=get_live_categories")).toArray();
        QStringList ids;
        for (const QJsonValue &c : categories)
            ids << c.toObject().value("category_id").toString();
        QCOMPARE(ids, QStringList({"3", "7"}));

        // A missing file is an error at start, not an empty catalogue.
        QFile::remove(files.path() + "/vod-100k.json");
        DemoServer broken(options);
        QString error;
        QVERIFY(!broken.start(&error));
        QVERIFY(error.contains("vod-100k.json"));
        // Puts back the default server on the shared data folder for the slot that follows.
        startServer();
    }

    // Reads the Linux TCP table, so this test needs /proc.
    void listensOnLoopbackOnly()
    {
        // /proc/net/tcp lists listening sockets with the address in hex; 0100007F is 127.0.0.1.
        QFile tcp("/proc/net/tcp");
        QVERIFY(tcp.open(QIODevice::ReadOnly));
        // The port as four uppercase hex digits, the way the table writes it; port 8080 becomes
        // 1F90.
        const QString port = QString("%1").arg(m_server->port(), 4, 16, QChar('0')).toUpper();
        QStringList addresses;
        for (const QByteArray &line : tcp.readAll().split('\n')) {
            const QStringList f = QString::fromLatin1(line).simplified().split(' ');
            // The second field is local address:port and the fourth is the socket state; 0A is the
            // listening state.
            if (f.size() > 3 && f.at(1).endsWith(":" + port) && f.at(3) == "0A")
                addresses << f.at(1);
        }
        // Exactly one listening socket on this port, bound to 127.0.0.1.
        QCOMPARE(addresses, QStringList({"0100007F:" + port}));
    }
};

// Builds main with a QCoreApplication and no GUI. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(DemoServiceTest)
#include "DemoServiceTest.moc"
