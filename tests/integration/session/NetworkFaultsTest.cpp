// The program against a provider that misbehaves in every way the demo can: every kind of
// request ends (never hangs), reads no more than its ceiling, and gives the empty or offline
// result that its caller expects.
#include "SessionFixture.h"
#include "core/AppValues.h"
#include "store/Settings.h"

#include "repositories/content/ContentRepository.h"
#include "repositories/xtream/XtreamAccount.h"

namespace {

// Every endpoint the player asks, as the demo names them.
const QStringList AllEndpoints{"authenticate",
                               "playlists",
                               "parent-control",
                               "login",
                               "get_vod_categories",
                               "get_series_categories",
                               "get_live_categories",
                               "get_vod_streams",
                               "get_series",
                               "get_live_streams",
                               "get_simple_data_table",
                               "get_vod_info",
                               "get_series_info",
                               "credits",
                               "movie_credits",
                               "m3u",
                               "get.php"};

const QList<QLatin1StringView> CacheKeys{
    StorageKeys::savedMovieCategories, StorageKeys::savedSeriesCategories, StorageKeys::savedChannelCategories,
    StorageKeys::savedMovies,          StorageKeys::savedSeries,           StorageKeys::savedChannels,
    StorageKeys::savedM3uData};

void setFault(DemoServer &server, const QString &kind)
{
    for (const QString &endpoint : AllEndpoints)
        QVERIFY(server.faults().add(endpoint + u'=' + kind));
}

// Points the catalogue at the demo's Xtream account and TMDB stand-in.
void useDemoAccount(const DemoPeer &demo)
{
    AppValues &values = AppValues::instance();
    values.xtreamApiUrl = demo.server->baseUrl() + QStringLiteral("/player_api.php?username=demo&password=demo");
    values.tmdbApiUrl = demo.server->baseUrl() + QStringLiteral("/tmdb/3/");
    values.tmdbKey = QStringLiteral("k");
}

} // namespace

class NetworkFaultsTest final : public QObject {
    Q_OBJECT

    // Every catalogue request at once; each must end with its empty result and store nothing.
    static void catalogueEndsEmpty(const std::shared_ptr<StorageRepository> &storage, const DemoPeer &demo)
    {
        useDemoAccount(demo);
        ContentRepository content(storage, nullptr, std::make_shared<Settings>(storage), &AppValues::instance());
        auto movieCategories = content.getCategories(ContentsType::movie);
        auto seriesCategories = content.getCategories(ContentsType::series);
        auto channelCategories = content.getCategories(ContentsType::channel);
        auto movies = content.getContents(ContentsType::movie);
        auto series = content.getContents(ContentsType::series);
        auto channels = content.getChannels();
        auto guide = content.getPrograms(QStringLiteral("1"));
        auto details = content.getDetails(ContentsType::movie, QStringLiteral("1"));
        auto seriesDetails = content.getDetails(ContentsType::series, QStringLiteral("1"));
        auto cast = content.getCasts(QStringLiteral("1"));
        auto playlist = content.parseM3U(demo.server->baseUrl() + QStringLiteral("/lists/tavrel.m3u"));
        auto login = XtreamAccount::login(content.network(), AppValues::instance().xtreamApiUrl);

        QVERIFY(QCoro::waitFor(std::move(movieCategories)).isEmpty());
        QVERIFY(QCoro::waitFor(std::move(seriesCategories)).isEmpty());
        QVERIFY(QCoro::waitFor(std::move(channelCategories)).isEmpty());
        QVERIFY(QCoro::waitFor(std::move(movies)).isEmpty());
        QVERIFY(QCoro::waitFor(std::move(series)).isEmpty());
        QVERIFY(QCoro::waitFor(std::move(channels)).isEmpty());
        QVERIFY(!QCoro::waitFor(std::move(guide)).programs);
        QVERIFY(QCoro::waitFor(std::move(details)).isEmpty());
        QVERIFY(QCoro::waitFor(std::move(seriesDetails)).isEmpty());
        QVERIFY(QCoro::waitFor(std::move(cast)).isEmpty());
        const auto parsed = QCoro::waitFor(std::move(playlist));
        QVERIFY(!parsed || (parsed->channels.isEmpty() && parsed->movies.isEmpty()));
        QVERIFY(!QCoro::waitFor(std::move(login)).ok);
        for (const QLatin1StringView key : CacheKeys)
            QVERIFY2(storage->getStringData(key).isEmpty(), key.data());
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void brokenAnswersOfEveryKind_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("connection dropped") << "drop";
        QTest::newRow("answer cut in half") << "truncate";
        QTest::newRow("html page with status 200") << "html";
        QTest::newRow("answer without end") << "endless";
        QTest::newRow("server error") << "error";
    }
    void brokenAnswersOfEveryKind()
    {
        QFETCH(QString, fault);
        DemoPeer demo;
        QVERIFY2(demo.started, qPrintable(demo.startError));
        Installation app(demo.apiUrl(), QStringLiteral("faults-") + fault);
        app.load(); // a healthy first start: the device is known and its answer stored
        QCOMPARE(app.context->homeCount, 1);
        QVERIFY(QCoro::waitFor(app.storage->initDataStroage(QStringLiteral("faults"))));

        setFault(*demo.server, fault);

        // Editing and the PIN upload answer false; a PIN upload whose request completed counts
        // as sent, whatever came back.
        QVERIFY(!QCoro::waitFor(app.repository->editPlaylist(app.context, QString(), QStringLiteral("Mine"),
                                                             QStringLiteral("http://127.0.0.1:1/x.m3u"),
                                                             QStringLiteral("general"))));
        QCOMPARE(QCoro::waitFor(app.repository->updatePin(QStringLiteral("1234"))), fault == QLatin1String("html"));

        catalogueEndsEmpty(app.storage, demo);

        // The next start takes the offline road from the stored copy to the home screen; the
        // account's login fails too, so its playlist is taken for M3U.
        PlaylistRepository second(app.storage, std::make_shared<UtilRepository>(app.storage),
                                  std::make_shared<DataEncodeRepository>(), std::make_shared<Settings>(app.storage));
        second.setDelaysForTesting(app.repository->delays());
        auto context = std::make_shared<RecordingContext>(&second);
        QCoro::waitFor(second.load(context));
        QCOMPARE(context->homeCount, 1);
        QCOMPARE(context->loadedUrls.size(), 1);
        QVERIFY(!context->loadedUrls.first().isEmpty());
        QCOMPARE(context->noConnectCount, 0);

        // Without a stored copy: three attempts, then the no-connection view.
        Installation fresh(demo.apiUrl(), QStringLiteral("faults-fresh-") + fault);
        fresh.load();
        QCOMPARE(fresh.context->noConnectCount, 1);
        QCOMPARE(fresh.context->homeCount, 0);
    }

