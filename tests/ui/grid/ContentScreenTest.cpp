/*
 * Runs ContentScreen inside a MyApp shell against a fixed catalogue loaded into a real store. The
 * catalogue has fifteen Action movies, three Drama movies, one movie each in a hidden category and
 * an adult category, a resumed drama and one series. The store, settings and the content and
 * episode controllers are built once in initTestCase. Each case calls makeScreen, which deletes
 * the previous shell and builds a fresh screen whose makeScreen hook records opened items in
 * m_opened instead of showing real pages, and whose host callbacks log category-open flags and
 * back requests. Because the content controller is shared, cleanup clears any search and turns M3U
 * mode off after each case.
 */
#include "GridFixture.h"
#include "support/LoopbackServer.h"

#include "blocs/episods/EpisodsBloc.h"
#include "core/AppValues.h"
#include "store/PinGuard.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "views/widgets/CategoryListModel.h"
#include "views/contents/ContentGridView.h"
#include "views/widgets/ContentItem.h"
#include "views/contents/ContentItemDelegate.h"
#include "views/contents/ContentItemModel.h"
#include "views/contents/ContentScreen.h"
#include "views/contents/OrderByBtn.h"
#include "views/shell/MyApp.h"
#include "views/widgets/LockInputWidget.h"
#include "views/widgets/PinCodeWidget.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One call to the screen's makeScreen hook: the kind, the item id and whether the player was asked
// for.
struct Opened {
    ContentsType kind;
    QString id;
    bool player;
};

} // namespace

class ContentScreenTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Settings> m_settings;
    std::shared_ptr<ContentBloc> m_bloc;
    std::shared_ptr<EpisodsBloc> m_episods;
    MyApp *m_app = nullptr;
    ContentScreen *m_screen = nullptr;
    QList<Opened> m_opened;
    // Each value the screen passed to setCategoryOpened, in order.
    QList<bool> m_openedFlags;
    // How many times the screen called onBack.
    int m_hostBacks = 0;

    // Gives 21 movies in all: 15 in Action, four in Drama "20" (d1, d2, d3, r1), h1 in "30" and x1
    // in "40". Action ratings cycle 5, 6, 7 and added values fall from 1000, so a0 is the newest.
    static CatalogueLists catalogue()
    {
        CatalogueLists lists;
        lists.movieCategories = pseudoCategories();
        lists.movieCategories += {category("10", "Action"), category("20", "Drama"), category("30", "Hidden Gems"),
                                  category("40", "XXX Movies")};
        // Fifteen Action movies fill more than two rows of six or seven.
        for (int i = 0; i < 15; ++i)
            lists.movies.append(movie(QStringLiteral("a%1").arg(i), "10", QStringLiteral("Action %1").arg(i),
                                      QString::number(5 + (i % 3)), QString::number(1000 - i)));
        lists.movies.append(movie("d1", "20", "drama seven", "7", "300"));
        lists.movies.append(movie("d2", "20", "Drama Top", "8.1", "200", {}, true));
        lists.movies.append(movie("d3", "20", "drama unrated", "", "100"));
        lists.movies.append(movie("h1", "30", "Secret Hidden", "6", "50", {}, true, true, 0.37));
        lists.movies.append(movie("x1", "40", "Night xxx", "5", "40"));
        lists.movies.append(movie("r1", "20", "Resumed Drama", "6.5", "30", {}, false, false, 0.5));
        lists.seriesCategories = pseudoCategories();
        lists.seriesCategories += {category("s1", "Sitcoms")};
        lists.series.append(movie("se1", "s1", "Office Days", "8", "10"));
        return lists;
    }

    // Every case starts from a new shell and clean records, so counts such as m_hostBacks refer to
    // the current screen only. The short wait after exposure lets the first layout settle.
    void makeScreen(bool gridMode, ContentsType kind = ContentsType::movie, QSize size = QSize(1280, 720))
    {
        delete m_app;
        m_opened.clear();
        m_openedFlags.clear();
        m_hostBacks = 0;
        m_app = new MyApp();
        m_app->resize(size);
        ContentScreen::Services services;
        services.content = m_bloc;
        services.episods = m_episods;
        services.settings = m_settings;
        services.pinGuard = std::make_shared<PinGuard>(m_settings);
        services.values = &AppValues::instance();
        services.makeScreen = [this](ContentsType k, const std::shared_ptr<ContentModel> &item, bool player) {
            m_opened.append({k, item->id, player});
            // A blank widget gives the screen a page to push, so pop() afterwards returns control
            // to the screen.
            return new QWidget;
        };
        ContentScreen::Inputs inputs;
        inputs.gridMode = gridMode;
        inputs.setCategoryOpened = [this](bool opened) { m_openedFlags.append(opened); };
        inputs.onBack = [this] { ++m_hostBacks; };
        m_screen = new ContentScreen(kind, services, inputs);
        m_app->push(m_screen);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app));
        QTest::qWait(60);
    }

    // Ids in the item model's row order, that is, after filtering and sorting.
    QStringList shownIds() const
    {
        QStringList ids;
        for (int row = 0; row < m_screen->itemModel()->rowCount(); ++row)
            ids.append(m_screen->itemModel()->at(row)->id);
        return ids;
    }
    QStringList categoryIds() const
    {
        QStringList ids;
        for (const auto &c : m_screen->categoryModel()->categories())
            ids.append(c->id);
        return ids;
    }
    // Gives -1 for a category the model does not list, such as the hidden "30".
    int categoryRow(const QString &id) const { return int(categoryIds().indexOf(id)); }
    int categoryCount(const QString &id) const
    {
        const auto *model = m_screen->categoryModel();
        return model->data(model->index(categoryRow(id)), CategoryListModel::CountRole).toInt();
    }
    void key(Qt::Key k)
    {
        QTest::keyClick(m_screen, k);
        QTest::qWait(70); // past the focus delay
    }
    void search(const QString &text)
    {
        // Waits until the controller's state carries the new text, so the views have been handed
        // the filtered lists.
        m_bloc->searchTitle(true, text);
        QTRY_COMPARE(m_bloc->state().searchTitle, text);
    }
    // Types the PIN into the open lock prompt and confirms it.
    void enterPin(const QString &pin)
    {
        PinCodeWidget *prompt = nullptr;
        // Waits for the lock prompt to appear and keeps a pointer to it in the same step.
        QTRY_VERIFY((prompt = m_app->findChild<PinCodeWidget *>()) != nullptr);
        prompt->input()->lineEdit()->setText(pin);
        // Checks the PIN directly instead of typing a confirm key; the short wait lets the result
        // reach the screen.
        prompt->checkPin();
        QTest::qWait(20);
    }

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations instead of the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData"));
        // The default lock code "0000" is the PIN that enterPin later enters to unlock adult
        // titles.
        AppValues::instance().defaultLockCode = QStringLiteral("0000");
        QDir().mkpath(AppValues::instance().localDataPath);
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage(QStringLiteral("grid"))));
        m_settings = std::make_shared<Settings>(m_storage, QStringLiteral("0000"));
        // Category "30" is hidden before the controller loads, so the screen never lists it.
        m_settings->setHiddenCategories(Settings::Catalogue::Movies, {QStringLiteral("30")});
        m_bloc = loadedBloc(catalogue(), m_storage);
        QVERIFY(m_bloc);
        // NoHistory stands in for viewing history, so the episode controller records no marks.
        m_episods = std::make_shared<EpisodsBloc>(m_bloc.get(), std::make_shared<NoHistory>(), m_storage,
                                                  &AppValues::instance());
    }

    void cleanup()
    {
        AppValues::instance().isM3uPlaylist = false;
        // The shared controller would carry a search into the next case's screen, so it is cleared
        // and the clear is awaited.
        if (!m_bloc->state().searchTitle.isEmpty()) {
            m_bloc->clearSearch(true);
            QTRY_VERIFY(m_bloc->state().searchTitle.isEmpty());
        }
    }

    void cleanupTestCase() { delete m_app; }

    void opensAllAndHidesHiddenCategories()
    {
        makeScreen(false);
        QVERIFY(m_screen->currentView() != m_screen->loadingView());
        QVERIFY(m_screen->currentView() != m_screen->noContentView());
        QVERIFY(!categoryIds().contains("30"));
        QCOMPARE(m_screen->selectedCategory()->id, CategoryModel::allId);
        // The count includes h1, whose category is hidden, so all 21 movies are in All.
        QCOMPARE(m_screen->itemHeader()->text(), QStringLiteral("All(21)"));
        // The hidden category's movie still shows under the pseudo-categories it belongs to.
        QVERIFY(shownIds().contains("h1"));
        const struct {
            QString id;
            bool shown;
        } cases[] = {{CategoryModel::favoritesId, true},
                     {CategoryModel::recentId, true},
                     {CategoryModel::continueWatchingId, true},
                     {"20", false}};
        // h1 still appears under Favorites, Recent and Continue watching, but not under Drama,
        // because it belongs only to "30".
        for (const auto &c : cases) {
            m_screen->selectCategory(categoryRow(c.id));
            QCOMPARE(shownIds().contains("h1"), c.shown);
        }
        m_screen->selectCategory(categoryRow(CategoryModel::continueWatchingId));
        // h1 (progress 0.37) and r1 (progress 0.5) are the only movies with progress.
        QCOMPARE(shownIds(), (QStringList{"h1", "r1"}));
        QCOMPARE(categoryCount(CategoryModel::continueWatchingId), 2);
        QCOMPARE(categoryCount("20"), 4);
    }

    void tileFigures_data()
    {
        // Each row pairs a progress value with the expected red and grey weights; 1.4 must give
        // the same pair as 1.0, and zero gives no bar at all.
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("grey");
        QTest::newRow("0.37") << 0.37 << 3 << 6;
        QTest::newRow("none") << 0.0 << 0 << 0;
        QTest::newRow("half") << 0.5 << 5 << 5;
        QTest::newRow("all") << 1.0 << 10 << 0;
        QTest::newRow("past the end") << 1.4 << 10 << 0;
    }
    void tileFigures()
    {
        QFETCH(double, progress);
        QFETCH(int, red);
        QFETCH(int, grey);
        QCOMPARE(ContentItem::progressWeights(progress), std::make_pair(red, grey));
    }

    void tileTexts()
    {
        // Ratings are shown with one decimal after trimming spaces, so " 6.25 " becomes "6.3".
        // Empty, "n/a" and "nan" all show as "0.0".
        const QList<std::pair<QString, QString>> ratings{{"7", "7.0"},   {"8.14", "8.1"},   {"", "0.0"},
                                                         {"n/a", "0.0"}, {" 6.25 ", "6.3"}, {"nan", "0.0"}};
        for (const auto &[rating, shown] : ratings)
            QCOMPARE(ContentItem::ratingText(rating), shown);
        const auto item = movie("77", "1", "T", "1", "1");
        // The tag is "content-" followed by the item id; in All the first row is a0, the newest
        // movie.
        QCOMPARE(ContentItem::transitionTag(*item), QStringLiteral("content-77"));
        makeScreen(false);
        QCOMPARE(m_screen->itemModel()
                     ->data(m_screen->itemModel()->index(0), ContentItemModel::TransitionTagRole)
                     .toString(),
                 QStringLiteral("content-a0"));
    }

    // The focused category is framed in amber in the movie and series grids, green in live TV.
    void focusedCategoryBorderFollowsTheKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("border");
        QTest::newRow("movies") << int(ContentsType::movie) << QColor(0xFF, 0xC1, 0x07);
        QTest::newRow("series") << int(ContentsType::series) << QColor(0xFF, 0xC1, 0x07);
        QTest::newRow("live") << int(ContentsType::channel) << QColor(0x4C, 0xAF, 0x50);
    }
    void focusedCategoryBorderFollowsTheKind()
    {
        QFETCH(int, kind);
        QFETCH(QColor, border);
        CategoryListModel model;
        model.setCategories({std::make_shared<CategoryModel>(CategoryModel{.id = "7", .title = "Drama"})},
                            ContentState{}, ContentsType(kind));
        model.setMarks(0, false, true);
        CategoryItemDelegate delegate;
        // The tile is drawn onto a black 300 x 100 image, and the pixel in the middle of the top
        // edge (150, 0) must be the border colour.
        QImage image(300, 100, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 100);
        delegate.paint(&painter, option, model.index(0));
        painter.end();
        QCOMPARE(image.pixelColor(150, 0).rgb(), border.rgb());
    }

    // Counts per category whether the items share one text per category (as the parsers make
    // them), each hold a copy of it, or name more categories than the shared-text pass keeps.
    void categoryCountsWhateverTheTextsShare_data()
    {
        QTest::addColumn<int>("categories");
        QTest::addColumn<bool>("sharedTexts");
        QTest::newRow("shared texts") << 5 << true;
        QTest::newRow("a copy per item") << 5 << false;
        QTest::newRow("more categories than the shared pass keeps") << 5000 << true;
    }
    void categoryCountsWhateverTheTextsShare()
    {
        QFETCH(int, categories);
        QFETCH(bool, sharedTexts);
        QStringList ids;
        for (int c = 0; c < categories; ++c)
            ids << QString::number(c);
        // The id strings are kept in ids, so a shared text is the same QString as its category id,
        // while the copy row makes a separate string with the same characters.
        ContentState state;
        // Item i goes to category i % categories, except every 7th which goes to category 0;
        // one item's text starts like category "1" in memory but is shorter ("" in a slice).
        QHash<QString, int> expected;
        // With 5 categories this makes 35 items. Items 0, 7, 14, 21 and 28 go to "0"; the rest
        // follow i % 5, so item 3 goes to "3".
        for (int i = 0; i < 3 * categories + 20; ++i) {
            const QString &id = ids[i % 7 == 0 ? 0 : i % categories];
            const QString text = sharedTexts ? id : QString(id.constData(), id.size());
            state.movies.append(
                std::make_shared<ContentModel>(ContentModel{.id = QString::number(i), .categoryId = text}));
            ++expected[id];
        }
        // This item's id is empty but starts at the same memory as "1"; it is counted under the
        // empty id, so "1" must not count it.
        state.movies.append(std::make_shared<ContentModel>(
            ContentModel{.id = QStringLiteral("slice"), .categoryId = QString::fromRawData(ids[1].constData(), 0)}));
        ++expected[QString()];
        CategoryList list;
        for (const QString &id : ids)
            list.append(std::make_shared<CategoryModel>(CategoryModel{.id = id, .title = id}));
        CategoryListModel model;
        model.setCategories(list, state, ContentsType::movie);
        // Checks every row when there are 5 categories; with 5000 it checks every 100th row, which
        // is 50 rows.
        for (int row = 0; row < int(ids.size()); row += std::max(1, int(ids.size()) / 50)) {
            const int count = model.data(model.index(row), CategoryListModel::CountRole).toInt();
            QCOMPARE(count, expected.value(ids[row]));
        }
    }

    void focusedTileStandsRaised()
    {
        ContentItem::Look look;
        look.pictureHeight = 130;
        const QRect cell(0, 0, 160, 242);
        // In a 160 x 242 cell with a 130-pixel picture, the resting tile sits on the cell's bottom
        // edge and is 205 pixels tall.
        const QRect resting = ContentItem::tileRect(cell, look);
        look.focused = true;
        const QRect raised = ContentItem::tileRect(cell, look);
        QCOMPARE(resting.bottom(), cell.bottom());
        QVERIFY(raised.top() < resting.top());
        QCOMPARE(resting.height(), 130 + 75);
        look.tall = true;
        look.pictureHeight = 170;
        // A tall tile with a 170-pixel picture is 260 pixels high.
        QCOMPARE(ContentItem::tileHeight(look), 260);
    }

    void ordersItems()
    {
        makeScreen(false);
        m_screen->selectCategory(categoryRow("20"));
        // Mode 0 is the default order; here it lists Drama newest first by added value: 300, 200,
        // 100, 30.
        QCOMPARE(shownIds(), (QStringList{"d1", "d2", "d3", "r1"}));
        const QList<std::pair<int, QStringList>> orders{
            {2, {"d2", "d1", "r1", "d3"}}, // 8.1, 7, 6.5, empty last
            {1, {"r1", "d3", "d2", "d1"}}, // added ascending
            {3, {"d1", "d2", "d3", "r1"}}, // A-Z ignoring case
            {4, {"r1", "d3", "d2", "d1"}}, {0, {"d1", "d2", "d3", "r1"}},
        };
        for (const auto &[mode, expected] : orders) {
            m_screen->orderByBtn()->choose(mode);
            QCOMPARE(m_screen->orderMode(), mode);
            QCOMPARE(shownIds(), expected);
        }
        // Through the menu as the user picks it.
        m_screen->orderByBtn()->openMenu();
        QVERIFY(m_screen->orderByBtn()->isMenuOpen());
        QListWidget *menu = m_screen->orderByBtn()->menuList();
        QCOMPARE(menu->count(), 5);
        QCOMPARE(menu->item(2)->text(), QStringLiteral("Order by rating"));
        const QRect entry = menu->visualItemRect(menu->item(2));
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, entry.center());
        QTRY_VERIFY(!m_screen->orderByBtn()->isMenuOpen());
        QCOMPARE(shownIds().first(), QStringLiteral("d2"));
        // Leaves the order at mode 0.
        m_screen->orderByBtn()->choose(0);
    }

    void listModeKeyboard()
    {
        makeScreen(false);
        // List mode fits six item columns at 1280 x 720, so one Down from index 0 lands on index
        // 6.
        QCOMPARE(m_screen->itemColumns(), 6);
        key(Qt::Key_Right); // nothing selected: the first category
        QCOMPARE(m_screen->selectedCategoryIndex(), 0);
        QVERIFY(!m_screen->focusOnItems());
        key(Qt::Key_Down);
        QCOMPARE(m_screen->selectedCategoryIndex(), 1);
        QCOMPARE(m_screen->selectedCategory()->id, CategoryModel::allId);
        key(Qt::Key_Right); // into the grid
        QVERIFY(m_screen->focusOnItems());
        QCOMPARE(m_screen->selectedItemIndex(), 0);
        QCOMPARE(m_screen->itemModel()->focusedRow(), 0);
        key(Qt::Key_Down);
        QCOMPARE(m_screen->selectedItemIndex(), 6);
        key(Qt::Key_Right);
        QCOMPARE(m_screen->selectedItemIndex(), 7);
        key(Qt::Key_Left);
        QCOMPARE(m_screen->selectedItemIndex(), 6);
        key(Qt::Key_Left); // first column: back to the categories, the item kept
        QVERIFY(!m_screen->focusOnItems());
        QCOMPARE(m_screen->selectedItemIndex(), 6);
        QCOMPARE(m_screen->selectedCategoryIndex(), 1);
        QTRY_VERIFY(m_screen->categoryView()->hasFocus());
        key(Qt::Key_Up);
        QCOMPARE(m_screen->selectedCategoryIndex(), 0);
        key(Qt::Key_Up); // nothing below 0
        QCOMPARE(m_screen->selectedCategoryIndex(), 0);
        QCOMPARE(m_opened.size(), 0);
        // The first Escape asks the host to go back; the second is ignored, so onBack is called
        // once.
        key(Qt::Key_Escape);
        QCOMPARE(m_hostBacks, 1);
        key(Qt::Key_Escape); // the guard is down once the host was asked
        QCOMPARE(m_hostBacks, 1);
    }

    void gridModeKeyboard()
    {
        makeScreen(true);
        // Grid mode fits seven columns, and the item panel stays hidden until a category is
        // opened.
        QCOMPARE(m_screen->itemColumns(), 7);
        QVERIFY(!m_screen->itemPanel()->isVisible());
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(m_screen->selectedCategoryIndex(), 1);
        key(Qt::Key_Down); // three category columns
        QCOMPARE(m_screen->selectedCategoryIndex(), 4);
        key(Qt::Key_Left);
        QCOMPARE(m_screen->selectedCategoryIndex(), 3);
        QVERIFY(!m_screen->isCategoryOpened());
        QVERIFY(m_openedFlags.isEmpty());
        QVERIFY(m_screen->categoryPanel()->isVisible());

        // Category index 4 is Action "10"; Return opens it, reports true to the host and hides the
        // category panel.
        key(Qt::Key_Right); // onto Action
        QCOMPARE(m_screen->selectedCategory()->id, QStringLiteral("10"));
        key(Qt::Key_Return);
        QVERIFY(m_screen->isCategoryOpened());
        QCOMPARE(m_openedFlags, QList<bool>{true});
        QVERIFY(m_screen->focusOnItems());
        QVERIFY(m_screen->itemPanel()->isVisible());
        QVERIFY(!m_screen->categoryPanel()->isVisible());
        QCOMPARE(m_screen->itemHeader()->text(), QStringLiteral("Action(15)"));
        key(Qt::Key_Right);
        key(Qt::Key_Down);
        // With seven columns the two keys end on index 7, which is a7 in Action's order.
        QCOMPARE(m_screen->selectedItemIndex(), 7);
        QCOMPARE(m_opened.size(), 0);
        key(Qt::Key_Return);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].id, QStringLiteral("a7"));
        // Popping the page opened for a7 gives navigation back to the screen, which is awaited
        // before more keys are sent.
        m_app->pop();
        QTRY_VERIFY(m_screen->canNavigate());
        // The first Escape only closes the category and reports false; the second reaches the
        // host.
        key(Qt::Key_Escape);
        QVERIFY(!m_screen->isCategoryOpened());
        QCOMPARE(m_openedFlags, (QList<bool>{true, false}));
        QCOMPARE(m_hostBacks, 0);
        QVERIFY(m_screen->categoryPanel()->isVisible());
        key(Qt::Key_Escape);
        QCOMPARE(m_hostBacks, 1);
    }

    void searchFilters()
    {
        makeScreen(true);
        search("dra");
        // Grid mode lists only categories with a matching title, and only Drama has one for "dra".
        QCOMPARE(categoryIds(), QStringList{"20"});
        // A click on the tile opens it; inside, the same text filters the items.
        const QRect tile = m_screen->categoryView()->visualRect(m_screen->categoryModel()->index(0));
        QTest::mouseClick(m_screen->categoryView()->viewport(), Qt::LeftButton, {}, tile.center());
        QVERIFY(m_screen->isCategoryOpened());
        QCOMPARE(shownIds(), (QStringList{"d1", "d2", "d3", "r1"}));
        search("TOP");
        // Inside the category the search ignores case, so "TOP" finds "Drama Top", and the header
        // shows the filtered count.
        QCOMPARE(shownIds(), QStringList{"d2"});
        QCOMPARE(m_screen->itemHeader()->text(), QStringLiteral("Drama(1)"));
        search("nothing like it");
        QCOMPARE(m_screen->itemModel()->rowCount(), 0);

        makeScreen(false);
        search("action 1");
        // List mode keeps all seven visible categories whatever the search; only the items are
        // filtered.
        QCOMPARE(categoryIds().size(), 7); // list mode keeps every category
        // "action 1" matches "Action 1" and "Action 10" to "Action 14", listed newest first.
        QCOMPARE(shownIds(), (QStringList{"a1", "a10", "a11", "a12", "a13", "a14"}));
        search("zzz");
        QVERIFY(shownIds().isEmpty());
    }

    void doubleClickOpensOnce()
    {
        makeScreen(false);
        const QRect tile = m_screen->itemView()->visualRect(m_screen->itemModel()->index(2));
        // A double click followed by one more click opens the item once, and the screen stops
        // navigating while the page is up.
        QTest::mouseDClick(m_screen->itemView()->viewport(), Qt::LeftButton, {}, tile.center());
        QTest::mouseClick(m_screen->itemView()->viewport(), Qt::LeftButton, {}, tile.center());
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].id, QStringLiteral("a2"));
        QVERIFY(!m_opened[0].player);
        QVERIFY(!m_screen->canNavigate());
        m_app->pop();
        QVERIFY(m_screen->canNavigate());
    }

    void continueWatchingOpensPlayer()
    {
        makeScreen(false);
        m_screen->selectCategory(categoryRow(CategoryModel::continueWatchingId));
        // Row 1 of Continue watching is r1, which has progress, so it opens with the player flag
        // set.
        m_screen->openItem(1);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].id, QStringLiteral("r1"));
        QVERIFY(m_opened[0].player);
    }

    void adultTitlesAskForThePin()
    {
        makeScreen(false);
        // x1 belongs to adult category "40", so opening it from All asks for the PIN first; a
        // wrong PIN keeps it closed.
        const int xxx = shownIds().indexOf("x1");
        m_screen->openItem(xxx);
        QVERIFY(m_opened.isEmpty());
        enterPin("9999");
        QVERIFY(m_opened.isEmpty());
        enterPin("0000");
        QTRY_COMPARE(m_opened.size(), 1);
        m_app->pop();

        // Inside an adult category its items open without asking again.
        m_screen->selectCategory(categoryRow("40"));
        m_screen->openItem(0);
        QCOMPARE(m_opened.size(), 2);
        m_app->pop();

        // Moving onto the adult category with the arrows asks first.
        m_screen->selectCategory(categoryRow("20"));
        // Category "40" comes right after "20" because "30" is hidden; the selection stays on "20"
        // until the PIN is accepted.
        key(Qt::Key_Down);
        QCOMPARE(m_screen->selectedCategory()->id, QStringLiteral("20"));
        enterPin("0000");
        QTRY_COMPARE(m_screen->selectedCategory()->id, QStringLiteral("40"));
    }

    void m3uSeriesLoadsEpisodesFirst()
    {
        // In M3U mode, opening a series waits for its episodes, so nothing is opened until the
        // episode controller has published a state; cleanup turns the flag off again.
        AppValues::instance().isM3uPlaylist = true;
        makeScreen(false, ContentsType::series);
        bool episodesLoaded = false;
        int published = 0;
        // Counts the episode controller's published states, with the screen as the context for the
        // listener.
        m_episods->listen([&](const EpisodsState &) { ++published; }, m_screen);
        m_screen->openItem(0);
        QVERIFY(m_opened.isEmpty()); // after the pause
        QTRY_COMPARE(m_opened.size(), 1);
        episodesLoaded = published > 0;
        QVERIFY(episodesLoaded);
        QCOMPARE(m_opened[0].kind, ContentsType::series);
        QCOMPARE(m_opened[0].id, QStringLiteral("se1"));
    }

    void kindChangeResetsSelection()
    {
        makeScreen(false);
        m_screen->selectCategory(categoryRow("20"));
        m_screen->selectItem(2);
        // Changing the kind clears both selections to -1 and shows the series list in All, which
        // holds one series.
        m_screen->setContentType(ContentsType::series);
        QCOMPARE(m_screen->selectedCategoryIndex(), -1);
        QCOMPARE(m_screen->selectedItemIndex(), -1);
        QCOMPARE(shownIds(), QStringList{"se1"});
        QCOMPARE(m_screen->itemHeader()->text(), QStringLiteral("All(1)"));
    }
};

QTEST_MAIN(ContentScreenTest)
#include "ContentScreenTest.moc"
