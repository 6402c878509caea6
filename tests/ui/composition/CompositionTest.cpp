// The application context as start-up builds it: one instance of each state controller, shared
// by every screen the root's factory makes.
#include "app/ServiceSetup.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "core/AppValues.h"
#include "core/ServiceRegistry.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"
#include "views/base/ScreenStack.h"
#include "views/contents/ContentItemModel.h"
#include "views/contents/ContentScreen.h"
#include "views/shell/ContentsScreen.h"
#include "views/shell/MyApp.h"
#include "views/shell/ScreenFactory.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

// Checks that start-up's application context holds one controller of each kind, and that the
// screens built from that context share those controllers. initTestCase points local data at a
// temporary folder, registers the services, opens the core store and starts a loopback server that
// serves a four-entry M3U list. The first test compares pointers only. The second loads the list
// into the context's content controller, opens a series from a grid made by a screen factory, and
// follows the episode controller and the watched mark back into storage. Both tests depend on
// initTestCase having run first.
class CompositionTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Local HTTP server for the playlist; url() gives the address that the content controller
    // loads from.
    LoopbackServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Local data lives inside the temporary folder, so each run starts from an empty store and
        // the folder is removed afterwards; the path is set before the store is opened below.
        AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData"));
        QVERIFY(QDir().mkpath(AppValues::instance().localDataPath));
        // Services are registered once here; every makeAppContext call in the tests builds from
        // this same registry.
        ServiceSetup::registerServices(ServiceRegistry::instance());
        QVERIFY(ServiceSetup::openCoreStore());
        // Two series of two episodes each, in one category.
        m_server.server().Get("/list.m3u", [](const httplib::Request &, httplib::Response &res) {
            // Each name becomes an EXTINF line with its tvg-name and the Drama group, followed by
            // its stream URL, giving four entries in one category.
            std::string text = "#EXTM3U\n";
            int n = 1;
            for (const char *name :
                 {"Harbour Lights S01E01", "Harbour Lights S01E02", "Night Desk S01E01", "Night Desk S02E01"}) {
                text += std::string("#EXTINF:-1 tvg-name=\"") + name + "\" group-title=\"Drama\"," + name + "\n";
                // n++ numbers the URLs 1.mp4 to 4.mp4 in list order, so each entry has its own
                // stream address.
                text += "http://127.0.0.1:9/series/u/p/" + std::to_string(n++) + ".mp4\n";
            }
            res.set_content(text, "audio/x-mpegurl");
        });
        // The handler is registered before the server starts, so the list is served from the first
        // request on.
        m_server.start();
    }

    void contextHoldsOneControllerOfEachKind()
    {
        // Built from the registry that initTestCase filled; any missing member fails the two
        // checks that follow.
        const AppContext a = ServiceSetup::makeAppContext(ServiceRegistry::instance());
        QVERIFY(a.storage && a.util && a.encode && a.playlists && a.catalogue && a.player);
        QVERIFY(a.localization && a.playList && a.user && a.content && a.episods);
        // Repositories are the registry's single instances; controllers belong to the context.
        QCOMPARE(a.storage, ServiceRegistry::instance().get<StorageRepository>());
        // The root keeps the same controller pointers. Its screen stack refers to the root's
        // context object itself, because the addresses are compared, not just the contents.
        MyApp root(a);
        QCOMPARE(root.context().content, a.content);
        QCOMPARE(root.context().episods, a.episods);
        QCOMPARE(&root.screens().context(), &root.context());
    }

    // An M3U series opened from the grid loads its episodes into the root's episode controller,
    // and watching an episode marks the series in the content controller the grid shows.
    void seriesFromTheGridUsesTheRootControllers()
    {
        StorageRepository &storage = *ServiceRegistry::instance().get<StorageRepository>();
        // Opens the data store for the playlist "m3u-1" before any content loads; waitFor blocks
        // until the coroutine has finished.
        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("m3u-1"))));
        // Set before the context is built and reset at the end of this test, so that the list is
        // read as M3U.
        AppValues::instance().isM3uPlaylist = true;
        const AppContext context = ServiceSetup::makeAppContext(ServiceRegistry::instance());
        context.content->loadContents(m_server.url(QStringLiteral("/list.m3u")));
        // Polls for up to 10 s, because loading runs asynchronously after loadContents returns.
        QTRY_COMPARE_WITH_TIMEOUT(context.content->state().status, ContentProcessStatus::LOADED, 10000);
        // The four entries fold into two series, one per name before its SxxEyy tag.
        QCOMPARE(context.content->state().series.size(), 2);

        // The factory is given this same context, so the screen it makes works on these
        // controllers and not on new ones.
        ScreenFactory factory(context);
        ScreenStack stack;
        stack.resize(1280, 720);
        stack.show();
        auto *contents = qobject_cast<ContentsScreen *>(factory.contents(ContentsType::series));
        QVERIFY(contents);
        stack.push(contents);
        auto *grid = qobject_cast<ContentScreen *>(contents->body());
        QVERIFY(grid);
        // The grid builds its index asynchronously; a category is selected only after that index
        // is ready.
        QTRY_VERIFY_WITH_TIMEOUT(grid->isIndexReady(), 5000);
        // "all" holds both series; the second one is opened.
        const CategoryList &categories = context.content->state().seriesCategories;
        // Keeps the last category whose id is "all"; if none matches, all stays -1 and the check
        // fails.
        int all = -1;
        for (int i = 0; i < categories.size(); ++i)
            if (categories[i]->id == QLatin1String("all"))
                all = i;
        QVERIFY(all >= 0);
        grid->selectCategory(all);
        QTRY_COMPARE_WITH_TIMEOUT(grid->itemModel()->rowCount(), 2, 5000);
        // The row-1 series is taken before it is opened, so that the same object can be checked
        // against the episode controller and the watched flag later.
        const auto series = grid->itemModel()->at(1);
        QVERIFY(series);
        grid->openItem(1);
        // The season count has to match the opened series, which shows that its episodes reached
        // the context's own episode controller.
        QTRY_COMPARE_WITH_TIMEOUT(context.episods->state().seasons.size(), series->seasons.size(), 5000);
        QVERIFY(!context.episods->state().seasons.isEmpty());
        QVERIFY(!context.episods->state().episods.isEmpty());

        QVERIFY(!series->watched);
        const auto episod = context.episods->state().episods.first();
        QCOMPARE(episod->seriesId, series->id);
        // The watched key is the series id, a dash and the episode id; for example, series "s"
        // with episode "e" gives "s-e".
        context.episods->watched(episod->seriesId + QLatin1Char('-') + episod->id);
        // The series object that the grid showed becomes watched, which shows that the grid and
        // the episode controller share one content controller.
        QTRY_VERIFY_WITH_TIMEOUT(series->watched, 5000);
        // The watched mark is also stored under the "series" kind.
        QVERIFY(storage.getWatchedContents(QStringLiteral("series")).contains(series->id));
        AppValues::instance().isM3uPlaylist = false;
    }
};

// Creates the application object and runs each private slot in declaration order, with
// initTestCase first.
QTEST_MAIN(CompositionTest)
#include "CompositionTest.moc"
