// The grid inside the contents screen, posters fetched from a loopback server only for the tiles in
// view, and screenshots of the grid in both modes and both window heights.
#include "GridFixture.h"
#include "player/PlaybackService.h"
#include "support/LoopbackServer.h"
#include "support/TestEnv.h"

#include "core/AppValues.h"
#include "store/PinGuard.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "views/channels/ChannelsScreen.h"
#include "views/widgets/CategoryListModel.h"
#include "views/contents/ContentGridView.h"
#include "views/widgets/ContentItem.h"
#include "views/contents/ContentItemDelegate.h"
#include "views/contents/ContentItemModel.h"
#include "views/contents/ContentScreen.h"
#include "views/shell/ContentsScreen.h"
#include "views/images/ImageCache.h"
#include "views/shell/MyApp.h"
#include "views/widgets/BackBtn.h"
#include "views/widgets/TextBtn.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QImage>
#include <QMutex>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

QByteArray png(QColor colour)
{
    QImage image(120, 180, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString shotPath(const QString &name)
{
    const QString folder = TestEnv::binDir() + QStringLiteral("/screenshots/grid");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// Rows of the item grid whose cells are in view now.
QSet<int> rowsInView(ContentScreen *screen)
{
    QSet<int> rows;
    const auto [first, last] = screen->itemView()->visibleRows();
    for (int row = first; row >= 0 && row <= last; ++row)
        rows.insert(row);
    return rows;
}

} // namespace

class GridHostTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Settings> m_settings;
    std::unique_ptr<ImageCache> m_images;
    LoopbackServer m_server;
    QMutex m_lock;
    QStringList m_requested; // poster paths in the order the server saw them
    QString m_run;           // keeps this run's URLs apart from what an earlier run left on disk

    CatalogueLists catalogue() const
    {
        CatalogueLists lists;
        lists.movieCategories = pseudoCategories();
        lists.movieCategories += {category("10", "Action"), category("20", "Drama"), category("30", "Comedy"),
                                  category("40", "Documentary"), category("50", "Family")};
        for (int i = 0; i < 240; ++i) {
            const QString id = QStringLiteral("m%1").arg(i);
            lists.movies.append(movie(id, QString::number(10 * (1 + i % 5)),
                                      QStringLiteral("Movie number %1 with a longer title").arg(i),
                                      QString::number(4 + (i % 6) * 0.9, 'f', 1), QString::number(i),
                                      m_server.url(QStringLiteral("/%1/%2.png").arg(m_run, id)), i % 7 == 0, i % 5 == 0,
                                      i % 4 == 0 ? 0.37 : 0.0));
        }
        lists.seriesCategories = pseudoCategories();
        lists.seriesCategories += {category("s1", "Sitcoms")};
        lists.series.append(movie("se1", "s1", "Office Days", "8", "10"));
        return lists;
    }

    QStringList requested()
    {
        QMutexLocker lock(&m_lock);
        return m_requested;
    }

    QSet<QString> requestedSet()
    {
        const QStringList all = requested();
        return QSet<QString>(all.begin(), all.end());
    }

    std::unique_ptr<MyApp> window(QSize size)
    {
        auto app = std::make_unique<MyApp>();
        app->resize(size);
        return app;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData"));
        m_images =
            std::make_unique<ImageCache>(ImageCache::Config{.diskFolder = m_dir.filePath(QStringLiteral("images"))});
        QDir().mkpath(AppValues::instance().localDataPath);
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage(QStringLiteral("gridhost"))));
        m_settings = std::make_shared<Settings>(m_storage);
        m_run = QUuid::createUuid().toString(QUuid::Id128);

        const QByteArray red = png(QColor(220, 20, 20));
        m_server.server().Get(R"(/([0-9a-f]+)/(m[0-9]+)\.png)",
                              [this, red](const httplib::Request &request, httplib::Response &response) {
                                  {
                                      QMutexLocker lock(&m_lock);
                                      m_requested.append(QString::fromStdString(request.matches[2].str()));
                                  }
                                  response.set_content(red.constData(), size_t(red.size()), "image/png");
                              });
        m_server.start();
    }

    // The contents screen hosts the grid for movies and series and keeps its category-open flag
    // in step with the grid's.
    void hostedInTheContentsScreen()
    {
        m_settings->setLayout(Settings::Layout::Grid);
        auto bloc = loadedBloc(catalogue(), m_storage);
        QVERIFY(bloc);
        int closes = 0;
        ContentsScreen::Services services;
        services.content = bloc;
        services.settings = m_settings;
        services.images = m_images.get();
        const auto playback = std::make_shared<PlaybackService>(
            nullptr, VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
        services.playback = playback;
        services.makeVideo = [](const LiveVideoSlot::Args &, QWidget *) -> LiveVideoSlot * { return nullptr; };
        services.close = [&closes](ContentsScreen *) { ++closes; };
        auto app = window({1280, 720});
        auto *host = new ContentsScreen(ContentsType::movie, services);
        app->push(host);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));

        auto *grid = qobject_cast<ContentScreen *>(host->body());
        QVERIFY(grid);
        QCOMPARE(grid->contentType(), ContentsType::movie);
        QVERIFY(grid->isGridMode());
        QTRY_VERIFY(grid->categoryView()->isVisible());

        // Opening a category tile tells the host; the app bar's Back closes it in both.
        grid->selectCategory(5);
        QVERIFY(grid->isCategoryOpened());
        QVERIFY(host->isCategoryOpened(ContentsType::movie));
        QTRY_VERIFY(grid->itemView()->isVisible());
        QVERIFY(!grid->categoryView()->isVisible());
        host->backButton()->click();
        QVERIFY(!host->isCategoryOpened(ContentsType::movie));
        QVERIFY(!grid->isCategoryOpened());
        QTRY_VERIFY(grid->categoryView()->isVisible());
        QCOMPARE(closes, 0);

        // The grid's own Back (Escape) with a category open closes only the category.
        grid->selectCategory(6);
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(!host->isCategoryOpened(ContentsType::movie));
        QCOMPARE(closes, 0);

        // Series get a grid of their own kind.
        QTest::mouseClick(host->kindButton(ContentsType::series), Qt::LeftButton);
        auto *seriesGrid = qobject_cast<ContentScreen *>(host->body());
        QVERIFY(seriesGrid);
        QCOMPARE(seriesGrid->contentType(), ContentsType::series);
        // Switching to live TV and away keeps the one player the screen was made with.
        VideoPlayer *live = host->videoPlayer();
        QVERIFY(live);
        QTest::mouseClick(host->kindButton(ContentsType::channel), Qt::LeftButton);
        QVERIFY(host->channelsScreen());
        QCOMPARE(host->videoPlayer(), live);
        QTest::mouseClick(host->kindButton(ContentsType::series), Qt::LeftButton);
        QCOMPARE(host->videoPlayer(), live);
        seriesGrid = qobject_cast<ContentScreen *>(host->body());
        QVERIFY(seriesGrid);

        // With nothing open, Escape in the grid leaves the contents screen, once.
        QTRY_VERIFY(seriesGrid->categoryView()->isVisible());
        QTest::keyClick(seriesGrid, Qt::Key_Escape);
        QTest::keyClick(seriesGrid, Qt::Key_Escape);
        QCOMPARE(closes, 1);
        m_settings->setLayout(Settings::Layout::List);
    }

    // Only tiles in view ask for their posters; scrolling asks for the newly shown ones, and the
    // posters that arrive are painted.
    void postersOnlyForTilesInView()
    {
        auto bloc = loadedBloc(catalogue(), m_storage);
        QVERIFY(bloc);
        ContentScreen::Services services;
        services.content = bloc;
        services.settings = m_settings;
        services.images = m_images.get();
        auto app = window({1280, 720});
        auto *screen = new ContentScreen(ContentsType::movie, services, {});
        app->push(screen);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        QTRY_COMPARE(screen->itemModel()->rowCount(), 240);

        auto idsOf = [screen](const QSet<int> &rows) {
            QSet<QString> ids;
            for (int row : rows)
                ids.insert(screen->itemModel()->at(row)->id);
            return ids;
        };
        QSet<int> top;
        QTRY_VERIFY(!(top = rowsInView(screen)).isEmpty());
        QVERIFY(top.size() < 40);
        const QSet<QString> topIds = idsOf(top);
        QTRY_VERIFY(requestedSet() == topIds);
        QTRY_COMPARE(screen->itemDelegate()->pendingPosters(), 0);

        // The first tile now shows the served poster (red) in its poster area.
        const QRect cell = screen->itemView()->visualRect(screen->itemModel()->index(0));
        ContentItem::Look look = screen->itemDelegate()->look();
        look.focused = screen->itemModel()->focusedRow() == 0;
        const QRect poster = ContentItem::posterRect(ContentItem::tileRect(cell, look), look);
        QTRY_VERIFY([&] {
            const QImage shot = screen->itemView()->viewport()->grab().toImage();
            const QColor centre = shot.pixelColor(poster.center());
            return centre.red() > 180 && centre.green() < 60 && centre.blue() < 60;
        }());

        // Jump to the end: the tiles now in view ask for theirs; none in between asked.
        QScrollBar *bar = screen->itemView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QSet<int> bottom;
        QTRY_VERIFY((bottom = rowsInView(screen)).contains(239));
        const QSet<QString> expected = topIds + idsOf(bottom);
        QTRY_VERIFY(requestedSet() == expected);
        QTest::qWait(300); // past the settle delay: nothing more is asked for
        const QStringList all = requested();
        QCOMPARE(QSet<QString>(all.begin(), all.end()), expected);
        // Each poster was fetched once: repaints use the tile's copy.
        QCOMPARE(all.size(), expected.size());
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("gridMode");
        QTest::addColumn<int>("height");
        QTest::newRow("list-720") << false << 720;
        QTest::newRow("list-1080") << false << 1080;
        QTest::newRow("grid-720") << true << 720;
        QTest::newRow("grid-1080") << true << 1080;
    }

    void screenshots()
    {
        QFETCH(bool, gridMode);
        QFETCH(int, height);
        auto bloc = loadedBloc(catalogue(), m_storage);
        QVERIFY(bloc);
        ContentScreen::Services services;
        services.content = bloc;
        services.settings = m_settings;
        services.images = m_images.get();
        ContentScreen::Inputs inputs;
        inputs.gridMode = gridMode;
        auto app = window({height > 720 ? 1920 : 1280, height});
        auto *screen = new ContentScreen(ContentsType::movie, services, inputs);
        app->push(screen);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        const bool tall = height > 720;
        QTRY_COMPARE(screen->isTall(), tall);
        QCOMPARE(screen->itemDelegate()->look().tall, tall);
        QCOMPARE(screen->itemDelegate()->look().pictureHeight, tall ? 170 : (gridMode ? 160 : 130));

        const QString name = QStringLiteral("%1-%2").arg(gridMode ? "grid" : "list").arg(height);
        if (gridMode) {
            // The category tiles first, in the column count of the window height.
            QTRY_VERIFY(screen->categoryView()->isVisible());
            const QRect first = screen->categoryView()->visualRect(screen->categoryModel()->index(0));
            const QRect second =
                screen->categoryView()->visualRect(screen->categoryModel()->index(screen->categoryColumns() - 1));
            const QRect wrapped =
                screen->categoryView()->visualRect(screen->categoryModel()->index(screen->categoryColumns()));
            QCOMPARE(second.top(), first.top());
            QVERIFY(wrapped.top() > first.top());
            QVERIFY(app->grab().save(shotPath(name + QStringLiteral("-categories.png"))));
            screen->selectCategory(1);
            QTRY_VERIFY(screen->itemView()->isVisible());
        }
        // A focused tile in the first row, posters in place.
        screen->selectItem(1);
        // Settled: nothing awaited, and still nothing once a dropped request would have been
        // asked for again.
        QTRY_COMPARE(screen->itemDelegate()->pendingPosters(), 0);
        QTest::qWait(250);
        QTRY_COMPARE(screen->itemDelegate()->pendingPosters(), 0);
        const QModelIndex last = screen->itemModel()->index(screen->itemColumns() - 1);
        const QModelIndex next = screen->itemModel()->index(screen->itemColumns());
        const QRect lastCell = screen->itemView()->visualRect(last);
        QVERIFY(screen->itemView()->viewport()->rect().contains(lastCell));
        QVERIFY(screen->itemView()->visualRect(next).top() > lastCell.top());
        const QImage shot = app->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(shotPath(name + QStringLiteral(".png"))));
    }

    // A layout chosen while the contents screen is open rebuilds it in place: the app bar gains
    // (or loses) Back and the body takes the new form, for movies and for live TV. Last, so that
    // its poster requests meet no other test's count.
    void layoutChangeReachesTheOpenScreen()
    {
        m_settings->setLayout(Settings::Layout::List);
        auto bloc = loadedBloc(catalogue(), m_storage);
        QVERIFY(bloc);
        ContentsScreen::Services services;
        services.content = bloc;
        services.settings = m_settings;
        services.images = m_images.get();
        services.playback = std::make_shared<PlaybackService>(
            nullptr, VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
        services.makeVideo = [](const LiveVideoSlot::Args &, QWidget *) -> LiveVideoSlot * { return nullptr; };
        auto app = window({1280, 720});
        auto *host = new ContentsScreen(ContentsType::movie, services);
        app->push(host);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        QVERIFY(!host->isGridMode());
        QVERIFY(!host->backButton());
        auto *grid = qobject_cast<ContentScreen *>(host->body());
        QVERIFY(grid && !grid->isGridMode());

        m_settings->setLayout(Settings::Layout::Grid);
        QVERIFY(host->isGridMode());
        QVERIFY(host->backButton());
        grid = qobject_cast<ContentScreen *>(host->body());
        QVERIFY(grid && grid->isGridMode());
        QTRY_VERIFY(grid->categoryView()->isVisible());
        QTRY_VERIFY(host->backButton()->isVisible());

        QTest::mouseClick(host->kindButton(ContentsType::channel), Qt::LeftButton);
        QVERIFY(host->channelsScreen());
        QVERIFY(host->channelsScreen()->isGridMode());
        m_settings->setLayout(Settings::Layout::List);
        QVERIFY(!host->isGridMode());
        QVERIFY(!host->backButton());
        QVERIFY(host->channelsScreen());
        QVERIFY(!host->channelsScreen()->isGridMode());
    }
};

QTEST_MAIN(GridHostTest)
#include "GridHostTest.moc"
