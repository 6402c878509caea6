// The playlist screens on the real root against the in-process demo service: the session starts
// as the program does, then the playlist screen is opened over home and driven by keys and mouse.
#include "DemoServer.h"

#include "blocs/ViewingHistoryWriter.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/content/RepositoryContentSource.h"
#include "blocs/episods/EpisodsBloc.h"
#include "blocs/localization/LocalizationBloc.h"
#include "blocs/playlist/PlayListBloc.h"
#include "blocs/user/UserBloc.h"
#include "core/AppValues.h"
#include "player/PlaybackService.h"
#include "player/PlayerRepository.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/data_encode/DataEncodeRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/playlist/PlaylistRepository.h"
#include "repositories/util/UtilRepository.h"
#include "store/PinGuard.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "support/TestEnv.h"
#include "views/playlist/EditPlaylistScreen.h"
#include "views/playlist/PlaylistItem.h"
#include "views/playlist/PlaylistScreen.h"
#include "views/shell/MyApp.h"
#include "views/shell/ScreenFactory.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/NormalInputWidget.h"
#include "views/widgets/PlaylistNoContentView.h"
#include "views/widgets/Toast.h"

#include <QCoroTask>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives the playlist bloc its select callback. It casts the context object to a widget, finds the
// enclosing MyApp and locks the weak repository pointer. The select call is awaited only when both
// the app and the repository are present, using that screen's context, the id and false. If the
// repository is already gone, or the widget sits in no app, the task finishes without selecting
// anything.
QCoro::Task<> selectFor(std::weak_ptr<PlaylistRepository> playlists, QObject *context, QString id)
{
    auto *screen = qobject_cast<QWidget *>(context);
    MyApp *app = MyApp::of(screen);
    auto repository = playlists.lock();
    if (app && repository)
        co_await repository->select(app->screenContext(screen), id, false);
}

