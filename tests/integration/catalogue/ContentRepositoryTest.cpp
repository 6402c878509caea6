/*
 * Drives the catalogue repository against a loopback provider whose answers each test sets up,
 * then checks the lists returned, what was stored and how many requests reached the server.
 * Provider keys every request by its action parameter, or by its path when there is none, so tests
 * can both program answers and count hits per list. Each test gets a new provider and a new data
 * directory in init. Cleanup tears down the repository before the provider and storage, then
 * closes every store. The caching tests move the saved update date back with setUpdateDate and
 * watch whether the hit counts grow.
 */
#include "repositories/content/ContentRepository.h"
#include "core/AppValues.h"
#include "repositories/net/HttpFetch.h"
#include "repositories/xtream/XtreamAccount.h"
#include "store/BoxStore.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <map>
#include <mutex>

namespace {

// The second category id is a number rather than text; both come out as the ids "1" and "2".
const char *const MovieCategories =
    R"([{"category_id":"1","category_name":"Action"},{"category_id":2,"category_name":"Drama"}])";
// Ids arrive once as a number and once as text. The tests expect "101" and "102" either way, and
// the raw text is what gets stored.
const char *const Movies = R"([{"stream_id":101,"name":"One","category_id":"1","rating_5based":4.5},
                               {"stream_id":"102","name":"Two","category_id":"2","stream_type":"movie"}])";
const char *const Series = R"([{"series_id":7,"name":"Show","cover":"c","last_modified":"1700000000"}])";
const char *const Channels = R"([{"stream_id":5,"name":"News","stream_type":"live","tv_archive":1}])";

// A provider whose answers each test programs; counts every request by action.
class Provider final {
public:
    // One catch-all route serves every path, and unknown keys answer 404 but are still counted.
    // The mutex is held because the handler runs on the server's threads while the test thread
    // reads the counters.
    Provider()
    {
        m_server.server().Get(R"(/.*)", [this](const httplib::Request &request, httplib::Response &response) {
            const std::string key = request.has_param("action") ? request.get_param_value("action") : request.path;
            std::lock_guard guard(m_mutex);
            ++m_hits[key];
            m_lastTarget = request.target;
            const auto it = m_answers.find(key);
            if (it == m_answers.end()) {
                response.status = 404;
                return;
            }
            response.status = it->second.status;
            response.set_content(it->second.body, it->second.type);
        });
        m_server.start();
    }
    // A later call for the same key replaces the earlier answer, which lets a test change what the
    // provider sends partway through.
    void answer(const std::string &key, std::string body, const std::string &type = "application/json",
                int status = 200)
    {
        std::lock_guard guard(m_mutex);
        m_answers[key] = {std::move(body), type, status};
    }
    // Reading through operator[] inserts a zero for a key never seen, which leaves totalHits
    // unchanged.
    int hits(const std::string &key)
    {
        std::lock_guard guard(m_mutex);
        return m_hits[key];
    }
    int totalHits()
    {
        std::lock_guard guard(m_mutex);
        int total = 0;
        for (const auto &[key, count] : m_hits)
            total += count;
        return total;
    }
    // The target is the path with its query string as received; tests use it to check which
    // parameters were sent and how they were escaped.
    std::string lastTarget()
    {
        std::lock_guard guard(m_mutex);
        return m_lastTarget;
    }
    QString url(const QString &path = {}) const { return m_server.url(path); }

private:
    struct Answer {
        std::string body;
        std::string type;
        int status = 200;
    };
    LoopbackServer m_server;
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::map<std::string, int> m_hits;
    std::string m_lastTarget;
};

QStringList ids(const auto &list)
{
    QStringList out;
    for (const auto &record : list)
        out.append(record->id);
    return out;
}

} // namespace

