// The controllers over the real catalogue repository, viewing history and store, against a
// provider served on 127.0.0.1.
#include "blocs/ViewingHistoryWriter.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/content/RepositoryContentSource.h"
#include "blocs/episods/EpisodsBloc.h"
#include "core/AppValues.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"
#include "support/StateRecorder.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Four entries in order: a live stream, a movie and two episodes of one show. The tests expect the
// channel to get id "0" and the movie id "1", their positions in the list, and the two episode
// lines to fold into one series with two episodes.
const char *m3uText = "#EXTM3U\n"
                      "#EXTINF:-1 tvg-name=\"News\" tvg-logo=\"l\" group-title=\"Live\",News\n"
                      "http://127.0.0.1/live/u/p/1.ts\n"
                      "#EXTINF:-1 tvg-name=\"Film\" tvg-logo=\"l\" group-title=\"Films\",Film\n"
                      "http://127.0.0.1/movie/u/p/2.mkv\n"
                      "#EXTINF:-1 tvg-name=\"Show S01 E01\" tvg-logo=\"l\" group-title=\"Shows\",Show S01 E01\n"
                      "http://127.0.0.1/series/u/p/3.mkv\n"
                      "#EXTINF:-1 tvg-name=\"Show S01 E02\" tvg-logo=\"l\" group-title=\"Shows\",Show S01 E02\n"
                      "http://127.0.0.1/series/u/p/4.mkv\n";

// Collects each record's id in list order, so a comparison also checks the order.
template <class List> QStringList ids(const List &list)
{
    QStringList out;
    for (const auto &record : list)
        out.append(record->id);
    return out;
}

} // namespace

// The server and the temporary directory live for the whole run; storage and both controllers are
// rebuilt for each test in init and dropped in cleanup.
class CatalogueFlowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    LoopbackServer m_server;
    std::shared_ptr<StorageRepository> m_storage;
    std::unique_ptr<ContentBloc> m_content;
    std::unique_ptr<EpisodsBloc> m_episods;

