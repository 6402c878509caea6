/*
 * Builds the home and splash screens on a real root window and drives them with keys, mouse events
 * and direct tile activation, while the user, localization and catalogue services run over a real
 * store in a temporary folder. The store, settings and catalogue are made once per run and so keep
 * their data from case to case. Each case gets fresh user and localization controllers and a fresh
 * services bundle from init(), which a case may change before openHome() builds the screen from
 * it. Screens the home would open are replaced by plain widgets that count how often they were
 * made, so the checks can look at stack depth, counters and the exit codes recorded.
 */
#include "blocs/localization/LocalizationBloc.h"
#include "blocs/user/UserBloc.h"
#include "core/AppValues.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "views/home/HomeScreen.h"
#include "views/shell/MyApp.h"
#include "views/splash/SplashScreen.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/IconBtn.h"
#include "views/widgets/NormalBtn.h"

#include <QCoroTask>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Tile indices in the order the home screen numbers them, 0 to 7; tile(i), selectedTile() and
// focusedTile() all use these values, with -1 meaning nothing selected yet.
enum { Live, Movies, Account, Series, ChangePlaylist, SettingsTile, Reload, File };
}

// The splash and home screens as widgets on a real root, with a real store in a temporary
// folder behind the utility and catalogue services.
class HomeScreensTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Made once in initTestCase() over the temporary folder and shared by every case, so data
    // saved by one case stays for the next.
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Settings> m_settings;
    std::shared_ptr<UtilRepository> m_util;
    // Owns the root and, through its stack, every screen pushed on it; resetting it in cleanup()
    // deletes the home screen too.
    std::unique_ptr<MyApp> m_app;
    // Not owned here: it belongs to m_app's stack, so it is only nulled, never deleted.
    HomeScreen *m_home = nullptr;
    // Each code the home screen passed to its exit callback, in order; the exit checks compare
    // this list instead of ending the process.
    QList<int> m_exits;
    // Counts calls of makeContents and makeFilePlayer, so it shows how many screens a click, key
    // or file pick really opened.
    int m_opened = 0;
    std::shared_ptr<UserBloc> m_user;
    std::shared_ptr<LocalizationBloc> m_localization;
    std::shared_ptr<ContentRepository> m_catalogue;
    // What the next home screen is made with; each case starts from init()'s.
    HomeScreen::Services m_services;

    // A fresh root 1280 x 720 with a home screen on it, active so focus works.
    void openHome(QSize size = QSize(1280, 720))
    {
        // A new root for every case, so no stack depth, focus or open dialog carries over from the
        // case before.
        m_app = std::make_unique<MyApp>();
        m_app->resize(size);
        m_home = new HomeScreen(m_services);
        m_app->push(m_home);
        m_app->show();
        m_app->activateWindow();
        // Keyboard focus, and so every press(), only works once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
    }

    // Sends the key to whatever holds the focus at that moment, so it depends on the window being
    // active.
    void press(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }
    // Presses the key and lets the focus step pass.
    void step(int key)
    {
        // The selection moves at once, but the focus follows only after kFocusDelayMs, so the 30
        // ms wait lets that step run before the next key.
        press(key);
        QTest::qWait(HomeScreen::kFocusDelayMs + 30);
        // The focus follows the selection after the delay; a busy machine may take longer.
        if (m_home && m_home->isVisible() && m_home->selectedTile() >= 0)
            QTRY_COMPARE_WITH_TIMEOUT(m_home->focusedTile(), m_home->selectedTile(), 5000);
    }
    // Walks to a tile with Tab only. Example: reach(Series), where Series is 3, sends one Tab that
    // focuses Live and three more that reach 1, 2 and 3.
    void reach(int tile)
    {
        step(Qt::Key_Tab); // the first key only focuses Live
        for (int i = 0; i < tile; ++i)
            step(Qt::Key_Tab);
        QCOMPARE(m_home->focusedTile(), tile);
    }