// Clicks with the left button at the centre of the widget's own rectangle. If the widget is null,
// QVERIFY records the failure and returns from this helper only, so the calling test keeps
// running.
void click(QWidget *widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

// Runs each slot on a fresh program: init builds a new store, context and MyApp for every test,
// and cleanup tears them down. The demo server is started once in initTestCase and shared by all
// tests until cleanupTestCase.
class PlaylistScreensTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Supplies baseUrl and port, which the tests read back instead of fixing any address.
    std::unique_ptr<DemoServer> m_demo;
    // Holds the services that MyApp and the playlist screen share. It is rebuilt from scratch in
    // startProgram and emptied in cleanup.
    AppContext m_context;
    // Destroyed in cleanup before storage is flushed and the context is cleared.
    std::unique_ptr<MyApp> m_app;
    // Collects the URLs passed to the openBrowser hook, so the web-link test can compare them
    // without launching a browser.
    QStringList m_opened;
    // Counts program starts so that each test gets its own folder and device id. The second start,
    // for example, uses local2 and playlist-test-device-2.
    int m_round = 0;

    // Not owned here: the screen is pushed onto the app's stack. Tests that expect the screen to
    // be removed watch it through a QPointer instead.
    PlaylistScreen *m_screen = nullptr;

    // A fresh device and a fresh store, started as the program starts, up to the home screen.
    void startProgram()
    {
        // Incremented before any path is built, so the first start uses local1.
        ++m_round;
        AppValues &values = AppValues::instance();
        // Each start gets its own data directory, so playlists and selections stored by one test
        // are not seen by the next.
        values.localDataPath = m_dir.filePath(QStringLiteral("local%1").arg(m_round));
        QDir().mkpath(values.localDataPath);
        values.deviceId = QStringLiteral("playlist-test-device-%1").arg(m_round);
        values.apiUrl = m_demo->baseUrl() + QStringLiteral("/api/");
        values.webUrl = m_demo->baseUrl() + QStringLiteral("/");
        // AppValues is a process-wide singleton, so a language left by an earlier start is cleared
        // here.
        values.languageCode.clear();

        AppContext &c = m_context;
        // Drops every shared pointer from the previous round before any new service is made.
        c = AppContext{};
        c.storage = std::make_shared<StorageRepository>();
        // waitFor runs the storage start-up to completion; every repository below is built on this
        // storage.
        QVERIFY(QCoro::waitFor(c.storage->initCoreStorage()));
        c.storage->saveCoreData(QStringLiteral("device-id"), values.deviceId);
        c.util = std::make_shared<UtilRepository>(c.storage);
        c.encode = std::make_shared<DataEncodeRepository>();
        c.settings = std::make_shared<Settings>(c.storage, values.defaultLockCode);
        c.playlists = std::make_shared<PlaylistRepository>(c.storage, c.util, c.encode, c.settings);
        // Shortens the repository's two waits to 50 ms and 300 ms, so the tests do not sit through
        // longer pauses.
        c.playlists->setDelaysForTesting({std::chrono::milliseconds(50), std::chrono::milliseconds(300)});
        c.catalogue = std::make_shared<ContentRepository>(c.storage, c.util, c.settings, &values);
        c.pinGuard = std::make_shared<PinGuard>(c.settings);
        c.history = std::make_shared<ViewingHistory>(c.storage);
        c.values = &values;
        c.player = std::make_shared<PlayerRepository>(c.util, c.settings, &values);
        c.playback = std::make_shared<PlaybackService>(c.player);
        c.localization = std::make_shared<LocalizationBloc>(c.settings);
        // The bloc's selection goes through selectFor. Capturing a weak_ptr means the stored
        // callback does not own the repository.
        c.playList = std::make_shared<PlayListBloc>(
            [playlists = std::weak_ptr<PlaylistRepository>(c.playlists)](QObject *context, QString id) {
                return selectFor(playlists, context, std::move(id));
            });
        c.user = std::make_shared<UserBloc>();
        // The writer wraps its own ViewingHistory over the same storage; the one writer is handed
        // to both ContentBloc and EpisodsBloc.
        const auto history = std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(c.storage));
        c.content =
            std::make_shared<ContentBloc>(std::make_shared<RepositoryContentSource>(c.catalogue), history, c.storage);
        // EpisodsBloc gets a raw pointer to the content bloc, which stays alive through the
        // shared_ptr held in the context.
        c.episods = std::make_shared<EpisodsBloc>(c.content.get(), history, c.storage, &values);

        // MyApp is built only after every context member is set, because it is constructed from
        // the context.
        m_app = std::make_unique<MyApp>(m_context);
        // The fixed 1280 by 720 size keeps screenshots alike and keeps the corner point (2, 715)
        // used in openPlaylists inside the window.
        m_app->resize(1280, 720);
        m_app->show();
        m_app->activateWindow();
        // Key clicks go to the focus widget, so the window must be active before any test presses
        // a key.
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        // Home can take up to 30 seconds to appear, because start-up loads from the demo service.
        QTRY_COMPARE_WITH_TIMEOUT(m_app->stack()->top()->objectName(), QStringLiteral("homeScreen"), 30000);
        // Tests rely on the demo giving three playlists with "0" selected. That makes tile 0 the
        // connected one and tile 3 the add tile.
        QCOMPARE(m_context.playList->state().playlistsOrEmpty().size(), 3);
        QCOMPARE(m_context.playList->state().selectedPlaylistId, std::optional<QString>(QStringLiteral("0")));
    }

    // The playlist screen over home, with test hooks for the browser and a short switch wait.
    void openPlaylists()
    {
        PlaylistScreen::Services s;
        s.values = m_context.values;
        s.playList = m_context.playList;
        s.playlists = m_context.playlists;
        // Returns nullptr when the widget is not inside a MyApp.
        s.screenContext = [](QWidget *screen) {
            MyApp *app = MyApp::of(screen);
            return app ? app->screenContext(screen) : nullptr;
        };
        // The edit form and the splash come from the app's own screen factory, so the screen
        // pushes the real screens.
        s.makeEdit = [this](const std::shared_ptr<PlayListModel> &playlist) {
            return m_app->screens().editPlaylist(playlist);
        };
        s.makeSplash = [this] { return m_app->screens().splash(); };
        // Records the URL and returns true, reporting that the browser opened.
        s.openBrowser = [this](const QString &url) {
            m_opened.append(url);
            return true;
        };
        // The playlist screen is told to wait 400 ms when switching.
        s.switchWait = std::chrono::milliseconds(400);
        // The pointer rests in a corner, away from the tiles it would select by hovering.
        QTest::mouseMove(m_app.get(), QPoint(2, 715));
        m_screen = new PlaylistScreen(std::move(s));
        m_app->push(m_screen);
        // Focus may land on the screen itself or on one of its children, so either one is
        // accepted.
        QTRY_VERIFY(m_screen->hasFocus() || m_screen->isAncestorOf(QApplication::focusWidget()));
    }

    // Sends the key to whatever holds focus at that moment, so a key follows focus as it moves
    // between screens and dialogs. The int from the data rows is cast to Qt::Key.
    void press(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }
    // Whether a toast with the text is showing.
    bool toastShown(const QString &text) const
    {
        // Looks through every Toast under the app and matches on text alone.
        const QList<Toast *> toasts = m_app->findChildren<Toast *>();
        return std::any_of(toasts.begin(), toasts.end(), [&text](const Toast *t) { return t->text() == text; });
    }
    NormalBtn *actionButton(const char *name) const
    {
        // Returns null when no action dialog is open. A later click then fails through QVERIFY
        // instead of dereferencing null.
        return m_screen->actionDialog() ? m_screen->actionDialog()->findChild<NormalBtn *>(QLatin1String(name))
                                        : nullptr;
    }
    // Null while the top of the stack is not the edit form, so QTRY_VERIFY(editScreen()) waits
    // until the form has been pushed.
    EditPlaylistScreen *editScreen() const { return qobject_cast<EditPlaylistScreen *>(m_app->stack()->top()); }
    void saveShot(const QString &name) const
    {
        // Images are saved under the binary directory in screenshots/playlists. processEvents runs
        // first so that pending repaints appear in the grab.
        const QString folder = TestEnv::binDir() + QStringLiteral("/screenshots/playlists");
        QDir().mkpath(folder);
        QApplication::processEvents();
        m_app->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        // Every server folder lives inside the temporary directory, so nothing from the run stays
        // behind once it is gone.
        QVERIFY(m_dir.isValid());
        DemoOptions options;
        options.port = 0;
        options.dataDir = m_dir.filePath(QStringLiteral("demo-data"));
        options.mediaDir = m_dir.filePath(QStringLiteral("demo-media"));
        options.prepareMedia = false;
        m_demo = std::make_unique<DemoServer>(options);
        QString error;
        // A failed start aborts the whole run and shows the server's error text.
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }
    void init()
    {
        // Cleared before the program starts, so each test sees only the URLs it opened itself.
        m_opened.clear();
        startProgram();
    }
    void cleanup()
    {
        // The app is destroyed first, then storage is flushed, then the context is emptied. The 20
        // ms wait lets queued events and deferred deletions run before the next init.
        m_screen = nullptr;
        m_app.reset();
        if (m_context.storage)
            m_context.storage->flush();
        m_context = AppContext{};
        QTest::qWait(20);
    }
    // Stops the shared demo server after the last test.
    void cleanupTestCase() { m_demo.reset(); }

    // Each row lists the keys pressed and the index expected to be selected. Tiles 0 to 2 are the
    // demo playlists, 3 is the add tile, and -1 means nothing is selected. For example, Down from
    // nothing lands on tile 2, and Tab then leaves the add tile in place.
    void keyboardTable_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("selected");
        QTest::newRow("right from nothing: the first") << QList<int>{Qt::Key_Right} << 0;
        QTest::newRow("down from nothing: the third") << QList<int>{Qt::Key_Down} << 2;
        QTest::newRow("up from nothing stays") << QList<int>{Qt::Key_Up} << -1;
        QTest::newRow("tab on the add tile stays") << QList<int>{Qt::Key_Down, Qt::Key_Tab, Qt::Key_Tab} << 3;
        QTest::newRow("down from the first: the add tile") << QList<int>{Qt::Key_Right, Qt::Key_Down} << 3;
        QTest::newRow("down from the add tile stays") << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Down} << 3;
        QTest::newRow("up from the add tile") << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Up} << 0;
        QTest::newRow("left from the first stays") << QList<int>{Qt::Key_Right, Qt::Key_Left} << 0;
        // Once a tile holds the keyboard each key moves one step, not two.
        QTest::newRow("right, right: the second") << QList<int>{Qt::Key_Right, Qt::Key_Right} << 1;
        QTest::newRow("right, right, left: the first") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << 0;
    }
    // Runs one row: opens the screen, presses the keys, then checks selection, focus and what
    // Enter opens.
    void keyboardTable()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, selected);
        openPlaylists();
        // Four tiles: the three demo playlists plus the add tile. Only tile 0 is connected,
        // because "0" is selected at start.
        QCOMPARE(m_screen->itemCount(), 4);
        QVERIFY(m_screen->item(3)->isAddTile());
        QVERIFY(m_screen->item(0)->isConnected() && !m_screen->item(1)->isConnected());
        for (int key : keys) {
            press(key);
            // Each key is followed by a wait longer than the screen's focus delay, so the delayed
            // step ends before the next key arrives.
            QTest::qWait(PlaylistScreen::kFocusDelayMs + 30);
        }
        QCOMPARE(m_screen->selectedIndex(), selected);
        // Exactly the selected tile reports focused; with -1 none does.
        for (int i = 0; i < m_screen->itemCount(); ++i)
            QCOMPARE(m_screen->item(i)->isFocused(), i == selected);
        // The focused index can trail the selection, so it is polled.
        if (selected >= 0)
            QTRY_COMPARE(m_screen->focusedIndex(), selected);
        // Enter with nothing highlighted does nothing; on a playlist it opens the actions.
        press(Qt::Key_Return);
        // Enter opens the action dialog only on tiles 0 to 2. On tile 3 it opens the edit form
        // instead, and with nothing selected nothing opens.
        QCOMPARE(m_screen->actionDialog() != nullptr, selected >= 0 && selected < 3);
        if (selected == 3) {
            QTRY_VERIFY(editScreen());
            // Escape leaves the form; the playlist screen can open it again.
            QTRY_VERIFY(editScreen()->isAncestorOf(QApplication::focusWidget()) || editScreen()->hasFocus());
            press(Qt::Key_Escape);
            // After Escape the playlist screen is back on top and must again accept navigation.
            QTRY_COMPARE(m_app->stack()->top(), m_screen);
            QTRY_VERIFY(m_screen->isNavigationAllowed());
        }
    }

    void identityColumnAndWebSite()
    {
        openPlaylists();
        // The screenshot is taken before the web link is clicked, while nothing has been opened.
        saveShot(QStringLiteral("playlist-screen"));
        QVERIFY(!m_screen->qrImage().isNull());
        // The QR image is checked to be square.
        QCOMPARE(m_screen->qrImage().width(), m_screen->qrImage().height());
        click(m_screen->webLink());
        // Exactly one URL was handed to the hook: the demo base address followed by
        // /manage-playlists/list/.
        QCOMPARE(m_opened, QStringList{m_demo->baseUrl() + QStringLiteral("/manage-playlists/list/")});
        // The page is there on the demo's web site.
        QNetworkAccessManager network;
        // The reply is declared after the manager, so it is deleted first when the test returns.
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(m_opened.first()))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(reply->readAll().contains("Manage playlists"));
    }

    void demoAndProtectedPlaylistsAreNotEdited()
    {
        openPlaylists();
        // activate opens the action dialog for a tile directly, without keys.
        m_screen->activate(0);
        QVERIFY(m_screen->actionDialog());
        saveShot(QStringLiteral("action-dialog"));
        // Editing the demo playlist is refused with a toast, and no form is pushed.
        click(actionButton("editButton"));
        QTRY_VERIFY(toastShown(QStringLiteral("You can't edit demo playlist")));
        QCOMPARE(m_app->stack()->top(), m_screen);
        // The dialog's keys: Down twice reaches Delete, Enter presses it.
        m_screen->activate(0);
        QTRY_VERIFY(m_screen->actionDialog()->isAncestorOf(QApplication::focusWidget()));
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Down); // stays on the last
        // Connect is the first choice, so two Downs reach Delete and the third leaves it there.
        QVERIFY(actionButton("deleteButton")->isHighlighted() && !actionButton("connectButton")->isHighlighted());
        press(Qt::Key_Return);
        QTRY_VERIFY(toastShown(QStringLiteral("You can't delete demo playlist")));
        QCOMPARE(m_app->stack()->top(), m_screen);

        // Adds a protected playlist with id 77 through the bloc. It takes tile 3 and moves the add
        // tile to 4, so there are five tiles.
        PlayListList list = m_context.playList->state().playlistsOrEmpty();
        list.append(std::make_shared<PlayListModel>(
            PlayListModel{.id = "77", .url = "http://127.0.0.1:1/secret.m3u", .title = "Locked", .isProtected = true}));
        m_context.playList->updatePlayList(list);
        QTRY_COMPARE(m_screen->itemCount(), 5);
        // A protected playlist shows "Protected" where other tiles show their address.
        QCOMPARE(m_screen->item(3)->subtitle(), QStringLiteral("Protected"));
        m_screen->activate(3);
        click(actionButton("editButton"));
        QTRY_VERIFY(toastShown(QStringLiteral("Disabled to edit playlist")));
        QCOMPARE(m_app->stack()->top(), m_screen);
    }

    void connectingTheConnectedOneGoesStraightBack()
    {
        openPlaylists();
        // Tile 0 is already the selected playlist, so Connect only leaves the screen.
        m_screen->activate(0);
        // The screen may be deleted when it is popped, so it is watched through a QPointer. The
        // check passes if the screen is gone or is no longer on the stack.
        QPointer<PlaylistScreen> screen(m_screen);
        click(actionButton("connectButton"));
        QVERIFY(!screen || !m_app->stack()->contains(screen));
        QCOMPARE(m_app->stack()->top()->objectName(), QStringLiteral("homeScreen"));
    }

    void switchingLoadsTheOtherCatalogue()
    {
        openPlaylists();
        // selectItem highlights tile 2 without any keys.
        m_screen->selectItem(2);
        QTRY_COMPARE(m_screen->focusedIndex(), 2);
        press(Qt::Key_Return);
        QVERIFY(m_screen->actionDialog());
        QPointer<PlaylistScreen> screen(m_screen);
        // Connect is the dialog's first choice: Enter again connects.
        QTRY_VERIFY(m_screen->actionDialog()->isAncestorOf(QApplication::focusWidget()));
        press(Qt::Key_Return);
        // The screen is busy right after Connect while the switch runs; the screenshot captures
        // that state.
        QVERIFY(m_screen->isBusy());
        saveShot(QStringLiteral("switching"));
        // The switch goes through selectFor and changes the selected id to "2". After that the
        // screen is destroyed, home is on top, the catalogue loads from the demo, and storage
        // records recent-playlist-id as "2".
        QTRY_COMPARE_WITH_TIMEOUT(m_context.playList->state().selectedPlaylistId,
                                  std::optional<QString>(QStringLiteral("2")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!screen, 10000);
        QCOMPARE(m_app->stack()->top()->objectName(), QStringLiteral("homeScreen"));
        QTRY_COMPARE_WITH_TIMEOUT(m_context.content->state().status, ContentProcessStatus::LOADED, 30000);
        QVERIFY(!m_context.content->state().channels.isEmpty());
        QCOMPARE(m_context.storage->getCoreData(QStringLiteral("recent-playlist-id")), QStringLiteral("2"));
    }

    void xtreamFormValidationAndRestartFromDemo()
    {
        openPlaylists();
        // Tile 3 is the add tile, so Enter opens an empty form.
        m_screen->selectItem(3);
        QTRY_COMPARE(m_screen->focusedIndex(), 3);
        press(Qt::Key_Return);
        QTRY_VERIFY(editScreen());
        EditPlaylistScreen *edit = editScreen();
        QVERIFY(edit->isNew());
        // A new form opens in M3u mode with the user field hidden; the Xtream tab shows the user
        // and password fields.
        QCOMPARE(edit->title(), QStringLiteral("ADD PLAYLIST"));
        QCOMPARE(edit->mode(), EditPlaylistScreen::Mode::M3u);
        QVERIFY(!edit->field(EditPlaylistScreen::User)->isVisible());
        click(edit->tab(EditPlaylistScreen::Mode::Xtream));
        QCOMPARE(edit->mode(), EditPlaylistScreen::Mode::Xtream);
        QVERIFY(edit->field(EditPlaylistScreen::Password)->isVisible());
        QVERIFY(edit->field(EditPlaylistScreen::Password)->isValid()); // not marked before the first submit

        QTest::keyClicks(edit->field(EditPlaylistScreen::Name)->lineEdit(), QStringLiteral("My account"));
        QTest::keyClicks(edit->field(EditPlaylistScreen::Url)->lineEdit(), m_demo->baseUrl());
        QTest::keyClicks(edit->field(EditPlaylistScreen::User)->lineEdit(), QStringLiteral("demo"));
        click(edit->submitButton());
        // The password was left empty, so the submit marks only that field and sends nothing.
        // After 200 ms there are still three playlists.
        QVERIFY(edit->isSubmitted());
        QVERIFY(!edit->field(EditPlaylistScreen::Password)->isValid());
        QVERIFY(edit->field(EditPlaylistScreen::Name)->isValid() && edit->field(EditPlaylistScreen::User)->isValid());
        QVERIFY(!edit->isBusy()); // nothing was sent
        saveShot(QStringLiteral("edit-xtream-marked"));
        QTest::qWait(200);
        QCOMPARE(m_context.playList->state().playlistsOrEmpty().size(), 3);

        // The mark goes as soon as the field is filled.
        QTest::keyClicks(edit->field(EditPlaylistScreen::Password)->lineEdit(), QStringLiteral("demo"));
        QVERIFY(edit->field(EditPlaylistScreen::Password)->isValid());
        click(edit->submitButton());
        // Added while the demo playlist is selected: the program starts over.
        QTRY_COMPARE_WITH_TIMEOUT(m_app->stack()->top()->objectName(), QStringLiteral("splashScreen"), 10000);
        QTRY_VERIFY(toastShown(QStringLiteral("Success to add playlist")));
        // The new playlist comes last in the list. Its address is built from server, user and
        // password as base/get.php?username=...&password=....
        const PlayListList list = m_context.playList->state().playlistsOrEmpty();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list.last()->url, m_demo->baseUrl() + QStringLiteral("/get.php?username=demo&password=demo"));
        QCOMPARE(list.last()->title, QStringLiteral("My account"));
    }

    // The whole form by keys: Tab through tabs, fields, the eye and the submit button; a typed
    // address without a scheme is refused in the form; the account goes out encoded, its tile
    // hides the password, and editing it opens it split with the password hidden.
    void xtreamFormByKeysEncodesAndMasks()
    {
        // Leaves the demo playlist first, so adding returns to the playlist screen instead of
        // starting over at the splash.
        m_context.playList->selectPlayList(m_app.get(), QStringLiteral("2"), true);
        QTRY_COMPARE(m_context.playList->state().selectedPlaylistId, std::optional<QString>(QStringLiteral("2")));
        openPlaylists();
        m_screen->activate(3);
        QTRY_VERIFY(editScreen());
        EditPlaylistScreen *edit = editScreen();
        // The form opens with focus on the M3u tab; Right switches both the mode and the focus to
        // Xtream.
        QTRY_COMPARE(QApplication::focusWidget(), edit->tab(EditPlaylistScreen::Mode::M3u));
        press(Qt::Key_Right);
        QCOMPARE(edit->mode(), EditPlaylistScreen::Mode::Xtream);
        QCOMPARE(QApplication::focusWidget(), edit->tab(EditPlaylistScreen::Mode::Xtream));
        NormalInputWidget *password = edit->field(EditPlaylistScreen::Password);
        // Tab walks Name, Url, User, Password in that order. The address has spaces and no scheme,
        // and the password holds &, a space, # and %.
        const QList<std::pair<EditPlaylistScreen::Field, QString>> typed = {
            {EditPlaylistScreen::Name, QStringLiteral("Keys")},
            {EditPlaylistScreen::Url, QStringLiteral(" 127.0.0.1:%1 ").arg(m_demo->port())},
            {EditPlaylistScreen::User, QStringLiteral("keys")},
            {EditPlaylistScreen::Password, QStringLiteral("p&ss #1%")}};
        for (const auto &[field, text] : typed) {
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), edit->field(field)->lineEdit());
            QTest::keyClicks(QApplication::focusWidget(), text);
        }
        // The password starts masked.
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
        press(Qt::Key_Tab);
        // After the password, Tab reaches the reveal button. Space shows the text and a second
        // Space masks it again.
        QCOMPARE(QApplication::focusWidget(), password->revealButton());
        press(Qt::Key_Space);
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
        press(Qt::Key_Space);
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit->submitButton()));
        QVERIFY(edit->submitButton()->isHighlighted());

        // No scheme: said under the address, nothing sent.
        press(Qt::Key_Return);
        QVERIFY(edit->isSubmitted());
        QCOMPARE(edit->field(EditPlaylistScreen::Url)->error(),
                 QStringLiteral("Start the address with http:// or https://"));
        QVERIFY(!edit->field(EditPlaylistScreen::Url)->isValid());
        QVERIFY(!edit->isBusy());
        saveShot(QStringLiteral("edit-xtream-address-refused"));
        QLineEdit *url = edit->field(EditPlaylistScreen::Url)->lineEdit();
        url->setFocus();
        url->selectAll();
        // selectAll makes the typing replace the old address. Editing clears the earlier error at
        // once, and the spaces and trailing slash do not show in the stored address checked below.
        QTest::keyClicks(url, QStringLiteral(" http://127.0.0.1:%1/ ").arg(m_demo->port()));
        QVERIFY(edit->field(EditPlaylistScreen::Url)->error().isEmpty());
        // Enter in a middle field moves on; in the last one it sends.
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit->field(EditPlaylistScreen::User)->lineEdit());
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), password->lineEdit());
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_app->stack()->top(), m_screen, 10000);
        QTRY_VERIFY(toastShown(QStringLiteral("Success to add playlist")));
        QTRY_COMPARE(m_screen->itemCount(), 5);
        // The new playlist takes tile 3 ahead of the add tile, giving five tiles: three demo
        // playlists, the new one and the add tile.
        const auto added = m_screen->item(3)->playlist();
        // The password is percent-encoded: & becomes %26, space %20, # %23 and % %25, so "p&ss
        // #1%" is stored as p%26ss%20%231%25.
        QCOMPARE(added->url, m_demo->baseUrl() + QStringLiteral("/get.php?username=keys&password=p%26ss%20%231%25"));
        // The tile shows the address with the password replaced by six dots; here the password is
        // eight characters long.
        QCOMPARE(m_screen->item(3)->subtitle(),
                 m_demo->baseUrl() + QStringLiteral("/get.php?username=keys&password=••••••"));
        saveShot(QStringLiteral("playlists-password-masked"));

        // Editing opens the account split, the password hidden; Escape leaves from any field.
        m_screen->activate(3);
        click(actionButton("editButton"));
        QTRY_VERIFY(editScreen());
        edit = editScreen();
        QCOMPARE(edit->mode(), EditPlaylistScreen::Mode::Xtream);
        // Editing splits the stored address back into the server base, the user and the decoded
        // password.
        QCOMPARE(edit->field(EditPlaylistScreen::Url)->text(), m_demo->baseUrl());
        QCOMPARE(edit->field(EditPlaylistScreen::User)->text(), QStringLiteral("keys"));
        QCOMPARE(edit->field(EditPlaylistScreen::Password)->text(), QStringLiteral("p&ss #1%"));
        QCOMPARE(edit->field(EditPlaylistScreen::Password)->lineEdit()->echoMode(), QLineEdit::Password);
        saveShot(QStringLiteral("edit-xtream-account"));
        edit->field(EditPlaylistScreen::Name)->lineEdit()->setFocus();
        press(Qt::Key_Return); // moves to the address, keeps the keyboard in the form
        QCOMPARE(QApplication::focusWidget(), edit->field(EditPlaylistScreen::Url)->lineEdit());
        // Escape from the address field closes the form and returns to the playlist screen.
        press(Qt::Key_Escape);
        QTRY_COMPARE(m_app->stack()->top(), m_screen);
    }

    void noContentViewLeadsToThePlaylists()
    {
        // A playlist with nothing in it: the movies page offers to change the playlist.
        m_context.content->clear();
        QTRY_VERIFY(m_context.content->state().movieCategories.isEmpty());
        m_app->push(m_app->screens().contents(ContentsType::movie));
        auto *noContent = m_app->findChild<PlaylistNoContentView *>();
        QTRY_VERIFY(noContent && noContent->isVisible());
        click(noContent->changeButton());
        QTRY_COMPARE(m_app->stack()->top()->objectName(), QStringLiteral("playlistScreen"));
        // Once: a second click while it is open opens nothing more.
        const int depth = m_app->stack()->depth();
        // Calls the slot a second time directly; the unchanged depth shows that no second playlist
        // screen was pushed.
        QMetaObject::invokeMethod(noContent, &PlaylistNoContentView::changePlaylist);
        QCOMPARE(m_app->stack()->depth(), depth);
        // Popping the playlist screen returns to the movies page.
        m_app->pop();
        QTRY_COMPARE(m_app->stack()->top()->objectName(), QStringLiteral("contentsScreen"));
    }

    void deletingTheLastPlaylistStartsOver()
    {
        // The device's list holds one playlist, the selected one.
        const PlayListList all = m_context.playList->state().playlistsOrEmpty();
        // Cuts the list down to the third demo playlist and selects it, so the screen shows that
        // playlist and the add tile.
        m_context.playList->updatePlayList({all[2]});
        m_context.playList->selectPlayList(m_app.get(), all[2]->id, true);
        QTRY_COMPARE(m_context.playList->state().selectedPlaylistId, std::optional<QString>(all[2]->id));
        openPlaylists();
        QCOMPARE(m_screen->itemCount(), 2);
        m_screen->activate(0);
        click(actionButton("deleteButton"));
        // The confirmation is looked up by name anywhere under the app.
        auto *confirm = m_app->findChild<DialogOverlay *>(QStringLiteral("deleteConfirmation"));
        QVERIFY(confirm);
        click(confirm->findChild<NormalBtn *>(QStringLiteral("yesButton")));
        QTRY_VERIFY(toastShown(QStringLiteral("Success to delete playlist")));
        // Deleting the only playlist leaves the splash screen alone on the stack: it is the first
        // entry and the depth is 1.
        QTRY_COMPARE_WITH_TIMEOUT(m_app->stack()->entries().first()->objectName(), QStringLiteral("splashScreen"),
                                  5000);
        QCOMPARE(m_app->stack()->depth(), 1);
    }

    void addEditAndDeleteAnM3uPlaylist()
    {
        // Leave the demo playlist first, so that adding does not restart.
        m_context.playList->selectPlayList(m_app.get(), QStringLiteral("2"), true);
        QTRY_COMPARE(m_context.playList->state().selectedPlaylistId, std::optional<QString>(QStringLiteral("2")));
        openPlaylists();
        m_screen->activate(3);
        QTRY_VERIFY(editScreen());
        EditPlaylistScreen *edit = editScreen();
        // A playlist not yet made has no connection limit of its own to set.
        QVERIFY(!edit->connectionLimitField());
        QTest::keyClicks(edit->field(EditPlaylistScreen::Name)->lineEdit(), QStringLiteral("Extra"));
        QTest::keyClicks(edit->field(EditPlaylistScreen::Url)->lineEdit(),
                         m_demo->baseUrl() + QStringLiteral("/lists/tavrel.m3u"));
        saveShot(QStringLiteral("edit-m3u"));
        click(edit->submitButton());
        // With "2" selected, adding returns to the playlist screen rather than the splash.
        QTRY_COMPARE_WITH_TIMEOUT(m_app->stack()->top(), m_screen, 10000);
        QTRY_VERIFY(toastShown(QStringLiteral("Success to add playlist")));
        QTRY_COMPARE(m_screen->itemCount(), 5);
        QCOMPARE(m_screen->item(3)->playlist()->title, QStringLiteral("Extra"));

        // Edit: the form starts with the name and address; the new name replaces the old in place.
        m_screen->activate(3);
        click(actionButton("editButton"));
        QTRY_VERIFY(editScreen());
        edit = editScreen();
        // The title is compared exactly as the form produces it.
        QCOMPARE(edit->title(), QStringLiteral("EDIT PLAYLSIT"));
        QCOMPARE(edit->field(EditPlaylistScreen::Name)->text(), QStringLiteral("Extra"));
        QCOMPARE(edit->field(EditPlaylistScreen::Url)->text(), m_demo->baseUrl() + QStringLiteral("/lists/tavrel.m3u"));
        edit->field(EditPlaylistScreen::Name)->lineEdit()->clear();
        // Clearing the name marks the field on submit and sends nothing.
        click(edit->submitButton());
        QVERIFY(!edit->field(EditPlaylistScreen::Name)->isValid());
        QTest::keyClicks(edit->field(EditPlaylistScreen::Name)->lineEdit(), QStringLiteral("Renamed"));
        // The playlist's own connection limit: anything but a whole number from 1 to 99 is refused
        // under the field and nothing is sent; a number is kept on the device.
        const QString id = m_screen->item(3)->playlist()->id;
        QVERIFY(edit->connectionLimitField() && edit->connectionLimitField()->text().isEmpty());
        // "many" is not a number, while "0" and "100" fall just outside 1 to 99. Each is refused:
        // the form stays on top and the stored limit stays 0.
        for (const char *wrong : {"many", "0", "100"}) {
            edit->connectionLimitField()->lineEdit()->setText(QLatin1String(wrong));
            click(edit->submitButton());
            QVERIFY2(!edit->connectionLimitField()->error().isEmpty(), wrong);
            QCOMPARE(m_app->stack()->top(), static_cast<QWidget *>(edit));
            QCOMPARE(m_context.settings->connectionLimit(id), 0);
        }
        // Surrounding spaces are accepted, so " 2 " is stored as 2.
        edit->connectionLimitField()->lineEdit()->setText(QStringLiteral(" 2 "));
        QVERIFY(edit->connectionLimitField()->error().isEmpty());
        click(edit->submitButton());
        QTRY_COMPARE_WITH_TIMEOUT(m_app->stack()->top(), m_screen, 10000);
        QTRY_VERIFY(toastShown(QStringLiteral("Success to edit playlist")));
        QTRY_COMPARE(m_screen->item(3)->playlist()->title, QStringLiteral("Renamed"));
        QCOMPARE(m_screen->itemCount(), 5);
        QCOMPARE(m_context.settings->connectionLimit(id), 2);
        // The form shows it again, and an emptied field gives the provider's limit back.
        m_screen->activate(3);
        click(actionButton("editButton"));
        QTRY_VERIFY(editScreen());
        edit = editScreen();
        QCOMPARE(edit->connectionLimitField()->text(), QStringLiteral("2"));
        // An empty field stores 0 again, as the check after the submit shows.
        edit->connectionLimitField()->lineEdit()->clear();
        click(edit->submitButton());
        QTRY_COMPARE_WITH_TIMEOUT(m_app->stack()->top(), m_screen, 10000);
        QCOMPARE(m_context.settings->connectionLimit(id), 0);

        // Delete, with its confirmation.
        m_screen->activate(3);
        click(actionButton("deleteButton"));
        QPointer<DialogOverlay> confirm = m_app->findChild<DialogOverlay *>(QStringLiteral("deleteConfirmation"));
        QVERIFY(confirm);
        saveShot(QStringLiteral("delete-confirmation"));
        // NO is the keyboard's first choice here: a stray Enter keeps the playlist.
        QCOMPARE(confirm->highlightedChoice(), 1);
        // Enter picks the highlighted NO, which closes the dialog; the QPointer turns null once it
        // is deleted, and all five tiles remain.
        QTest::keyClick(confirm, Qt::Key_Return);
        QTRY_VERIFY(confirm.isNull());
        QCOMPARE(m_screen->itemCount(), 5);
        m_screen->activate(3);
        click(actionButton("deleteButton"));
        confirm = m_app->findChild<DialogOverlay *>(QStringLiteral("deleteConfirmation"));
        QVERIFY(confirm);
        click(confirm->findChild<NormalBtn *>(QStringLiteral("yesButton")));
        // Back to four tiles, the three demo playlists and the add tile, and the selected playlist
        // is still "2".
        QTRY_COMPARE_WITH_TIMEOUT(m_screen->itemCount(), 4, 10000);
        QTRY_VERIFY(toastShown(QStringLiteral("Success to delete playlist")));
        QCOMPARE(m_context.playList->state().selectedPlaylistId, std::optional<QString>(QStringLiteral("2")));
    }
};

// QTEST_MAIN creates the application and runs the private slots in order. The .moc include is
// needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(PlaylistScreensTest)
#include "PlaylistScreensTest.moc"