private slots:
    // Routes are registered before start. The provider route answers by its action parameter and
    // sends an empty array for any action not listed.
    void initTestCase()
    {
        auto &server = m_server.server();
        server.Get("/list.m3u", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(m3uText, "application/octet-stream");
        });
        server.Get("/player_api.php", [](const httplib::Request &req, httplib::Response &res) {
            const std::string action = req.get_param_value("action");
            // The series-info body lists no seasons but has one episode under key "1"; the account
            // test expects one season to be built from it.
            std::string body = "[]";
            if (action == "get_vod_categories")
                body = R"([{"category_id":"1","category_name":"Films"}])";
            else if (action == "get_vod_streams")
                body = R"([{"stream_id":10,"name":"Film","category_id":"1","container_extension":"mkv"}])";
            else if (action == "get_series")
                body = R"([{"series_id":20,"name":"Show","category_id":"2","cover":"http://127.0.0.1/c.png"}])";
            else if (action == "get_live_streams")
                body = R"([{"stream_id":30,"name":"News","category_id":"3"}])";
            else if (action == "get_series_info")
                body = R"({"seasons":[],"episodes":{"1":[{"id":"201","season":1,"episode_num":1}]}})";
            res.set_content(body, "application/json");
        });
        m_server.start();
    }

    // Each test opens a data store named after its test function under the same directory, so
    // marks saved by one test are not read by another. The core store is initialised first, and
    // the repository is built only once both stores are ready.
    void init()
    {
        AppValues &values = AppValues::instance();
        values.localDataPath = m_dir.filePath(QStringLiteral("localData"));
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage(QString::fromLatin1(QTest::currentTestFunction()))));
        auto repository =
            std::make_shared<ContentRepository>(m_storage, std::make_shared<UtilRepository>(m_storage),
                                                std::make_shared<Settings>(m_storage), &AppValues::instance());
        auto history = std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(m_storage));
        m_content =
            std::make_unique<ContentBloc>(std::make_shared<RepositoryContentSource>(repository), history, m_storage);
        // The episode controller is given a raw pointer to the content controller, which is why
        // cleanup releases it first.
        m_episods = std::make_unique<EpisodsBloc>(m_content.get(), history, m_storage, &AppValues::instance());
    }
    // Release order matters: the episode controller goes before the content controller it points
    // at, and storage is flushed only after both are gone.
    void cleanup()
    {
        m_episods.reset();
        m_content.reset();
        m_storage->flush();
    }

    void m3uPlaylistToFirstWatchedEpisode()
    {
        AppValues::instance().isM3uPlaylist = true;
        StateRecorder recorder(*m_content);
        m_content->loadContents(m_server.url(QStringLiteral("/list.m3u")));
        // Two states are awaited, loading and then loaded, with a ten-second limit for the
        // download and the parse.
        QVERIFY(recorder.waitForCount(2, 10000));
        QCOMPARE(recorder.last().status, ContentProcessStatus::LOADED);
        QCOMPARE(ids(recorder.last().channels), QStringList({"0"}));
        QCOMPARE(ids(recorder.last().movies), QStringList({"1"}));
        QCOMPARE(recorder.last().series.size(), 1);
        const auto show = recorder.last().series[0];
        QCOMPARE(show->episods.size(), 2);

        StateRecorder episods(*m_episods);
        // An empty details object is enough here because the playlist series already carries its
        // episodes.
        m_episods->loadEpisods(show, QJsonObject{});
        QVERIFY(episods.waitForCount(2));
        QCOMPARE(episods.last().episods.size(), 2);

        // The episode key is the series id, a dash and the episode id; the watched list in storage
        // must hold this same key.
        const QString episodId = show->id + QLatin1Char('-') + show->episods[0]->id;
        m_episods->watched(episodId);
        // Marking an episode watched adds two more states to the two from loading, four in all,
        // ending in WATCHED.
        QVERIFY(episods.waitForCount(4));
        QCOMPARE(episods.last().status, EpisodsProcessStatus::WATCHED);
        QVERIFY(show->episods[0]->watched);
        // The series itself became recently viewed through the content controller.
        QVERIFY(QTest::qWaitFor([&] { return show->watched; }));
        QCOMPARE(m_storage->getWatchedContents(QStringLiteral("series")), QStringList({show->id}));
        QCOMPARE(m_storage->getWatchedContents(QStringLiteral("episod")), QStringList({episodId}));
    }

    // The missing path has no route on the server, yet the controller still goes from LOADING to
    // LOADED, with empty lists rather than an error state.
    void unreachablePlaylistLoadsEmpty()
    {
        AppValues::instance().isM3uPlaylist = true;
        StateRecorder recorder(*m_content);
        m_content->loadContents(m_server.url(QStringLiteral("/missing.m3u")));
        QVERIFY(recorder.waitForCount(2, 10000));
        QCOMPARE(recorder.statuses(contentProcessStatusName), QStringList({"LOADING", "LOADED"}));
        QVERIFY(recorder.last().movies.isEmpty() && recorder.last().channels.isEmpty());
    }

    void xtreamAccountToSeriesEpisodes()
    {
        AppValues &values = AppValues::instance();
        values.isM3uPlaylist = false;
        // The provider address carries the user name and password as query parameters.
        // loadContents with no argument then loads the catalogue whose ids the checks below
        // expect.
        values.xtreamApiUrl = m_server.url(QStringLiteral("/player_api.php?username=u&password=p"));
        StateRecorder recorder(*m_content);
        m_content->loadContents();
        QVERIFY(recorder.waitForCount(2, 10000));
        const ContentState loaded = recorder.last(); // a copy: the recorder grows below
        QCOMPARE(loaded.status, ContentProcessStatus::LOADED);
        QVERIFY(ids(loaded.movieCategories).contains(QStringLiteral("1")));
        QCOMPARE(ids(loaded.movies), QStringList({"10"}));
        QCOMPARE(ids(loaded.series), QStringList({"20"}));
        QCOMPARE(ids(loaded.channels), QStringList({"30"}));

        // Liking adds two states, the last one LIKED, and the favourite is written through to the
        // channel list in storage.
        m_content->liked(ContentsType::channel, QStringLiteral("30"), true);
        QVERIFY(recorder.waitForCount(4));
        QCOMPARE(recorder.last().status, ContentProcessStatus::LIKED);
        QVERIFY(recorder.last().channels[0]->liked);
        QCOMPARE(m_storage->getFavoriteContents(QStringLiteral("channel")), QStringList({"30"}));

        // A separate repository over the same storage fetches the series details, so the episode
        // controller receives the same object the app would pass it.
        ContentRepository repository(m_storage, std::make_shared<UtilRepository>(m_storage),
                                     std::make_shared<Settings>(m_storage), &AppValues::instance());
        const QJsonObject details = QCoro::waitFor(repository.getDetails(ContentsType::series, QStringLiteral("20")));
        StateRecorder episods(*m_episods);
        m_episods->loadEpisods(loaded.series[0], details);
        QVERIFY(episods.waitForCount(2));
        QCOMPARE(episods.last().status, EpisodsProcessStatus::LOADED);
        // The season comes from the episodes map, not the empty seasons list, and takes the series
        // cover. The episode title is the series name and the number 1 joined by a dash, "Show-1".
        QCOMPARE(episods.last().seasons.size(), 1);
        QCOMPARE(episods.last().seasons[0]->cover, QStringLiteral("http://127.0.0.1/c.png"));
        QCOMPARE(episods.last().episods[0]->title, QStringLiteral("Show-1"));
    }
};

QTEST_GUILESS_MAIN(CatalogueFlowTest)
#include "CatalogueFlowTest.moc"
