/*
 * Integration tests for how the playlist repository edits a session. They cover splitting
 * Xtream-style URLs into server, user and password, and reading login answers for the clock
 * offset, expiry and connection limits. They also cover editing, deleting and adding playlists,
 * switching between account and M3U playlists, and updating the PIN. Each test builds an
 * Installation, which resets the process-wide AppValues, drives one repository coroutine to
 * completion with QCoro::waitFor, then checks AppValues, the RecordingContext's notes and the
 * controllers' states. Controller states are published through the event loop after the call
 * returns, so later checks use QTRY_ macros or settle first.
 */
#include "SessionFixture.h"

#include <ctime>

namespace {
// A login answer with both user_info and server_info, the shape loginAnswers accepts. Its exp_date
// text is the value the expiry checks expect to come back, and its timestamp_now is a string here.
const QString kXtreamLogin =
    QStringLiteral(R"({"user_info":{"auth":1,"exp_date":"1767225600"},)"
                   R"("server_info":{"time_now":"2024-03-05 16:00:00","timestamp_now":"1709650800"}})");
} // namespace

// One DemoPeer serves the whole run and each slot builds its own Installation, so AppValues and
// local storage start fresh per test while the demo service keeps running. Each test that uses the
// demo service passes its own device id.
class SessionEditingTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoPeer> m_demo;

    // A fresh device on the demo service, started the whole way: playlists 0, 1, 2 with 0 selected.
    std::unique_ptr<Installation> startedInstallation(const QString &deviceId)
    {
        auto app = std::make_unique<Installation>(m_demo->apiUrl(), deviceId);
        // Blocks until the repository's load coroutine ends. The controller events it queued are
        // handled only by the settle that follows.
        app->load();
        Installation::settle();
        return app;
    }

