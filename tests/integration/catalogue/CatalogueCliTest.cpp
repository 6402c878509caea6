/*
 * Runs the command-line tool as a child process against a loopback provider and checks its exit
 * code and the JSON object it prints. The server counts every list request it answers in
 * m_listHits, so a second run can show which lists came from the tool's store instead of the
 * network. All tests share one temporary directory and one server, and the counter is never reset
 * between them.
 */
#include "support/LoopbackServer.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Output stays an empty object when standard output is not a JSON object, as happens for a missing
// file.
struct Run {
    int code = -1;
    QJsonObject output;
    QByteArray error;
};

// Waits at most a minute; the exit code and both streams are read only after that wait.
Run cli(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(TestEnv::executable("tavrel-cli"), args);
    process.waitForFinished(60000);
    Run run;
    run.code = process.exitCode();
    run.output = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    run.error = process.readAllStandardError();
    return run;
}

} // namespace

class CatalogueCliTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    LoopbackServer m_server;
    int m_listHits = 0;

private slots:
    void initTestCase()
    {
        m_server.server().Get("/player_api.php", [this](const httplib::Request &request, httplib::Response &response) {
            // A request without an action is the login check. Its null expiry is what makes
            // expireAt null in the cache test.
            const std::string action = request.has_param("action") ? request.get_param_value("action") : "";
            if (action.empty()) {
                response.set_content(R"({"user_info":{"exp_date":null},"server_info":{"time_now":"2024-01-01 00:00:00","timestamp_now":1704067200}})",
                                     "application/json");
            } else if (action == "get_vod_streams") {
                // Only list actions add to m_listHits; the login, guide and details answers do not
                // count.
                ++m_listHits;
                response.set_content(R"([{"stream_id":1,"name":"A"},{"stream_id":2,"name":"B"}])", "text/plain");
            } else if (action == "get_simple_data_table") {
                response.set_content(R"({"epg_listings":[]})", "application/json");
            } else if (action == "get_vod_info") {
                response.set_content(R"({"info":{"plot":"x"}})", "application/json");
            } else {
                ++m_listHits;
                response.set_content("[]", "application/json");
            }
        });
        m_server.server().Get("/3/movie/9/credits", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(R"({"cast":[{"id":1,"name":"P"}]})", "application/json");
        });
        m_server.start();
    }

    void m3uFromFile()
    {
        const QString path = m_dir.filePath("list.m3u");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One movie entry and one series entry whose name carries the season and episode marks.
        file.write("#EXTM3U\n#EXTINF:-1 tvg-name=\"A\" group-title=\"G\",A\nhttp://h/movie/1.mkv\n"
                   "#EXTINF:-1 tvg-name=\"B S01E02\" group-title=\"G\",B\nhttp://h/series/2.mp4\n");
        file.close();
        const Run full = cli({"m3u", path});
        QCOMPARE(full.code, 0);
        QCOMPARE(full.output.value("movies").toArray().size(), 1);
        QCOMPARE(full.output.value("series").toArray().first().toObject().value("episods").toArray().size(), 1);
        const Run summary = cli({"m3u", path, "--summary"});
        // The summary counts categories as well: movies and series each report four, although the
        // file has a single group.
        QCOMPARE(summary.output, QJsonObject({{"movie_categories", 4}, {"series_categories", 4}, {"channel_categories", 0},
                                              {"movies", 1}, {"series", 1}, {"channels", 0}}));
        // A missing file still exits with 0 and prints nothing that parses as an object.
        const Run missing = cli({"m3u", m_dir.filePath("none.m3u")});
        QCOMPARE(missing.code, 0);
        QVERIFY(missing.output.isEmpty());
    }

    void xtreamUsesThePlaylistCache()
    {
        const QString data = m_dir.filePath("data");
        const QString url = m_server.url("/get.php?username=u&password=p");
        const Run first = cli({"xtream", url, "--data", data, "--playlist", "12", "--summary"});
        QCOMPARE(first.code, 0);
        QCOMPARE(first.output.value("isXtream").toBool(), true);
        QCOMPARE(first.output.value("movies").toInt(), 2);
        QVERIFY(first.output.value("expireAt").isNull());
        const int hits = m_listHits;
        // The first run makes six list requests: the movie list, plus five other lists answered
        // with empty arrays.
        QCOMPARE(hits, 6);
        // The second run uses the same data directory and playlist number, which is what lets it
        // find the stored movie list.
        const Run second = cli({"xtream", url, "--data", data, "--playlist", "12"});
        QCOMPARE(second.output.value("movies").toArray().size(), 2);
        QCOMPARE(m_listHits, hits + 5); // the stored movie list is reused; the empty lists were not stored
    }

    void guideDetailsAndCast()
    {
        const QString url = m_server.url("/get.php?username=u&password=p");
        QCOMPARE(cli({"epg", url, "5"}).output, QJsonObject({{"programs", QJsonArray()}}));
        QCOMPARE(cli({"details", url, "movie", "3"}).output.value("info").toObject().value("plot").toString(), "x");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The cast lookup takes its base address from this variable, so the request reaches the
        // loopback route.
        env.insert("TMDB_API_URL", m_server.url("/3/"));
        QCOMPARE(cli({"cast", "9"}, env).output.value("cast").toArray().size(), 1);
    }

    void badArguments()
    {
        // Exit code 2 covers a missing path, an unknown content kind, an option without its value
        // and an unknown option.
        QCOMPARE(cli({"m3u"}).code, 2);
        QCOMPARE(cli({"details", "http://127.0.0.1:1/", "film", "1"}).code, 2);
        QCOMPARE(cli({"xtream", "x", "--data"}).code, 2);
        QCOMPARE(cli({"epg", "x", "1", "--bogus"}).code, 2);
    }
};

QTEST_GUILESS_MAIN(CatalogueCliTest)
#include "CatalogueCliTest.moc"