    void silentServiceEndsEveryRequest()
    {
        DemoPeer demo;
        QVERIFY2(demo.started, qPrintable(demo.startError));
        Installation app(demo.apiUrl(), QStringLiteral("silent"));
        app.load();
        QCOMPARE(app.context->homeCount, 1);
        QVERIFY(QCoro::waitFor(app.storage->initDataStroage(QStringLiteral("silent"))));
        // Takes every request and never answers it.
        setFault(*demo.server, QStringLiteral("delay:600000"));

        QElapsedTimer clock;
        clock.start();
        auto pin = app.repository->updatePin(QStringLiteral("1234"));
        auto edit = app.repository->editPlaylist(app.context, QString(), QStringLiteral("Mine"),
                                                 QStringLiteral("http://127.0.0.1:1/x.m3u"), QStringLiteral("general"));
        catalogueEndsEmpty(app.storage, demo);
        QVERIFY(!QCoro::waitFor(std::move(pin)));
        QVERIFY(!QCoro::waitFor(std::move(edit)));
        qInfo("every request ended after %lld ms", clock.elapsed());

        // With the stored copy the start goes on offline; without one it ends in the
        // no-connection view after its three attempts.
        PlaylistRepository second(app.storage, std::make_shared<UtilRepository>(app.storage),
                                  std::make_shared<DataEncodeRepository>(), std::make_shared<Settings>(app.storage));
        second.setDelaysForTesting(app.repository->delays());
        auto context = std::make_shared<RecordingContext>(&second);
        clock.restart();
        QCoro::waitFor(second.load(context));
        QCOMPARE(context->homeCount, 1);
        QCOMPARE(context->loadedUrls.size(), 1);
        qInfo("offline start reached the home screen after %lld ms (home wait shortened to %lld ms)", clock.elapsed(),
              qint64(app.repository->delays().beforeHome.count()));

        Installation fresh(demo.apiUrl(), QStringLiteral("silent-fresh"));
        clock.restart();
        fresh.load();
        QCOMPARE(fresh.context->noConnectCount, 1);
        QCOMPARE(fresh.context->homeCount, 0);
        qInfo("no-connection view after %lld ms", clock.elapsed());
    }
};

QTEST_GUILESS_MAIN(NetworkFaultsTest)
#include "NetworkFaultsTest.moc"