private slots:
    void initTestCase()
    {
        // The time_now strings in the login answers are read as local time, so pinning the zone to
        // UTC makes the expected -3600 offset in loginAnswers hold on any machine. tzset applies
        // the new TZ to this process.
        qputenv("TZ", "UTC");
        tzset();
        m_demo = std::make_unique<DemoPeer>();
        // Stops the run with the server's own start error if the demo provider could not start.
        QVERIFY2(m_demo->started, qPrintable(m_demo->startError));
    }
    void cleanupTestCase() { m_demo.reset(); }

    void xtreamUrlShapes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("server"); // "" for the demo's base URL, "*" for the whole URL
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("account");
        // Only username and password are taken from the query. The type and output keys are
        // ignored, and the server keeps scheme, host and port, so the row expects the base URL.
        QTest::newRow("query, port, type ignored") << "/get.php?type=m3u_plus&username=demo&password=demo&output=ts"
                                                   << ""
                                                   << "demo"
                                                   << "demo" << true;
        // Keys match in any case and a later key overrides an earlier one, except when its value
        // is empty. So "Username=tavrel" replaces "x", and "PASSWORD=tv2024" is taken while the
        // empty "password=" is skipped.
        QTest::newRow("any case, later wins, empty skipped")
            << "/get.php?username=x&Username=tavrel&password=&PASSWORD=tv2024"
            << ""
            << "tavrel"
            << "tv2024" << true;
        // The path form /playlist/<user>/<password>/...: the segment after the password is not
        // part of the credentials.
        QTest::newRow("path with a further segment") << "/playlist/tavrel/tv2024/m3u_plus"
                                                     << ""
                                                     << "tavrel"
                                                     << "tv2024" << true;
        // A plain list address: the whole URL becomes the server, user and password are empty, and
        // no account is found.
        QTest::newRow("plain M3U URL") << "/lists/tavrel.m3u"
                                       << "*"
                                       << ""
                                       << "" << false;
        // The password is percent-decoded into "p&ss #1%". The xtreamApiUrl check below encodes it
        // again, back to p%26ss%20%231%25.
        QTest::newRow("encoded password with & # % and space") << "/get.php?username=keys&password=p%26ss%20%231%25"
                                                               << ""
                                                               << "keys"
                                                               << "p&ss #1%" << true;
        // The split still stores demo/nope, but the demo login refuses them, so the result is
        // false and no expiry is published.
        QTest::newRow("wrong password") << "/get.php?username=demo&password=nope"
                                        << ""
                                        << "demo"
                                        << "nope" << false;
    }
    void xtreamUrlShapes()
    {
        QFETCH(QString, path);
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, account);
        Installation app(m_demo->apiUrl(), QStringLiteral("shape-device"));
        const QString url = m_demo->server->baseUrl() + path;
        // "" selects the demo's base URL, and "*" selects the whole request URL, e.g. base +
        // "/lists/tavrel.m3u" for the plain M3U row. Any other value would be taken as written,
        // though no row uses one.
        const QString expectedServer = server.isEmpty() ? m_demo->server->baseUrl() : server == "*" ? url : server;

        // The rows with false still expect the parts in AppValues, so checkIsXtreme stores the
        // split pieces whether or not the login succeeds.
        QCOMPARE(QCoro::waitFor(app.repository->checkIsXtreme(app.context, url)), account);
        const AppValues &values = AppValues::instance();
        // Requires the expected server to carry the demo's port, so the comparison below shows the
        // port survived the split.
        QVERIFY(expectedServer.contains(QStringLiteral(":%1").arg(m_demo->server->port())));
        QCOMPARE(values.xtreamServer, expectedServer);
        QCOMPARE(values.xtreamUsername, user);
        QCOMPARE(values.xtreamPassword, password);
        // QUrl::toPercentEncoding leaves unreserved characters as they are and encodes &, #, % and
        // space. The expected API URL therefore matches the encoding the request URL used.
        const auto encoded = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
        QCOMPARE(values.xtreamApiUrl,
                 expectedServer + "/player_api.php?username=" + encoded(user) + "&password=" + encoded(password));
        // The expiry reaches the user controller after its two-step publication.
        if (account)
            QTRY_VERIFY(!app.context->userBloc.state().expireAt.isEmpty());
        else
            QVERIFY(app.context->userBloc.state().expireAt.isEmpty());
    }

    // URLs that must be rejected before any request: a port above the 16-bit range, and /playlist/
    // followed by a single segment.
    void urlsThatCannotBeTakenApart_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("port out of range") << "http://127.0.0.1:99999/get.php?username=a&password=b";
        QTest::newRow("one piece after /playlist/") << "http://127.0.0.1:1/playlist/onlyuser";
    }
    void urlsThatCannotBeTakenApart()
    {
        QFETCH(QString, url);
        ScriptedService service;
        Installation app(service.apiUrl(), QStringLiteral("odd-url-device"));
        // Seeds a previous server and an API URL that points at the scripted service. A rejected
        // URL must leave the server as it was, and any login attempt would show up in loginCount.
        AppValues::instance().xtreamServer = QStringLiteral("http://previous");
        AppValues::instance().xtreamApiUrl = service.url("/player_api.php?username=p&password=q");

        QCOMPARE(QCoro::waitFor(app.repository->checkIsXtreme(app.context, url)), false);
        QCOMPARE(service.loginCount.load(), 0);
        QCOMPARE(AppValues::instance().xtreamServer, QStringLiteral("http://previous"));
    }

    // Which answers count as a login. HTTP 200 with JSON is required, user_info must be an object,
    // and server_info must have a readable time_now. exp_date may be text or a number, and
    // timestamp_now may be text or a number.
    void loginAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("full answer") << 200 << kXtreamLogin << true;
        QTest::newRow("timestamp as number")
            << 200 << R"({"user_info":{},"server_info":{"time_now":"2024-03-05 16:00:00","timestamp_now":1709650800}})"
            << true;
        // auth 1 alone is not enough: without server_info the login fails.
        QTest::newRow("no server_info") << 200 << R"({"user_info":{"auth":1}})" << false;
        QTest::newRow("user_info null")
            << 200 << R"({"user_info":null,"server_info":{"time_now":"2024-03-05 16:00:00","timestamp_now":1}})"
            << false;
        QTest::newRow("unreadable time_now")
            << 200 << R"({"user_info":{},"server_info":{"time_now":"soon","timestamp_now":1}})" << false;
        // Some panels send the expiry as a number: the account is an Xtream account all the same.
        QTest::newRow("exp_date as number") << 200
                                            << R"({"user_info":{"exp_date":1767225600},"server_info":)"
                                               R"({"time_now":"2024-03-05 16:00:00","timestamp_now":1709650800}})"
                                            << true;
        // An exp_date of the wrong type fails the whole login instead of being skipped.
        QTest::newRow("exp_date an object")
            << 200
            << R"({"user_info":{"exp_date":{}},"server_info":{"time_now":"2024-03-05 16:00:00","timestamp_now":1}})"
            << false;
        QTest::newRow("not JSON") << 200 << "<html></html>" << false;
        // A valid body with status 500 still fails, so the status is checked as well as the body.
        QTest::newRow("server error") << 500 << kXtreamLogin << false;
    }
    void loginAnswers()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, ok);
        ScriptedService service;
        service.answerLogin(status, body.toStdString());
        Installation app(service.apiUrl(), QStringLiteral("login-device"));
        // A value no row produces, so each failing row shows that the offset is left as it was.
        AppValues::instance().serverTimeOffset = 42;

        QCOMPARE(
            QCoro::waitFor(app.repository->checkIsXtreme(app.context, service.url("/get.php?username=u&password=p"))),
            ok);
        // Exactly one player_api request per call, whether the answer is accepted or not.
        QCOMPARE(service.loginCount.load(), 1);
        // 16:00 read as UTC here is 1709650800 + 3600: the server runs an hour ahead.
        QCOMPARE(AppValues::instance().serverTimeOffset, ok ? qint64(-3600) : qint64(42));
        // Only accepted answers that carry exp_date publish an expiry. The numeric exp_date row
        // expects the same text as the string form, e.g. 1767225600 becomes "1767225600".
        // "timestamp as number" has an empty user_info, so its expiry stays empty.
        const QString expiry = ok && body.contains("exp_date") ? QStringLiteral("1767225600") : QString();
        QTRY_COMPARE(app.context->userBloc.state().expireAt, expiry);
    }

    // The account's connection limit and the connections it had open, as text or numbers; what
    // is missing or unreadable states no limit and never fails the login.
    void connectionLimitsFromTheLogin_data()
    {
        QTest::addColumn<QString>("userInfo");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("active");
        QTest::newRow("text") << R"({"max_connections":"3","active_cons":"1"})" << 3 << 1;
        QTest::newRow("numbers") << R"({"max_connections":5,"active_cons":0})" << 5 << 0;
        QTest::newRow("missing") << R"({})" << 0 << 0;
        QTest::newRow("unreadable") << R"({"max_connections":"unlimited","active_cons":null})" << 0 << 0;
        // Negative values, whether numbers or text, read as 0, the same as no limit.
        QTest::newRow("negative") << R"({"max_connections":-1,"active_cons":"-4"})" << 0 << 0;
    }
    void connectionLimitsFromTheLogin()
    {
        QFETCH(QString, userInfo);
        QFETCH(int, max);
        QFETCH(int, active);
        ScriptedService service;
        // Wraps the row's user_info in an answer with a valid server_info, so only the limits vary
        // and every row's login succeeds.
        service.answerLogin(200, (R"({"user_info":)" + userInfo +
                                  R"(,"server_info":{"time_now":"2024-03-05 16:00:00","timestamp_now":1709650800}})")
                                     .toStdString());
        Installation app(service.apiUrl(), QStringLiteral("limit-device"));
        // Seeds 77 in both fields, so the rows that expect 0 show the fields are overwritten and
        // not left alone.
        AppValues::instance().xtreamMaxConnections = 77;
        AppValues::instance().xtreamActiveConnections = 77;
        QVERIFY(
            QCoro::waitFor(app.repository->checkIsXtreme(app.context, service.url("/get.php?username=u&password=p"))));
        QCOMPARE(AppValues::instance().xtreamMaxConnections, max);
        QCOMPARE(AppValues::instance().xtreamActiveConnections, active);
    }

    void editKeepsPositionAndFailuresLeaveTheList()
    {
        auto app = startedInstallation(QStringLiteral("edit-device"));
        RecordingContext &context = *app->context;
        // The demo account starts with three playlists, and startedInstallation has selected "0".
        QCOMPARE(idsOf(context.playlists()), (QStringList{"0", "1", "2"}));
        // Records each PlayListBloc state published from here on, in order.
        StateRecorder<PlayListBloc> playlists(context.playListBloc);
        const QString url = m_demo->server->baseUrl() + "/lists/renamed.m3u";

        // Editing a playlist that is not selected publishes one state: same order and same
        // selection, with the new title and URL in place.
        QVERIFY(QCoro::waitFor(app->repository->editPlaylist(app->context, "1", "Renamed", url, "general")));
        QVERIFY(playlists.waitForCount(1));
        QCOMPARE(idsOf(context.playlists()), (QStringList{"0", "1", "2"}));
        QCOMPARE(context.playlists().at(1)->title, QStringLiteral("Renamed"));
        QCOMPARE(context.playlists().at(1)->url, url);
        QCOMPARE(context.selectedPlaylistId(), std::optional<QString>("0"));
        QCOMPARE(context.loadedUrls.size(), 1); // not the one in use: nothing reloads

        // Unknown playlist (the service refuses), a delete the service answers {"status": false}
        // and no connection at all: false, and nothing is published.
        playlists.clear();
        QVERIFY(!QCoro::waitFor(app->repository->editPlaylist(app->context, "999", "X", url, "general")));
        QVERIFY(!QCoro::waitFor(app->repository->deletePlaylist(app->context, "999")));
        // Points the repository at a port with no listener, so the next delete fails to connect.
        AppValues::instance().apiUrl = refusedApiUrl();
        QVERIFY(!QCoro::waitFor(app->repository->deletePlaylist(app->context, "2")));
        // Lets any queued publication arrive before the recorder is checked for zero states.
        playlists.settle();
        QCOMPARE(playlists.count(), size_t(0));
        QCOMPARE(idsOf(context.playlists()), (QStringList{"0", "1", "2"}));
    }

    // Home shows the expiry of the playlist in use: switching from an Xtream account to an M3U
    // playlist leaves no expiry behind, and switching back brings the account's again.
    void switchingToM3uClearsTheExpiry()
    {
        auto app = startedInstallation(QStringLiteral("expiry-device"));
        RecordingContext &context = *app->context;
        QTRY_COMPARE(context.selectedPlaylistId(), std::optional<QString>("0"));
        QTRY_VERIFY(!context.userBloc.state().expireAt.isEmpty());
        // The expiry published for the account playlist "0", kept to compare after switching back.
        const QString expiry = context.userBloc.state().expireAt;

        context.selectPlayList("2", false);
        QTRY_COMPARE(context.selectedPlaylistId(), std::optional<QString>("2"));
        // Waits until the M3U switch has been applied before checking that the expiry was cleared.
        QTRY_VERIFY(AppValues::instance().isM3uPlaylist);
        QTRY_COMPARE(context.userBloc.state().expireAt, QString());

        context.selectPlayList("0", false);
        QTRY_COMPARE(context.selectedPlaylistId(), std::optional<QString>("0"));
        // Switching back publishes the account's expiry again, equal to the one seen before.
        QTRY_COMPARE(context.userBloc.state().expireAt, expiry);
    }

    // A new address for the playlist in use: its cached catalogue goes and the catalogue loads
    // from the new address at once. A new name alone reloads nothing.
    void newAddressOfThePlaylistInUseReloadsIt()
    {
        auto app = startedInstallation(QStringLiteral("readdress-device"));
        RecordingContext &context = *app->context;
        context.selectPlayList("2", false);
        QTRY_COMPARE(context.selectedPlaylistId(), std::optional<QString>("2"));
        // Selecting "2" opens that playlist's own data box, "tavrel-2".
        QTRY_COMPARE(app->storage->dataBox(), BoxStore::home().openedBox("tavrel-2"));
        // Two loads so far: one from startup with "0" selected, one from selecting "2".
        QTRY_COMPARE(context.loadedUrls.size(), 2);
        // Cached catalogue data in the playlist's box, used to see whether an edit drops it.
        app->storage->saveStringData(StorageKeys::savedM3uData, QStringLiteral("#EXTM3U\n#EXTINF:-1,Old\nhttp://old"));
        app->storage->saveStringData(StorageKeys::savedMovies, QStringLiteral("[{\"name\":\"Old\"}]"));
        const QString oldUrl = context.playlists().at(2)->url;

        QVERIFY(QCoro::waitFor(app->repository->editPlaylist(app->context, "2", "Other name", oldUrl, "general")));
        QTRY_COMPARE(context.playlists().at(2)->title, QStringLiteral("Other name"));
        // Nothing should happen here, and QTRY cannot wait for something that stays absent, so the
        // event loop runs for a fixed time before the load count is checked.
        Installation::settle();
        QCOMPARE(context.loadedUrls.size(), 2);
        QVERIFY(!app->storage->getStringData(StorageKeys::savedM3uData).isEmpty());

        // Only a query parameter differs from the old address, and that is enough to count as a
        // new address.
        const QString newUrl = m_demo->server->baseUrl() + "/lists/tavrel.m3u?moved=1";
        QVERIFY(QCoro::waitFor(app->repository->editPlaylist(app->context, "2", "Other name", newUrl, "general")));
        QTRY_COMPARE(context.loadedUrls.size(), 3);
        QCOMPARE(context.loadedUrls.last(), newUrl);
        QCOMPARE(context.selectedPlaylistId(), std::optional<QString>("2"));
        QVERIFY(app->storage->getStringData(StorageKeys::savedM3uData).isEmpty());
        QVERIFY(app->storage->getStringData(StorageKeys::savedMovies).isEmpty());
    }

    void deletingTheSelectedSecondOfThreeSelectsTheFirst()
    {
        auto app = startedInstallation(QStringLiteral("delete-device"));
        RecordingContext &context = *app->context;
        context.selectPlayList("1", false);
        QTRY_COMPARE(context.selectedPlaylistId(), std::optional<QString>("1"));
        QTRY_COMPARE(app->storage->dataBox(), BoxStore::home().openedBox("tavrel-1"));
        // A favourite saved in the box of playlist "1", read back after the delete to show the
        // box's data stays on disk.
        app->storage->saveStringData(StorageKeys::favoriteMovies, QStringLiteral("7"));
        StateRecorder<PlayListBloc> playlists(context.playListBloc);
        // Load count before the delete. The neighbour's selection should add exactly one.
        const int loadsBefore = int(context.loadedUrls.size());

        QVERIFY(QCoro::waitFor(app->repository->deletePlaylist(app->context, "1")));
        QVERIFY(playlists.waitForCount(2));
        playlists.settle();

        // The shortened list comes first; the neighbour's selection ends on it.
        QCOMPARE(playlists.statuses(playListStatusName), (QStringList{"UPDATED", "SELECTED"}));
        // The first published state already lacks "1", before any selection changes.
        QCOMPARE(idsOf(playlists.states()[0].playlistsOrEmpty()), (QStringList{"0", "2"}));
        QCOMPARE(playlists.last().selectedPlaylistId, std::optional<QString>("0"));
        QCOMPARE(idsOf(playlists.last().playlistsOrEmpty()), (QStringList{"0", "2"}));
        // The deleted playlist's box is closed with its data on disk; the neighbour's is open.
        QVERIFY(!BoxStore::home().openedBox("tavrel-1"));
        QCOMPARE(app->storage->dataBox(), BoxStore::home().openedBox("tavrel-0"));
        // The recent playlist id in core storage follows the new selection.
        QCOMPARE(app->storage->getCoreData(StorageKeys::recentPlaylistId), QStringLiteral("0"));
        QCOMPARE(int(context.loadedUrls.size()), loadsBefore + 1);
        // Reopening the deleted playlist's box by id finds its favourite still stored.
        QVERIFY(QCoro::waitFor(app->storage->initDataStroage("1")));
        QCOMPARE(app->storage->getStringData(StorageKeys::favoriteMovies), QStringLiteral("7"));
    }

    void deletingDownToNothingThenAddingTheFirst()
    {
        auto app = startedInstallation(QStringLiteral("empty-device"));
        RecordingContext &context = *app->context;

        // The selected first of three: the second follows.
        QVERIFY(QCoro::waitFor(app->repository->deletePlaylist(app->context, "0")));
        QTRY_COMPARE(context.selectedPlaylistId(), std::optional<QString>("1"));
        QTRY_COMPARE(idsOf(context.playlists()), (QStringList{"1", "2"}));
        // One that is not selected: the selection stays.
        QVERIFY(QCoro::waitFor(app->repository->deletePlaylist(app->context, "2")));
        QTRY_COMPARE(idsOf(context.playlists()), QStringList{"1"});
        QCOMPARE(context.selectedPlaylistId(), std::optional<QString>("1"));
        // clearContents is not called while any playlist remains.
        QCOMPARE(context.clearCount, 0);
        // The only one: the catalogue is cleared.
        QVERIFY(QCoro::waitFor(app->repository->deletePlaylist(app->context, "1")));
        QTRY_COMPARE(context.clearCount, 1);
        QTRY_VERIFY(context.playlists().isEmpty());

        // Adding to the empty account publishes a list of one and selects it.
        const QString url = m_demo->server->baseUrl() + "/lists/tavrel.m3u";
        const int loadsBefore = int(context.loadedUrls.size());
        // An empty id means add, not edit.
        QVERIFY(QCoro::waitFor(app->repository->editPlaylist(app->context, "", "Mine", url, "general")));
        QTRY_COMPARE(context.playlists().size(), 1);
        const QString id = context.playlists().first()->id;
        // The new playlist's id comes back from the service and is not empty.
        QVERIFY(!id.isEmpty());
        QCOMPARE(context.playlists().first()->title, QStringLiteral("Mine"));
        QTRY_COMPARE(context.selectedPlaylistId(), std::optional<QString>(id));
        // Selecting the added playlist opens its own box, named after its id.
        QCOMPARE(app->storage->dataBox(), BoxStore::home().openedBox("tavrel-" + id));
        QCOMPARE(int(context.loadedUrls.size()), loadsBefore + 1);
        QCOMPARE(context.loadedUrls.last(), url);

        // A second addition only appends.
        QVERIFY(QCoro::waitFor(app->repository->editPlaylist(app->context, "", "More", url, "general")));
        QTRY_COMPARE(context.playlists().size(), 2);
        QCOMPARE(context.selectedPlaylistId(), std::optional<QString>(id));
    }

    // The peer column chooses the service behind apiUrl. "demo" is the demo provider. "scripted"
    // answers status false with HTTP 200. "refused" is a port with no listener.
    void updatePin_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("ok");
        QTest::newRow("accepted") << "demo"
                                  << "2468" << true;
        QTest::newRow("status false, HTTP 200") << "scripted"
                                                << "2468" << false;
        // The demo provider refuses "12ab" with an error status.
        QTest::newRow("refused with an error status") << "demo"
                                                      << "12ab" << false;
        QTest::newRow("no connection") << "refused"
                                       << "2468" << false;
    }
    void updatePin()
    {
        QFETCH(QString, peer);
        QFETCH(QString, pin);
        QFETCH(bool, ok);
        ScriptedService service;
        // The Installation constructor resets AppValues, so the apiUrl swap below must come after
        // the installation is started.
        auto app = startedInstallation(QStringLiteral("pin-device"));
        if (peer == "scripted")
            AppValues::instance().apiUrl = service.apiUrl();
        else if (peer == "refused")
            AppValues::instance().apiUrl = refusedApiUrl();
        QCOMPARE(QCoro::waitFor(app->repository->updatePin(pin)), ok);
        // pinCount shows the scripted row reached the service, so its false comes from the
        // answer's status and not from a lost request.
        QCOMPARE(service.pinCount.load(), peer == "scripted" ? 1 : 0);
    }

    void demoPlaylistIsIdZero()
    {
        QVERIFY(PlaylistRepository::isDemoPlaylist(PlayListModel{.id = "0"}));
        // "10" contains "0" but is not the demo playlist, so only the id "0" itself matches.
        QVERIFY(!PlaylistRepository::isDemoPlaylist(PlayListModel{.id = "10"}));
    }
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(SessionEditingTest)
#include "SessionEditingTest.moc"