// m_playlist numbers the data directory, so every test starts from empty storage.
class ContentRepositoryTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Provider> m_provider;
    std::shared_ptr<StorageRepository> m_storage;
    std::unique_ptr<ContentRepository> m_content;
    int m_playlist = 0;

    // Answers the three category lists and the three content lists. Nothing else is routed, so any
    // other request gets 404.
    void fullCatalogue()
    {
        m_provider->answer("get_vod_categories", MovieCategories);
        m_provider->answer("get_series_categories", R"([{"category_id":"9","category_name":"Crime"}])");
        m_provider->answer("get_live_categories", R"([{"category_id":"4","category_name":"News"}])");
        m_provider->answer("get_vod_streams", Movies);
        m_provider->answer("get_series", Series);
        m_provider->answer("get_live_streams", Channels);
    }

    // Each call is awaited before the next starts, so the six requests of a cold load happen one
    // at a time in this order.
    CatalogueLists loadAll()
    {
        CatalogueLists l;
        l.movieCategories = QCoro::waitFor(m_content->getCategories(ContentsType::movie));
        l.seriesCategories = QCoro::waitFor(m_content->getCategories(ContentsType::series));
        l.channelCategories = QCoro::waitFor(m_content->getCategories(ContentsType::channel));
        l.movies = QCoro::waitFor(m_content->getContents(ContentsType::movie));
        l.series = QCoro::waitFor(m_content->getContents(ContentsType::series));
        l.channels = QCoro::waitFor(m_content->getChannels());
        return l;
    }
    // The date is saved to the hour. An age of 47 hours therefore stays inside a two-day period,
    // while 48 hours reaches its end.
    void setUpdateDate(qint64 hoursAgo)
    {
        m_storage->saveCoreData(StorageKeys::savedContentUpdateDate,
                                QDateTime::currentDateTime().addSecs(-hoursAgo * 3600).toString("yyyy-MM-dd HH"));
    }