private slots:
    // The data folder is set before the store is made, so every store file is created inside the
    // temporary directory.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData"));
        QVERIFY(QDir().mkpath(AppValues::instance().localDataPath));
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        m_util = std::make_shared<UtilRepository>(m_storage);
        m_settings = std::make_shared<Settings>(m_storage);
        m_catalogue = std::make_shared<ContentRepository>(m_storage, m_util, m_settings, &AppValues::instance());
    }

    // Runs before every case and data row: clears the counters and rebuilds the services, so a
    // case that replaces makeGuide or pickFile changes only its own home screen.
    void init()
    {
        m_exits.clear();
        m_opened = 0;
        m_user = std::make_shared<UserBloc>();
        m_localization = std::make_shared<LocalizationBloc>(m_settings);
        m_services = HomeScreen::Services{};
        m_services.user = m_user;
        m_services.values = &AppValues::instance();
        m_services.localization = m_localization;
        m_services.catalogue = m_catalogue;
        // Records the code instead of leaving, so the exit dialog can be tested without ending the
        // test run.
        m_services.exit = [this](int code) { m_exits.append(code); };
        // Stands in for every contents screen: counts the call and returns an empty widget with a
        // name the checks can find on the stack.
        m_services.makeContents = [this](ContentsType) {
            ++m_opened;
            auto *screen = new QWidget;
            screen->setObjectName(QStringLiteral("openedScreen"));
            return screen;
        };
        // The splash gets an empty start callback here, so a Reload shows a splash that starts
        // nothing further.
        m_services.makeSplash = [this] { return new SplashScreen(SplashScreen::Services{m_util, {}}); };
    }

    void cleanup()
    {
        m_app.reset();
        m_home = nullptr;
        // Deleting the root can leave deleteLater() requests queued; a short wait lets them run
        // before the next case builds a new root.
        QTest::qWait(10); // deferred deletions
    }

    // Each row is a start tile, a key and the tile that must end up selected and focused; rows
    // ending on their start tile are keys that lead nowhere from there.
    void arrowsAndTabFollowTheTileMap_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("right from live") << int(Live) << int(Qt::Key_Right) << int(Movies);
        QTest::newRow("right from movies") << int(Movies) << int(Qt::Key_Right) << int(Series);
        QTest::newRow("right from series") << int(Series) << int(Qt::Key_Right) << int(SettingsTile);
        QTest::newRow("right from change playlist") << int(ChangePlaylist) << int(Qt::Key_Right) << int(Reload);
        QTest::newRow("right from settings stays") << int(SettingsTile) << int(Qt::Key_Right) << int(SettingsTile);
        QTest::newRow("right from reload stays") << int(Reload) << int(Qt::Key_Right) << int(Reload);
        QTest::newRow("right from file stays") << int(File) << int(Qt::Key_Right) << int(File);
        QTest::newRow("left from file") << int(File) << int(Qt::Key_Left) << int(ChangePlaylist);
        QTest::newRow("left from reload") << int(Reload) << int(Qt::Key_Left) << int(ChangePlaylist);
        QTest::newRow("left from settings") << int(SettingsTile) << int(Qt::Key_Left) << int(Series);
        QTest::newRow("left from account") << int(Account) << int(Qt::Key_Left) << int(Live);
        QTest::newRow("left from live stays") << int(Live) << int(Qt::Key_Left) << int(Live);
        QTest::newRow("down from movies") << int(Movies) << int(Qt::Key_Down) << int(Account);
        QTest::newRow("down from reload") << int(Reload) << int(Qt::Key_Down) << int(File);
        QTest::newRow("down from live stays") << int(Live) << int(Qt::Key_Down) << int(Live);
        QTest::newRow("up from file") << int(File) << int(Qt::Key_Up) << int(Reload);
        QTest::newRow("up from change playlist") << int(ChangePlaylist) << int(Qt::Key_Up) << int(Series);
        QTest::newRow("up from settings stays") << int(SettingsTile) << int(Qt::Key_Up) << int(SettingsTile);
        QTest::newRow("tab from account") << int(Account) << int(Qt::Key_Tab) << int(Series);
        QTest::newRow("tab from file stays") << int(File) << int(Qt::Key_Tab) << int(File);
    }

    void arrowsAndTabFollowTheTileMap()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        openHome();
        reach(from);
        step(key);
        QCOMPARE(m_home->selectedTile(), to);
        QCOMPARE(m_home->focusedTile(), to);
        // Exactly one tile draws as focused: the one reached, and none of the other seven.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(m_home->tile(i)->isFocused(), i == to);
    }

    // The first key on a fresh home selects Live and draws it focused whatever its direction, but
    // focusedTile() stays -1 until the focus delay has passed.
    void firstArrowOnlyFocusesLiveAfterTheFocusStep()
    {
        openHome();
        QCOMPARE(m_home->selectedTile(), -1);
        press(Qt::Key_Right);
        QCOMPARE(m_home->selectedTile(), int(Live));
        QVERIFY(m_home->tile(Live)->isFocused());
        // The keyboard focus follows only after the step.
        QCOMPARE(m_home->focusedTile(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(m_home->focusedTile(), int(Live), 1000);
        step(Qt::Key_Right);
        QCOMPARE(m_home->focusedTile(), int(Movies));
    }

    // Nine steps: the first Tab focuses Live (0), seven more reach File (7), and the last Tab
    // stays on File, giving the final 7 twice.
    void tabWalksEveryTileInOrder()
    {
        openHome();
        step(Qt::Key_Tab);
        QList<int> seen{m_home->focusedTile()};
        for (int i = 0; i < 8; ++i) {
            step(Qt::Key_Tab);
            seen.append(m_home->focusedTile());
        }
        QCOMPARE(seen, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 7}));
    }

    void hoverSelectsAndFocusesTheTile()
    {
        openHome();
        // One synthetic enter event at a point inside the tile is enough for the home to select
        // it; the focus then follows after the delay.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(m_home->tile(Series), &enter);
        QCOMPARE(m_home->selectedTile(), int(Series));
        QTRY_COMPARE_WITH_TIMEOUT(m_home->focusedTile(), int(Series), 1000);
    }

    // The second click comes while the first screen is already on the stack, and the home blocks
    // navigation until that screen is popped, so only one screen is made.
    void doubleClickOpensOneScreenAndReturnAllowsAgain()
    {
        openHome();
        IconBtn *movies = m_home->tile(Movies);
        QTest::mouseClick(movies, Qt::LeftButton);
        QTest::mouseClick(movies, Qt::LeftButton);
        QCOMPARE(m_opened, 1);
        QCOMPARE(m_app->stack()->depth(), 2);
        QVERIFY(!m_home->isNavigationAllowed());

        QVERIFY(m_app->pop());
        QVERIFY(m_home->isNavigationAllowed());
        // Back home, the tile that opened the screen has the focus again; the arrows go on from it.
        QTRY_COMPARE(m_home->focusedTile(), int(Movies));
        step(Qt::Key_Right);
        QCOMPARE(m_home->focusedTile(), int(Series));
        // Return on the focused Series tile opens a second screen, showing that navigation is
        // allowed again after the pop.
        step(Qt::Key_Return);
        QCOMPARE(m_opened, 2);
    }

    // The Live tile's menu (the Menu key on the tile): its TV Guide entry, chosen at once, opens
    // Live TV with the guide grid.
    void liveTileMenuOpensTheGuide()
    {
        int guides = 0;
        // Replaces the guide factory for this case only; the counter shows the guide path ran and
        // the named widget lets the check find it on the stack.
        m_services.makeGuide = [&guides] {
            ++guides;
            auto *screen = new QWidget;
            screen->setObjectName(QStringLiteral("guideOpened"));
            return screen;
        };
        openHome();
        step(Qt::Key_Down); // focuses Live
        QCOMPARE(m_home->focusedTile(), int(Live));
        QStringList entries;
        // Armed before the key, because the menu may hold the key press until it closes; the timer
        // reads its entries and presses Return on the active one. If no popup is open the list
        // stays empty and the compare below fails.
        QTimer::singleShot(300, [&entries] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                entries.append(action->text());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        press(Qt::Key_Menu);
        QCOMPARE(entries, (QStringList{QStringLiteral("Live TV"), QStringLiteral("TV Guide")}));
        QTRY_COMPARE(guides, 1);
        // The TV Guide entry must open only the guide, not the ordinary Live contents screen as
        // well.
        QCOMPARE(m_opened, 0);
        QCOMPARE(m_app->stack()->top()->objectName(), QStringLiteral("guideOpened"));
        QVERIFY(!m_home->isNavigationAllowed());
    }

    // init() sets no factory or picker for these tiles, so activating them must neither push a
    // screen nor leave navigation blocked.
    void tilesWithoutTheirScreenOpenNothing()
    {
        openHome();
        for (int tile : {int(ChangePlaylist), int(SettingsTile), int(File)}) {
            m_home->activate(tile);
            QCOMPARE(m_app->stack()->depth(), 1);
            QVERIFY(m_home->isNavigationAllowed());
        }
    }

    void cancelledFilePickLeavesNavigationAllowed()
    {
        int pickerCalls = 0;
        QString picked;
        // The picker returns whatever picked holds at call time: empty first, standing for a
        // cancelled pick, then a path.
        m_services.pickFile = [&pickerCalls, &picked](const QString &) {
            ++pickerCalls;
            return picked;
        };
        m_services.makeFilePlayer = [this](const QString &) {
            ++m_opened;
            return new QWidget;
        };
        openHome();
        // An empty pick must open nothing and must not leave navigation blocked.
        m_home->activate(File);
        QCOMPARE(pickerCalls, 1);
        QCOMPARE(m_opened, 0);
        QVERIFY(m_home->isNavigationAllowed());

        picked = QStringLiteral("/tmp/clip.mkv");
        m_home->activate(File);
        QCOMPARE(m_opened, 1);
        QVERIFY(!m_home->isNavigationAllowed());
    }

    void escapeAndWindowCloseAskBeforeExiting()
    {
        openHome();
        // step() is used so the focus delay also passes while the exit dialog appears.
        step(Qt::Key_Escape);
        QVERIFY(m_home->isExitDialogOpen());
        auto *dialog = m_app->findChild<DialogOverlay *>(QStringLiteral("exitDialog"));
        QVERIFY(dialog);
        // Enter while the dialog is open ends the program with 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_exits, QList<int>{0});

        // "no" closes the dialog and the program goes on.
        m_exits.clear();
        auto *no = dialog->findChild<NormalBtn *>(QStringLiteral("noButton"));
        QVERIFY(no);
        // The signal is emitted directly, so the dialog reacts without a mouse event.
        emit no->clicked();
        QVERIFY(!m_home->isExitDialogOpen());
        QVERIFY(m_exits.isEmpty());

        // Closing the window asks the same question instead of closing.
        QVERIFY(!m_app->close());
        QVERIFY(m_app->isVisible());
        QVERIFY(m_home->isExitDialogOpen());
        // A second close request does not stack a second dialog.
        QVERIFY(!m_app->close());
        QList<DialogOverlay *> open;
        // Dialogs already answered may still be children of the root until they are deleted, so
        // only those not dismissed are counted.
        for (DialogOverlay *d : m_app->findChildren<DialogOverlay *>(QStringLiteral("exitDialog")))
            if (!d->isDismissed())
                open.append(d);
        QCOMPARE(open.size(), 1);
        auto *yes = open.first()->findChild<NormalBtn *>(QStringLiteral("yesButton"));
        emit yes->clicked();
        QCOMPARE(m_exits, QList<int>{0});
        QVERIFY(!m_home->isExitDialogOpen());
    }

    // With no home screen on the stack the close is not intercepted and the window really closes.
    void closingBeforeHomeClosesTheWindow()
    {
        MyApp app(new SplashScreen(SplashScreen::Services{m_util, {}}));
        app.resize(1280, 720);
        app.show();
        QVERIFY(app.close());
    }

    // With no expiry the header says Unlimited; after updateExpired() with seconds since the
    // epoch, it shows that moment as a local date in yyyy-MM-dd form.
    void headerShowsUnlimitedThenFollowsTheExpiry()
    {
        openHome();
        QCOMPARE(m_home->headerText(), QStringLiteral("Current playlist expires: Unlimited"));
        const qint64 stamp = 1893456000; // 2030-01-01 00:00 UTC
        m_user->updateExpired(QString::number(stamp));
        const QString date = QDateTime::fromSecsSinceEpoch(stamp).toString(QStringLiteral("yyyy-MM-dd"));
        QTRY_COMPARE_WITH_TIMEOUT(m_home->headerText(), QStringLiteral("Current playlist expires: ") + date, 1000);

        // Values the account dialog reads; labels 0, 1 and 2 must show them and the expiry date in
        // that order.
        AppValues::instance().macAddress = QStringLiteral("00:1A:79:00:00:01");
        AppValues::instance().deviceKey = QStringLiteral("123456");
        m_home->activate(Account);
        auto *dialog = m_app->findChild<QWidget *>(QStringLiteral("accountDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("accountValue0"))->text(),
                 QStringLiteral("00:1A:79:00:00:01"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("accountValue1"))->text(), QStringLiteral("123456"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("accountValue2"))->text(), date);
        // expiryText() is static, so the empty case is checked without any screen.
        QCOMPARE(HomeScreen::expiryText(QString()), QStringLiteral("Unlimited"));
    }

    // At 1280 x 720 the small layout is used; 1920 x 1080 switches to the large one, where the
    // tiles grow, and heights above 720 keep it large.
    void largeLayoutAboveSevenTwenty()
    {
        openHome();
        QVERIFY(!m_home->isLargeLayout());
        QCOMPARE(m_home->tile(Live)->width(), 320 + 10);
        m_app->resize(1920, 1080);
        QTRY_VERIFY_WITH_TIMEOUT(m_home->isLargeLayout(), 1000);
        QCOMPARE(m_home->tile(Live)->width(), 380 + 10);
        QCOMPARE(m_home->tile(Movies)->size(), QSize(270 + 10, 180 + 10));
        QCOMPARE(m_home->tile(SettingsTile)->size(), QSize(250 + 5, 70 + 5));
        // A picture of the large layout beside the end-to-end test's pictures.
        const QString shots = qEnvironmentVariable("TAVREL_BIN_DIR") + QStringLiteral("/screenshots/home");
        // The picture is saved only when the folder can be made; its path comes from
        // TAVREL_BIN_DIR.
        if (QDir().mkpath(shots)) {
            QTest::qWait(150); // the tiles' size animation
            QVERIFY(m_app->grab().save(shots + QStringLiteral("/home-large.png")));
        }
        // Read at once after the resize: one pixel above 720 must keep the large layout.
        m_app->resize(1280, 721);
        QVERIFY(m_home->isLargeLayout());
        m_app->resize(1280, 720);
        QTRY_VERIFY_WITH_TIMEOUT(!m_home->isLargeLayout(), 1000);
    }

    void languageChangeRedrawsTheTexts()
    {
        // A stored language list with just two translated words; every other text, such as
        // Unlimited in the header, keeps its default wording.
        m_storage->saveCoreData(QString(StorageKeys::languages),
                                QStringLiteral(R"([{"code":"fr","name":"Français","words":{"live_tv":"Direct",)"
                                               R"("current_expired":"Expire le :"}}])"));
        openHome();
        // A tile other than Live is selected first, so the check below shows selection and focus
        // survive the redraw.
        reach(Series);
        QCOMPARE(m_home->tile(Live)->options().title, QStringLiteral("Live"));
        m_localization->selectLanguage(QStringLiteral("fr"));
        QTRY_COMPARE_WITH_TIMEOUT(m_home->tile(Live)->options().title, QStringLiteral("Direct"), 1000);
        QCOMPARE(m_home->headerText(), QStringLiteral("Expire le : Unlimited"));
        // The selection and the focus survive the redraw.
        QCOMPARE(m_home->selectedTile(), int(Series));
        QVERIFY(m_home->tile(Series)->isFocused());
        QTRY_COMPARE_WITH_TIMEOUT(m_home->focusedTile(), int(Series), 1000);
    }

    void reloadClearsTheCacheAndStartsOver()
    {
        // Opens the playlist data store, so the two cached values below can be written and then
        // shown to be cleared.
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage(QStringLiteral("7"))));
        m_storage->saveStringData(QString(StorageKeys::savedMovies), QStringLiteral("[1,2]"));
        m_storage->saveStringData(QString(StorageKeys::savedM3uData), QStringLiteral("{}"));
        openHome();
        auto *blocker = new QWidget;
        // A second screen on top shows that Reload resets the whole stack, not only the screen
        // beneath.
        m_app->push(blocker); // Reload replaces everything, not just the home screen
        m_home->activate(Reload);
        QCOMPARE(m_storage->getStringData(QString(StorageKeys::savedMovies)), QString());
        QCOMPARE(m_storage->getStringData(QString(StorageKeys::savedM3uData)), QString());
        QCOMPARE(m_app->stack()->depth(), 1);
        QVERIFY(qobject_cast<SplashScreen *>(m_app->stack()->top()));
    }

    // The identity lines appear only when both the MAC address and the device key are stored;
    // either one alone, or neither, shows nothing.
    void splashShowsIdentityOnlyWhenComplete_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first start") << QString() << QString() << false;
        QTest::newRow("mac only") << QStringLiteral("00:1A:79:AA:BB:CC") << QString() << false;
        QTest::newRow("key only") << QString() << QStringLiteral("778899") << false;
        QTest::newRow("both") << QStringLiteral("00:1A:79:AA:BB:CC") << QStringLiteral("778899") << true;
    }

    void splashShowsIdentityOnlyWhenComplete()
    {
        QFETCH(QString, mac);
        QFETCH(QString, key);
        QFETCH(bool, shown);
        m_storage->saveCoreData(QString(StorageKeys::macAddress), mac);
        m_storage->saveCoreData(QString(StorageKeys::deviceKey), key);
        // Cleared so the splash has to obtain a device id before it starts the session; the last
        // check shows it did.
        AppValues::instance().deviceId.clear();
        QWidget *started = nullptr;
        MyApp app;
        // The start callback records the screen it gets; the session start is checked by seeing
        // the splash itself passed there.
        auto *splash =
            new SplashScreen(SplashScreen::Services{m_util, [&started](QWidget *screen) { started = screen; }});
        app.push(splash);
        QCOMPARE(AppValues::instance().macAddress, mac);
        QCOMPARE(AppValues::instance().deviceKey, key);
        // The line getters return null when the identity is hidden, so checking for null covers
        // both outcomes.
        QCOMPARE(splash->macAddressLine() != nullptr, shown);
        QCOMPARE(splash->deviceKeyLine() != nullptr, shown);
        if (shown) {
            QVERIFY(splash->macAddressLine()->text().endsWith(QStringLiteral(" : ") + mac));
            QCOMPARE(splash->deviceKeyLine()->text(), QStringLiteral("Device Key : ") + key);
        }
        // The device id is obtained first, then the session starts with this screen.
        QTRY_COMPARE_WITH_TIMEOUT(started, splash, 2000);
        QVERIFY(!AppValues::instance().deviceId.isEmpty());
    }
};

QTEST_MAIN(HomeScreensTest)
#include "HomeScreensTest.moc"
