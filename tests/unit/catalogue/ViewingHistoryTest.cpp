/*
 * Checks how ViewingHistory records watched, liked and resume-point lists in a StorageRepository,
 * and how XtreamAccount turns playlist URLs into a server and API address. Each test builds a
 * ViewingHistory over the shared storage and runs its coroutines to completion with
 * QCoro::waitFor. It then reads either the raw stored text or the parsed lists back from the
 * storage. Reading the raw text pins down the exact stored format, including newest-first order,
 * two-decimal progress values and quoting of ids that contain commas.
 */
#include "repositories/history/ViewingHistory.h"
#include "core/AppValues.h"
#include "repositories/xtream/XtreamAccount.h"
#include "store/Box.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

#include <QTemporaryDir>
#include <QtTest>

class ViewingHistoryTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<StorageRepository> m_storage;
    int m_playlist = 0;

private slots:
    // Qt Test calls init() before every test function. The counter gives each test a new data
    // storage name ("1", "2", ...) inside the same temporary directory, so each test starts from
    // empty lists.
    void init()
    {
        // Set before the storage is created so the storage works under the temporary directory
        // instead of the user's data.
        AppValues::instance().localDataPath = m_dir.path();
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage(QString::number(++m_playlist))));
    }

    void watchedPutsNewIdsInFrontOnce()
    {
        ViewingHistory history(m_storage);
        // Watching "7" twice and then "9" leaves {"9", "7"}: a repeated id is not added again, and
        // the newest id goes to the front.
        QVERIFY(QCoro::waitFor(history.watched(ContentsType::movie, "7")));
        QVERIFY(QCoro::waitFor(history.watched(ContentsType::movie, "7")));
        QVERIFY(QCoro::waitFor(history.watched(ContentsType::movie, "9")));
        QCOMPARE(m_storage->getWatchedContents("movie"), QStringList({"9", "7"}));
        // Episodes use their own key, and a single id is stored as bare text with no separator.
        QVERIFY(QCoro::waitFor(history.watched(ContentsType::episod, "Show-3")));
        QCOMPARE(m_storage->getStringData(StorageKeys::watchedEpisods), "Show-3");
    }

    void likedToggles()
    {
        ViewingHistory history(m_storage);
        // The stored text holds "3" twice and ends in an empty element.
        m_storage->saveStringData(StorageKeys::favoriteChannels, "1,3,5,3,");
        // Liking "3" here leaves {"1", "5", "3"}: one "3" is removed and the empty element is
        // dropped. A new id such as "8" is appended at the end, unlike watched ids, which go to
        // the front.
        QVERIFY(QCoro::waitFor(history.liked(ContentsType::channel, "3")));
        QCOMPARE(m_storage->getFavoriteContents("channel"), QStringList({"1", "5", "3"}));
        QVERIFY(QCoro::waitFor(history.liked(ContentsType::channel, "8")));
        QCOMPARE(m_storage->getFavoriteContents("channel"), QStringList({"1", "5", "3", "8"}));
    }

    void resumePointsReplaceTheOlderEntry()
    {
        ViewingHistory history(m_storage);
        // Entries are id-progress pairs, and "12" appears twice, with "0.10" first.
        m_storage->saveStringData(StorageKeys::continueWatchMovies, "4-0.50,12-0.10,12-0.90");
        // Saving 0.3333 for "12" removes the first "12" entry, writes the progress with two
        // decimals ("0.33") and puts the new entry in front. The later "12-0.90" stays.
        QVERIFY(QCoro::waitFor(history.saveToContinueWatching(ContentsType::movie, "12", 0.3333)));
        QCOMPARE(m_storage->getStringData(StorageKeys::continueWatchMovies), "12-0.33,4-0.50,12-0.90");
        QVERIFY(QCoro::waitFor(history.saveToContinueWatching(ContentsType::episod, "Show:5", 0.5)));
        QCOMPARE(m_storage->getStringData(StorageKeys::continueWatchEpisods), "Show:5-0.50");

        // With two "12" entries in the parsed list, the front one (0.33) is the value read back.
        const QHash<QString, double> points =
            ViewingHistory::resumePoints(m_storage->getStringData(StorageKeys::continueWatchMovies).split(','));
        QCOMPARE(points.value("12"), 0.33);
        QCOMPARE(points.value("4"), 0.5);
        // The trailing comma yields an empty element, which resumePoints skips, so only "7" is
        // counted.
        QVERIFY(ViewingHistory::resumePoints(QString("7-0.25,").split(',')).size() == 1);
    }

    void idsWithCommasRoundTrip()
    {
        // M3U series ids are titles: "Law, Order S01E01" gives the id "Law,Order".
        ViewingHistory history(m_storage);
        // Plain ids are stored first to check that a quoted id sits beside entries stored
        // unquoted.
        m_storage->saveStringData(StorageKeys::watchedSeries, "7,Show");
        // Watching the same id twice still keeps it once, so the quoting does not defeat the
        // duplicate check.
        for (int i = 0; i < 2; ++i)
            QVERIFY(QCoro::waitFor(history.watched(ContentsType::series, "Law,Order")));
        QCOMPARE(m_storage->getWatchedContents("series"), QStringList({"Law,Order", "7", "Show"}));
        // Ids without a comma keep the stored form they always had.
        QCOMPARE(m_storage->getStringData(StorageKeys::watchedSeries), "\"Law,Order\",7,Show");

        // Liking the same episode twice turns it on and then off, leaving an empty list.
        QVERIFY(QCoro::waitFor(history.liked(ContentsType::episod, "Law,Order-12")));
        QCOMPARE(m_storage->getFavoriteContents("episod"), QStringList({"Law,Order-12"}));
        QVERIFY(QCoro::waitFor(history.liked(ContentsType::episod, "Law,Order-12")));
        QVERIFY(m_storage->getFavoriteContents("episod").isEmpty());

        // For resume points the whole id-progress entry is quoted, and the second save replaces
        // the first.
        QVERIFY(QCoro::waitFor(history.saveToContinueWatching(ContentsType::episod, "Law,Order:12", 0.5)));
        QVERIFY(QCoro::waitFor(history.saveToContinueWatching(ContentsType::episod, "Law,Order:12", 0.25)));
        QCOMPARE(m_storage->getStringData(StorageKeys::continueWatchEpisods), "\"Law,Order:12-0.25\"");
    }

    void kindsWithoutListChangeNothing()
    {
        ViewingHistory history(m_storage);
        // program and none have no list, so the calls answer false and no key at all is written.
        QVERIFY(!QCoro::waitFor(history.watched(ContentsType::program, "1")));
        QVERIFY(!QCoro::waitFor(history.liked(ContentsType::none, "1")));
        QVERIFY(m_storage->getWatchedContents("program").isEmpty());
        QVERIFY(m_storage->dataBox()->keys().isEmpty());
    }

    void writesFailWithoutAnOpenBox()
    {
        // Closing the box after init makes every kind of write report false and store nothing.
        m_storage->dataBox()->close();
        ViewingHistory history(m_storage);
        QVERIFY(!QCoro::waitFor(history.watched(ContentsType::movie, "1")));
        QVERIFY(!QCoro::waitFor(history.liked(ContentsType::movie, "1")));
        QVERIFY(!QCoro::waitFor(history.saveToContinueWatching(ContentsType::movie, "1", 0.2)));
        QVERIFY(m_storage->getWatchedContents("movie").isEmpty());
    }

    void xtreamConnectionFromUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("apiUrl");
        // The server is the scheme, host and port. The API URL appends /player_api.php with the
        // username and password.
        QTest::newRow("query") << "http://tv.example:8080/get.php?username=al&password=pw&type=m3u_plus"
                               << "http://tv.example:8080"
                               << "http://tv.example:8080/player_api.php?username=al&password=pw";
        // Parameter names match in any case, empty values are skipped, and a later value replaces
        // an earlier one, so the username ends as "bo" and the password as "p2".
        QTest::newRow("query any case, empty skipped")
            << "https://tv.example/x?username=al&password=&Password=p2&USERNAME=bo"
            << "https://tv.example"
            << "https://tv.example/player_api.php?username=bo&password=p2";
        // Credentials can also come from the path segments after /playlist/.
        QTest::newRow("playlist path") << "http://tv.example:81/playlist/al/pw/m3u_plus"
                                       << "http://tv.example:81"
                                       << "http://tv.example:81/player_api.php?username=al&password=pw";
        // Without credentials the whole URL becomes the server, and the API URL carries an empty
        // username and password.
        QTest::newRow("plain m3u") << "http://lists.example/my.m3u"
                                   << "http://lists.example/my.m3u"
                                   << "http://lists.example/my.m3u/player_api.php?username=&password=";
        // The encoded ampersand stays encoded, so it is never read as a parameter separator.
        QTest::newRow("password with ampersand") << "http://h:1/get.php?username=a&password=p%26q"
                                                 << "http://h:1"
                                                 << "http://h:1/player_api.php?username=a&password=p%26q";
    }
    void xtreamConnectionFromUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, server);
        QFETCH(QString, apiUrl);
        const auto connection = XtreamAccount::connectionFromUrl(url);
        QVERIFY(connection);
        QCOMPARE(connection->server, server);
        QCOMPARE(connection->apiUrl, apiUrl);
    }

    void urlsThatCannotBeTakenApart()
    {
        // A /playlist/ path with only one segment after it, and text that is not a URL, give no
        // connection.
        QVERIFY(!XtreamAccount::connectionFromUrl("http://h/playlist/onlyuser"));
        QVERIFY(!XtreamAccount::connectionFromUrl("not a url ?username=a&password=b"));
    }
};

QTEST_GUILESS_MAIN(ViewingHistoryTest)
#include "ViewingHistoryTest.moc"