private slots:
    // The account points at the new provider and the cast lookups at its /3/ path with a fixed
    // key. The server time offset starts at zero, so guide times depend only on what the test
    // itself sets up.
    void init()
    {
        AppValues &values = AppValues::instance();
        values.localDataPath = m_dir.filePath(QString::number(++m_playlist));
        m_provider = std::make_unique<Provider>();
        values.xtreamApiUrl = m_provider->url("/player_api.php?username=u&password=p");
        values.tmdbApiUrl = m_provider->url("/3/");
        values.tmdbImageUrl = "http://img.test/t/p/";
        values.tmdbKey = "k3y";
        values.serverTimeOffset = 0;
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage("p")));
        m_content = std::make_unique<ContentRepository>(m_storage, nullptr, std::make_shared<Settings>(m_storage),
                                                        &AppValues::instance());
    }
    // The repository is released before the provider and storage, and every store is closed last
    // so that the next init opens its own.
    void cleanup()
    {
        m_content.reset();
        m_provider.reset();
        m_storage.reset();
        BoxStore::closeAll();
    }

    // A cold load asks each of the six actions once, puts fixed entries before the provider's
    // categories, and stores every answer as the raw body received.
    void firstStartStoresAllSixThenUsesTheCache()
    {
        fullCatalogue();
        const CatalogueLists first = loadAll();
        QCOMPARE(ids(first.movieCategories), QStringList({"continue-watching", "all", "favorites", "1", "2"}));
        QCOMPARE(first.movieCategories.first()->title, "Resume to Watch");
        QCOMPARE(ids(first.seriesCategories), QStringList({"recent", "all", "favorites", "9"}));
        QCOMPARE(first.channelCategories.first()->title, "Recently Viewed");
        QCOMPARE(ids(first.movies), QStringList({"101", "102"}));
        QCOMPARE(ids(first.series), QStringList({"7"}));
        QCOMPARE(ids(first.channels), QStringList({"5"}));
        QCOMPARE(m_provider->totalHits(), 6);
        QVERIFY(!m_storage->getCoreData(StorageKeys::savedContentUpdateDate).isEmpty());
        for (const QLatin1StringView key : {StorageKeys::savedMovieCategories, StorageKeys::savedSeriesCategories,
                                            StorageKeys::savedChannelCategories, StorageKeys::savedMovies,
                                            StorageKeys::savedSeries, StorageKeys::savedChannels})
            QVERIFY2(!m_storage->getStringData(key).isEmpty(), key.data());
        QCOMPARE(m_storage->getStringData(StorageKeys::savedMovies).toUtf8(), QByteArray(Movies));

        // A later start within the period asks nothing and shows the latest marks.
        m_storage->saveStringData(StorageKeys::favoriteMovies, "102");
        m_storage->saveStringData(StorageKeys::watchedChannels, "5");
        m_storage->saveStringData(StorageKeys::continueWatchMovies, "101-0.40,101-0.90");
        const CatalogueLists second = loadAll();
        QCOMPARE(m_provider->totalHits(), 6);
        QCOMPARE(ids(second.movies), QStringList({"101", "102"}));
        QVERIFY(second.movies[1]->liked && !second.movies[0]->liked);
        QCOMPARE(second.movies[0]->progress, 0.40);
        QVERIFY(second.channels[0]->watched);
        QCOMPARE(second.movieCategories.size(), 5);
    }

    // A period of "2" is read as days here: 47 hours later the cached movie list is still used,
    // and 48 hours later it is fetched again.
    void periodDecidesWhenToAskAgain()
    {
        fullCatalogue();
        loadAll();
        m_storage->saveCoreData(StorageKeys::contentUpdatePeriod, "2"); // every two days
        setUpdateDate(47);
        QCoro::waitFor(m_content->getContents(ContentsType::movie));
        QCOMPARE(m_provider->hits("get_vod_streams"), 1);
        setUpdateDate(48);
        QCOMPARE(QCoro::waitFor(m_content->getContents(ContentsType::movie)).size(), 2);
        QCOMPARE(m_provider->hits("get_vod_streams"), 2);
        // The expired read renewed the shared date, and the period ran out for every list of the
        // catalogue: the other five are asked once more too, in whatever order they come.
        const CatalogueLists refreshed = loadAll();
        for (const char *action : {"get_vod_categories", "get_series_categories", "get_live_categories",
                                   "get_vod_streams", "get_series", "get_live_streams"})
            QVERIFY2(m_provider->hits(action) == 2, action);
        QCOMPARE(ids(refreshed.series), QStringList({"7"}));
        // Then the cache serves again until the renewed period runs out.
        loadAll();
        // Twelve requests in all: six from the first load, six from the refresh, and none from the
        // last load.
        QCOMPARE(m_provider->totalHits(), 12);
    }

    // No period is saved in this test, and 30 hours already counts as expired. All six lists are
    // asked again, and the newer series and channel replace the cached ones, both in the results
    // and in storage.
    void expiredPeriodRefreshesEveryListOfTheLoad()
    {
        fullCatalogue();
        loadAll();
        setUpdateDate(30);
        // A newer catalogue on the server: every list of the next load must come from it.
        m_provider->answer("get_series", R"([{"series_id":8,"name":"Newer","category_id":"9"}])");
        m_provider->answer("get_live_streams", R"([{"stream_id":6,"name":"Newer","category_id":"4"}])");
        const CatalogueLists next = loadAll();
        QCOMPARE(m_provider->totalHits(), 12);
        QCOMPARE(ids(next.series), QStringList({"8"}));
        QCOMPARE(ids(next.channels), QStringList({"6"}));
        QCOMPARE(m_storage->getStringData(StorageKeys::savedSeries).toUtf8(),
                 QByteArray(R"([{"series_id":8,"name":"Newer","category_id":"9"}])"));
    }

    // Empty arrays come back as empty lists but are not stored, so the next movie request goes to
    // the server again and the hit count reaches two.
    void emptyAnswersAreNotStored()
    {
        m_provider->answer("get_vod_categories", "[]");
        m_provider->answer("get_vod_streams", "[]");
        QVERIFY(QCoro::waitFor(m_content->getCategories(ContentsType::movie)).isEmpty());
        QVERIFY(QCoro::waitFor(m_content->getContents(ContentsType::movie)).isEmpty());
        QVERIFY(m_storage->getStringData(StorageKeys::savedMovieCategories).isEmpty());
        QCoro::waitFor(m_content->getContents(ContentsType::movie));
        QCOMPARE(m_provider->hits("get_vod_streams"), 2);
    }

    // The body is read as JSON whatever content type the server declares.
    void textBodiesAreDecodedToo()
    {
        m_provider->answer("get_vod_streams", Movies, "text/plain");
        m_provider->answer("get_live_streams", Channels, "text/html; charset=UTF-8");
        QCOMPARE(QCoro::waitFor(m_content->getContents(ContentsType::movie)).size(), 2);
        QCOMPARE(QCoro::waitFor(m_content->getChannels()).size(), 1);
    }

    // An answer many times the network's read step arrives whole, in order, and is stored as sent.
    void largeAnswerArrivesWhole()
    {
        // 100000 records push the body over five mebibytes (5 << 20 = 5,242,880 bytes), as the
        // check below confirms.
        constexpr int Count = 100000;
        std::string movies = "[";
        for (int i = 0; i < Count; ++i) {
            if (i > 0)
                movies += ',';
            movies += "{\"stream_id\":" + std::to_string(i) + ",\"name\":\"Movie " + std::to_string(i) +
                      "\",\"category_id\":\"1\"}";
        }
        movies += ']';
        QVERIFY(movies.size() > size_t(5) << 20);
        fullCatalogue();
        // Not a text type, so the server sends it as it is rather than compressed.
        m_provider->answer("get_vod_streams", movies, "application/octet-stream");
        const ContentList list = QCoro::waitFor(m_content->getContents(ContentsType::movie));
        QCOMPARE(list.size(), Count);
        QCOMPARE(list.first()->id, QStringLiteral("0"));
        QCOMPARE(list.last()->title, QStringLiteral("Movie %1").arg(Count - 1));
        // The stored bytes must equal what was sent, so the chunks must be joined in order with
        // nothing lost.
        QCOMPARE(m_storage->getStringBytes(StorageKeys::savedMovies), QByteArray::fromStdString(movies));
    }

    // Each row breaks the answer a different way: markup, a cut-off body, a 500 status, an object
    // where a list belongs, and one record with an array in a text field.
    void misbehavingServersGiveEmptyLists_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("html error page") << QByteArray("<html><h1>Access denied</h1></html>") << 200;
        QTest::newRow("truncated json") << QByteArray(Movies).left(60) << 200;
        QTest::newRow("server error") << QByteArray(Movies) << 500;
        QTest::newRow("object for array") << QByteArray(R"({"user_info":{"auth":0}})") << 200;
        QTest::newRow("field of wrong type")
            << QByteArray(R"([{"stream_id":1,"name":"A","stream_icon":["x"]}])") << 200;
    }
    // The same broken answer serves movies, movie categories and channels. Every list comes back
    // empty, and neither content list is stored.
    void misbehavingServersGiveEmptyLists()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        for (const char *action : {"get_vod_streams", "get_vod_categories", "get_live_streams"})
            m_provider->answer(action, body.toStdString(), "application/json", status);
        QVERIFY(QCoro::waitFor(m_content->getContents(ContentsType::movie)).isEmpty());
        // Category objects keep only fields that take any type, so a stray field cannot spoil them.
        if (QByteArray(QTest::currentDataTag()) != "field of wrong type")
            QVERIFY(QCoro::waitFor(m_content->getCategories(ContentsType::movie)).isEmpty());
        QVERIFY(QCoro::waitFor(m_content->getChannels()).isEmpty());
        QVERIFY(m_storage->getStringData(StorageKeys::savedMovies).isEmpty());
        QVERIFY(m_storage->getStringData(StorageKeys::savedChannels).isEmpty());
    }

    // Port 1 has no listener, so channels come back empty; program categories, channel contents
    // and saved data for files also give empty results.
    void unreachableServerAndOtherKinds()
    {
        AppValues::instance().xtreamApiUrl = "http://127.0.0.1:1/player_api.php?username=&password=";
        QVERIFY(QCoro::waitFor(m_content->getChannels()).isEmpty());
        QVERIFY(QCoro::waitFor(m_content->getCategories(ContentsType::program)).isEmpty());
        QVERIFY(QCoro::waitFor(m_content->getContents(ContentsType::channel)).isEmpty());
        QVERIFY(m_content->getSavedData(ContentsType::file, false).key.isEmpty());
    }

    // The first parse downloads and stores the playlist text, and the second is served from
    // storage, so the path is hit only once. After clearLocalContentsData the stored playlist and
    // lists are gone but the update date stays, and the next parse downloads again.
    void m3uIsDownloadedOnceAndClearedOnRequest()
    {
        const std::string playlist = "#EXTM3U\n#EXTINF:-1 tvg-name=\"News\" group-title=\"TV\",News\n"
                                     "http://h/live/1.ts\n";
        m_provider->answer("/list.m3u", playlist, "audio/x-mpegurl");
        const auto first = QCoro::waitFor(m_content->parseM3U(m_provider->url("/list.m3u")));
        QVERIFY(first);
        QCOMPARE(ids(first->channels), QStringList({"0"}));
        QCOMPARE(first->channelCategories.first()->title, "Recently Viewed Channels");
        QCOMPARE(m_storage->getStringData(StorageKeys::savedM3uData).toStdString(), playlist);
        QVERIFY(QCoro::waitFor(m_content->parseM3U(m_provider->url("/list.m3u"))));
        QCOMPARE(m_provider->hits("/list.m3u"), 1);

        fullCatalogue();
        loadAll();
        const QString date = m_storage->getCoreData(StorageKeys::savedContentUpdateDate);
        m_content->clearLocalContentsData();
        for (const QLatin1StringView key : {StorageKeys::savedM3uData, StorageKeys::savedMovies,
                                            StorageKeys::savedMovieCategories, StorageKeys::savedChannels})
            QVERIFY(m_storage->getStringData(key).isEmpty());
        QCOMPARE(m_storage->getCoreData(StorageKeys::savedContentUpdateDate), date);
        QVERIFY(QCoro::waitFor(m_content->parseM3U(m_provider->url("/list.m3u"))));
        QCOMPARE(m_provider->hits("/list.m3u"), 2);
    }

    // A 404 gives no value at all. An empty body gives a value with no channels, and nothing is
    // stored.
    void m3uFailuresGiveTheEmptyMap()
    {
        QVERIFY(!QCoro::waitFor(m_content->parseM3U(m_provider->url("/missing.m3u"))));
        m_provider->answer("/empty.m3u", "", "text/plain");
        const auto empty = QCoro::waitFor(m_content->parseM3U(m_provider->url("/empty.m3u")));
        QVERIFY(empty && empty->channels.isEmpty());
        QVERIFY(m_storage->getStringData(StorageKeys::savedM3uData).isEmpty());
    }

    // Every row is something other than an http or https address with a host: local files, network
    // shares, other schemes, and a URL whose host is empty.
    void playlistUrlsMustBeOnTheWeb_data()
    {
        QTest::addColumn<QString>("url");
        const QString local = m_dir.filePath("local.m3u");
        QTest::newRow("file url") << QUrl::fromLocalFile(local).toString();
        QTest::newRow("local path") << local;
        QTest::newRow("system file") << "/etc/hostname";
        QTest::newRow("share") << "\\\\host\\share\\x.m3u";
        QTest::newRow("share as url") << "file://host/share/x.m3u";
        QTest::newRow("ftp") << "ftp://127.0.0.1/list.m3u";
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("no host") << "http:///list.m3u";
    }
    // The file is written first, so a refusal can only come from the address check and not from a
    // missing file. parseM3UFile then reads the same file and succeeds, and isWebUrl accepts https
    // as well as a scheme written in capitals.
    void playlistUrlsMustBeOnTheWeb()
    {
        QFETCH(QString, url);
        // A playlist that would parse if it were read.
        QFile file(m_dir.filePath("local.m3u"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n#EXTINF:-1 tvg-name=\"Local\" group-title=\"TV\",Local\nhttp://h/live/1.ts\n");
        file.close();
        QVERIFY(!QCoro::waitFor(m_content->parseM3U(url)));
        QVERIFY(m_storage->getStringData(StorageKeys::savedM3uData).isEmpty());
        // The user's own file, chosen on purpose, is still read.
        const auto own = QCoro::waitFor(m_content->parseM3UFile(file.fileName()));
        QVERIFY(own);
        QCOMPARE(ids(own->channels), QStringList({"0"}));
        QVERIFY(HttpFetch::isWebUrl(QUrl("https://provider.example/list.m3u")));
        QVERIFY(HttpFetch::isWebUrl(QUrl("HTTP://provider.example/list.m3u")));
    }

    // An HTML page sent with status 200 yields no channels and is not stored. The real playlist
    // that follows is therefore downloaded, making two hits, and stored byte for byte, including
    // the leading bytes before #EXTM3U.
    void onlyPlaylistsAreStored()
    {
        // A captive portal or an error page sent with status 200.
        m_provider->answer("/list.m3u", "<!DOCTYPE html><html><body>Log in to the network</body></html>", "text/html");
        const auto portal = QCoro::waitFor(m_content->parseM3U(m_provider->url("/list.m3u")));
        QVERIFY(!portal || portal->channels.isEmpty());
        QVERIFY(m_storage->getStringData(StorageKeys::savedM3uData).isEmpty());
        // Once the real playlist comes, it is downloaded and kept.
        const std::string playlist = "\xEF\xBB\xBF#EXTM3U\n#EXTINF:-1 tvg-name=\"News\" group-title=\"TV\",News\n"
                                     "http://h/live/1.ts\n";
        m_provider->answer("/list.m3u", playlist, "audio/x-mpegurl");
        const auto real = QCoro::waitFor(m_content->parseM3U(m_provider->url("/list.m3u")));
        QVERIFY(real);
        QCOMPARE(ids(real->channels), QStringList({"0"}));
        QCOMPARE(m_storage->getStringBytes(StorageKeys::savedM3uData).toStdString(), playlist);
        QCOMPARE(m_provider->hits("/list.m3u"), 2);
    }

    // The server keeps writing the same block for as long as the client reads. parseM3U must give
    // up, return no value and store nothing.
    void streamGivenAsPlaylistIsNotRead()
    {
        // A playlist URL that is a live channel: bytes without end.
        std::atomic<qint64> sent{0};
        LoopbackServer stream;
        stream.server().Get("/live.ts", [&sent](const httplib::Request &, httplib::Response &response) {
            response.set_chunked_content_provider("video/mp2t", [&sent](size_t, httplib::DataSink &sink) {
                static const std::string packets(188 * 64, '\x47');
                if (!sink.is_writable() || !sink.write(packets.data(), packets.size()))
                    return false;
                sent += qint64(packets.size());
                return true;
            });
        });
        stream.start();
        QVERIFY(!QCoro::waitFor(m_content->parseM3U(stream.url("/live.ts"))));
        QVERIFY(m_storage->getStringData(StorageKeys::savedM3uData).isEmpty());
        // The client stopped after the first bytes instead of reading on.
        const qint64 atReturn = sent.load();
        QTest::qWait(300);
        QVERIFY2(sent.load() - atReturn < qint64(64) << 20, qPrintable(QString::number(sent.load())));
    }

    // The login answer puts the server's clock text one hour ahead of its Unix time. A program
    // listed as starting at 13:00 on that clock must come out as elevenUtc + 3600, one hour
    // earlier than its text, and its 14:30 end must come 5400 seconds after that. The
    // start_timestamp of "0" is not used, and these values hold only if the difference seen at
    // login is applied to guide times.
    void guideTimesAreTrueUnixTimes()
    {
        // The server's clock text says 12:00 while its Unix time is 11:00 UTC.
        const qint64 elevenUtc = QDateTime(QDate(2024, 3, 1), QTime(11, 0), Qt::UTC).toSecsSinceEpoch();
        m_provider->answer("/player_api.php", R"({"user_info":{"auth":1,"exp_date":"1767225600"},
            "server_info":{"time_now":"2024-03-01 12:00:00","timestamp_now":)" +
                                                  std::to_string(elevenUtc) + "}}");
        // Every path other than /player_api.php gets 404 here, so a successful login can only come
        // from that answer; an expiry sent as text comes back unchanged.
        const XtreamAccount::LoginResult login = QCoro::waitFor(
            XtreamAccount::checkIsXtreme(m_content->network(), m_provider->url("/get.php?username=u&password=p")));
        QVERIFY(login.ok);
        QCOMPARE(login.expireAt.value_or(""), "1767225600");
        m_provider->answer("get_simple_data_table", R"({"epg_listings":[{"id":"1","title":"VGl0bGU=","description":"",
            "start":"2024-03-01 13:00:00","end":"2024-03-01 14:30:00","start_timestamp":"0","has_archive":1,"channel_id":"x"}]})");
        const ProgramTable table = QCoro::waitFor(m_content->getPrograms("5"));
        QVERIFY(table.programs);
        QCOMPARE(table.programs->first()->startTimestamp, QString::number(elevenUtc + 3600));
        QCOMPARE(table.programs->first()->stopTimestamp, QString::number(elevenUtc + 3600 + 5400));
        QVERIFY(table.programs->first()->hasArchive);
        QVERIFY(!table.currentProgram); // 2024 is long past
        // The channel id is sent to the provider as stream_id.
        QVERIFY(m_provider->lastTarget().find("stream_id=5") != std::string::npos);
    }

    // programsFromAnswer is given now and a zero offset. A program that ends exactly at now, or
    // starts exactly at now, is not current. Of the two programs that span now, the first in the
    // list is chosen, even though the second is shorter.
    void currentProgramIsStrictlyOnTheAir()
    {
        const QString pattern = "yyyy-MM-dd HH:mm:ss";
        const QDateTime base = QDateTime::currentDateTime();
        const qint64 now = base.toSecsSinceEpoch();
        const auto at = [&](qint64 seconds) { return base.addSecs(seconds).toString(pattern); };
        const auto program = [&](const char *id, qint64 from, qint64 to) {
            return QStringLiteral(R"({"id":"%1","title":"","description":"","start":"%2","end":"%3"})")
                .arg(id, at(from), at(to));
        };
        const QByteArray answer = QStringLiteral(R"({"epg_listings":[%1,%2,%3,%4]})")
                                      .arg(program("ended-now", -60, 0), program("starts-now", 0, 60),
                                           program("first", -30, 30), program("second", -10, 10))
                                      .toUtf8();
        const ProgramTable table = ContentRepository::programsFromAnswer(answer, now, 0);
        QCOMPARE(table.programs->size(), 4);
        QVERIFY(table.currentProgram);
        QCOMPARE(table.currentProgram->id, "first");
        // When a current program exists, toJson writes both keys.
        QCOMPARE(table.toJson().keys(), QStringList({"current_program", "programs"}));
    }

    // Each row holds a listing that is missing, null or not an array, an entry with an unreadable
    // start time or a non-text description, or an answer that is an array.
    void guideFailures_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no listing") << QByteArray(R"({"other":1})");
        QTest::newRow("null listing") << QByteArray(R"({"epg_listings":null})");
        QTest::newRow("listing not array") << QByteArray(R"({"epg_listings":{"a":1}})");
        QTest::newRow("bad start") << QByteArray(
            R"({"epg_listings":[{"id":1,"title":"","description":"","start":"x","end":"2024-01-01 00:00:00"}]})");
        QTest::newRow("description not text") << QByteArray(
            R"({"epg_listings":[{"id":1,"description":5,"start":"2024-01-01 00:00:00","end":"2024-01-01 01:00:00"}]})");
        QTest::newRow("array answer") << QByteArray("[]");
    }
    // One bad entry spoils the whole table: there are no programs and no current program, and
    // toJson gives an empty object.
    void guideFailures()
    {
        QFETCH(QByteArray, answer);
        const ProgramTable table = ContentRepository::programsFromAnswer(answer, 0, 0);
        QVERIFY(!table.programs && !table.currentProgram);
        QVERIFY(table.toJson().isEmpty());
    }

    // The details call returns the answer object unchanged, and for movies the id is sent as
    // vod_id.
    void detailsAreTheAnswerObject()
    {
        m_provider->answer("get_vod_info", R"({"info":{"plot":"p","cover_big":"c"},"movie_data":{"stream_id":3}})");
        const QJsonObject details = QCoro::waitFor(m_content->getDetails(ContentsType::movie, "3"));
        QCOMPARE(details.value("info").toObject().value("plot").toString(), "p");
        QVERIFY(m_provider->lastTarget().find("action=get_vod_info&vod_id=3") != std::string::npos);
        // When the series details come back as an array, the call gives an empty object.
        m_provider->answer("get_series_info", "[1,2]");
        QVERIFY(QCoro::waitFor(m_content->getDetails(ContentsType::series, "a&b")).isEmpty());
        // An id cannot add parameters of its own to the request.
        QVERIFY(m_provider->lastTarget().find("series_id=a%26b") != std::string::npos);
    }

    // An image address is the image base, the fixed size segment and the profile path; with no
    // profile_path, only the base and the segment remain. The request carries the key and the
    // language as query parameters.
    void castLookups()
    {
        m_provider->answer("/3/movie/603/credits",
                           R"({"id":603,"cast":[{"id":6384,"name":"Keanu","profile_path":"/k.jpg",
            "popularity":30.5},{"id":2975,"name":"Laurence"}]})");
        const auto cast = QCoro::waitFor(m_content->getCasts("603"));
        QCOMPARE(cast.size(), 2);
        QCOMPARE(cast[0]->profileImage, "http://img.test/t/p/w220_and_h330_face/k.jpg");
        QCOMPARE(cast[1]->profileImage, "http://img.test/t/p/w220_and_h330_face");
        QCOMPARE(QString::fromStdString(m_provider->lastTarget()), "/3/movie/603/credits?api_key=k3y&language=en-US");

        m_provider->answer("/3/person/6384/movie_credits", R"({"cast":[{"id":603,"title":"M","poster_path":"/m.jpg",
            "vote_average":8.2,"release_date":"1999-03-30","overview":"o"}]})");
        const auto movies = QCoro::waitFor(m_content->getMoviesOfCast("6384"));
        QCOMPARE(movies.size(), 1);
        QCOMPARE(movies[0]->voteAverage, "8.2");
        QCOMPARE(movies[0]->posterImage, "http://img.test/t/p/w220_and_h330_face/m.jpg");

        // A 404 error body, an answer with no cast list, and a cast member whose name is a number
        // each give an empty list.
        m_provider->answer("/3/movie/1/credits", R"({"status_code":34,"status_message":"not found"})",
                           "application/json", 404);
        QVERIFY(QCoro::waitFor(m_content->getCasts("1")).isEmpty());
        m_provider->answer("/3/movie/2/credits", R"({"status_code":7})");
        QVERIFY(QCoro::waitFor(m_content->getCasts("2")).isEmpty());
        m_provider->answer("/3/movie/4/credits", R"({"cast":[{"id":1,"name":5}]})");
        QVERIFY(QCoro::waitFor(m_content->getCasts("4")).isEmpty());
    }

    // Each row lacks something the login needs: server info, a user object, a clock text that
    // parses, an expiry that is text, a number or null, or JSON at all.
    void loginRefusesIncompleteAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no server_info") << QByteArray(R"({"user_info":{"auth":0}})");
        QTest::newRow("null user_info") << QByteArray(R"({"user_info":null,"server_info":{}})");
        QTest::newRow("bad clock") << QByteArray(
            R"({"user_info":{},"server_info":{"time_now":"noon","timestamp_now":1}})");
        QTest::newRow("expiry an object") << QByteArray(
            R"({"user_info":{"exp_date":{}},"server_info":{"time_now":"2024-01-01 00:00:00","timestamp_now":"1704067200"}})");
        QTest::newRow("html") << QByteArray("<html></html>");
    }
    void loginRefusesIncompleteAnswers()
    {
        QFETCH(QByteArray, answer);
        m_provider->answer("/player_api.php", answer.toStdString());
        QVERIFY(!QCoro::waitFor(
                     XtreamAccount::login(m_content->network(), m_provider->url("/player_api.php?username=&password=")))
                     .ok);
    }

    void loginTakesTheExpiryAsTextOrNumber_data()
    {
        QTest::addColumn<QByteArray>("expiry");
        QTest::addColumn<QString>("expected"); // "-" for no expiry
        QTest::newRow("text") << QByteArray(R"("1767225600")") << "1767225600";
        QTest::newRow("number") << QByteArray("1767225600") << "1767225600";
        QTest::newRow("null") << QByteArray("null") << "-";
    }
    void loginTakesTheExpiryAsTextOrNumber()
    {
        QFETCH(QByteArray, expiry);
        QFETCH(QString, expected);
        // The expiry is spliced in raw, so the text row sends a JSON string and the number row a
        // JSON number; both must give the same string.
        m_provider->answer("/player_api.php", (R"({"user_info":{"auth":1,"exp_date":)" + expiry +
                                               R"(},"server_info":{"time_now":"2024-01-01 00:00:00",)"
                                               R"("timestamp_now":1704067200}})")
                                                  .toStdString());
        const XtreamAccount::LoginResult login = QCoro::waitFor(
            XtreamAccount::login(m_content->network(), m_provider->url("/player_api.php?username=&password=")));
        QVERIFY(login.ok);
        QCOMPARE(login.expireAt.value_or("-"), expected);
    }
};

QTEST_GUILESS_MAIN(ContentRepositoryTest)
#include "ContentRepositoryTest.moc"
