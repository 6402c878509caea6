// The search screen: typing, the keyboard table
// over full and empty rows, the adult rule, the double-click guard, leaving, and the live-TV
// contents screen in its from-search form.
#include "../detail/DetailFixture.h"
#include "player/PlaybackService.h"

#include "store/PinGuard.h"
#include "store/StorageKeys.h"
#include "views/channels/ChannelsScreen.h"
#include "views/search/SearchItems.h"
#include "views/search/SearchScreen.h"
#include "views/shell/ContentsScreen.h"
#include "views/widgets/HorizontalRow.h"
#include "views/widgets/LockInputWidget.h"
#include "views/widgets/PinCodeWidget.h"
#include "views/widgets/SearchView.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

namespace {

// Wraps a channel in a shared pointer with only its id, title and category id set; every other
// field keeps its default.
std::shared_ptr<ChannelModel> channel(const QString &id, const QString &title, const QString &categoryId)
{
    return std::make_shared<ChannelModel>(ChannelModel{.id = id, .title = title, .categoryId = categoryId});
}

// Builds the catalogue each test here loads. The titles are chosen so that each search text hits a
// known set: "harb" finds one channel and the one series, "lantern" finds three movies, "news"
// finds three channels, and "show" finds only "Late Show", which sits alone in category c3.
CatalogueLists catalogue()
{
    CatalogueLists lists;
    lists.channelCategories = {category(CategoryModel::allId, "All"), category("c1", "News"), category("c2", "Sports"),
                               category("c3", "Adult Zone")};
    lists.channels = {channel("101", "Harbour News", "c1"), channel("102", "Arena Sports", "c2"),
                      channel("103", "Morning News", "c1"), channel("104", "Late Show", "c3"),
                      channel("105", "Another News", "c1")};
    // Movie 203 ("Night Lantern") is the only movie in the category titled "XXX", which the adult
    // test depends on.
    lists.movieCategories = {category(CategoryModel::allId, "All"), category("m1", "Drama"), category("m2", "XXX")};
    lists.movies = {record("201", "The Lantern Keeper", "7.8", {}, {}, "1", "m1"),
                    record("202", "Lantern Festival", "6", {}, {}, "1", "m1"),
                    record("203", "Night Lantern", "abc", {}, {}, "1", "m2"),
                    record("204", "Paper Comets", "7", {}, {}, "1", "m1")};
    lists.seriesCategories = {category(CategoryModel::allId, "All"), category("s1", "Crime")};
    lists.series = {record("301", "Harbour Lights", "8", {}, {}, "1", "s1")};
    return lists;
}

// Records what the screen asked its factories to open, so a test can check navigation without
// building real pages. Each detail is stored as a kind and item id, in call order; live screens
// are only counted.
struct Opened {
    QList<std::pair<ContentsType, QString>> details;
    int live = 0;
};

// Assembles the search screen's services over the world's content and episode controllers.
// Settings and the PinGuard are new on each call but read the world's storage, so locks and codes
// saved there are seen. Both factories write into `opened` by reference, so `opened` must outlive
// the screen, and each returns a plain widget for the stack.
SearchScreen::Services services(DetailWorld &world, Opened &opened)
{
    SearchScreen::Services s;
    s.content = world.content;
    s.episods = world.episods;
    // The default lock code comes from AppValues, which `init` resets to "7391" before every test;
    // the adult test types that same code.
    s.settings = std::make_shared<Settings>(world.storage, AppValues::instance().defaultLockCode);
    s.pinGuard = std::make_shared<PinGuard>(s.settings);
    s.values = &AppValues::instance();
    s.makeDetail = [&opened](ContentsType kind, const std::shared_ptr<ContentModel> &item) {
        opened.details.append({kind, item->id});
        return new QWidget;
    };
    s.makeLiveChannels = [&opened] {
        ++opened.live;
        return new QWidget;
    };
    return s;
}

// The search screen on top of the window's stack, with the world's catalogue.
SearchScreen *openSearch(Window &window, DetailWorld &world, Opened &opened)
{
    auto *screen = new SearchScreen(services(world, opened));
    // Pushing makes the screen the stack's top page; tests that need focus or visibility also wait
    // for the stack to be exposed.
    window.stack.push(screen);
    return screen;
}

// Types as a person would: focus the field, select all so the new text replaces the old, then send
// keys. An empty text becomes one Backspace over the selection, so clearing goes through the same
// edit path as typing instead of a direct setText.
void type(SearchScreen *screen, const QString &text)
{
    QLineEdit *field = screen->searchView()->field();
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text, Qt::NoModifier, 30); // a person's pace, not all in one go
}

// Reads the titles a result row's model holds now, in model order. Only rows already fetched are
// counted, so a big answer shows just its first part unless fetchMore has been called (see
// `everyFound`).
QStringList titles(SearchScreen *screen, ContentsType kind)
{
    QStringList out;
    SearchRowModel *model = screen->rowModel(kind);
    for (int i = 0; i < model->count(); ++i)
        out << model->titleAt(i);
    return out;
}

} // namespace

class SearchScreenTest final : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves QStandardPaths to test-only locations, so the storage written by these tests
    // stays apart from a real user's data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every test function: one test turns isM3uPlaylist on and the PIN tests depend on
    // the default lock code, so both are restored here.
    void init()
    {
        AppValues::instance().defaultLockCode = QStringLiteral("7391");
        AppValues::instance().isM3uPlaylist = false;
    }

    // Each keystroke updates the rows while typing is still in progress; the sections stay hidden
    // until they have results.
    void rowsFollowTheTextAtEveryKeystroke()
    {
        DetailWorld world;
        world.source->lists = catalogue();
        QVERIFY(world.load());
        Window window;
        Opened opened;
        auto *screen = openSearch(window, world, opened);
        QVERIFY(QTest::qWaitForWindowExposed(&window.stack));
        // Once shown, the screen must give the field the keyboard on its own; before any text, all
        // three row sections are hidden.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(screen->searchView()->field()));
        for (ContentsType kind : {ContentsType::channel, ContentsType::movie, ContentsType::series})
            QVERIFY(!screen->rowSection(kind)->isVisible());

        // Typed in upper case, "HARB" still finds "Harbour News" and "Harbour Lights", so matching
        // ignores case. The movie row finds nothing and its section stays hidden while the channel
        // section shows.
        type(screen, QStringLiteral("HARB"));
        QTRY_COMPARE(titles(screen, ContentsType::channel), QStringList{"Harbour News"});
        QCOMPARE(titles(screen, ContentsType::series), QStringList{"Harbour Lights"});
        QVERIFY(titles(screen, ContentsType::movie).isEmpty());
        QVERIFY(screen->rowSection(ContentsType::channel)->isVisible());
        QVERIFY(!screen->rowSection(ContentsType::movie)->isVisible());
        // The screen writes its text only to the controller's secondSearchTitle; searchTitle stays
        // empty, and leavingClearsOnlyTheSearchText relies on that split.
        QCOMPARE(world.content->state().secondSearchTitle, QStringLiteral("HARB"));
        QVERIFY(world.content->state().searchTitle.isEmpty());

        // Channels of a hidden category are found as well.
        world.storage->saveStringData(StorageKeys::lockedChannels, QStringLiteral("c3"));
        // c3 is now stored as a locked category, yet "show" still finds "Late Show" in it.
        type(screen, QStringLiteral("show"));
        QTRY_COMPARE(titles(screen, ContentsType::channel), QStringList{"Late Show"});
        // Clearing the field empties the channel row and hides its section again.
        type(screen, QString());
        QTRY_VERIFY(!screen->rowSection(ContentsType::channel)->isVisible());
        QVERIFY(titles(screen, ContentsType::channel).isEmpty());
    }

    // A text already searched in the controller before the screen opens fills the field and the
    // rows at once, so no typing is needed here.
    void keyboardTableOverFullAndEmptyRows()
    {
        DetailWorld world;
        world.source->lists = catalogue();
        QVERIFY(world.load());
        // The first argument false sets secondSearchTitle, which the next line waits for.
        world.content->searchTitle(false, QStringLiteral("news"));
        QTRY_COMPARE(world.content->state().secondSearchTitle, QStringLiteral("news"));
        Window window;
        Opened opened;
        auto *screen = openSearch(window, world, opened);
        QCOMPARE(screen->searchView()->field()->text(), QStringLiteral("news"));
        // "news" finds three channels (101, 103, 105) and no movies or series, so the channel row
        // is full and the other two rows are empty.
        QCOMPARE(titles(screen, ContentsType::channel).size(), 3);
        QVERIFY(titles(screen, ContentsType::movie).isEmpty());

        // One key press and the row and index the selection must be on after it.
        struct Step {
            Qt::Key key;
            ContentsType row;
            int index;
        };
        // The movie and series rows are empty: moves still go there, and come back.
        const QList<Step> steps = {
            {Qt::Key_Left, ContentsType::channel, 0},  {Qt::Key_Right, ContentsType::channel, 1},
            {Qt::Key_Right, ContentsType::channel, 2}, {Qt::Key_Right, ContentsType::channel, 2},
            {Qt::Key_Left, ContentsType::channel, 1},  {Qt::Key_Up, ContentsType::channel, 1},
            {Qt::Key_Down, ContentsType::movie, 0},    {Qt::Key_Right, ContentsType::movie, 0},
            {Qt::Key_Down, ContentsType::series, 0},   {Qt::Key_Down, ContentsType::series, 0},
            {Qt::Key_Return, ContentsType::series, 0}, {Qt::Key_Up, ContentsType::movie, 0},
            {Qt::Key_Up, ContentsType::channel, 0},
        };
        // Reading the table: the first key picks the channel row's first card whatever the key is.
        // Right stops at index 2, the last of three. Up on the top row stays. Down into an empty
        // row lands on index 0. Return on an empty row opens nothing.
        for (const Step &step : steps) {
            QTest::keyClick(screen, step.key);
            QCOMPARE(screen->selectedRow(), step.row);
            QCOMPARE(screen->selectedIndex(), step.index);
        }
        // No Enter in the walk reached a card, so neither factory was called.
        QVERIFY(opened.details.isEmpty());
        QCOMPARE(opened.live, 0);
        // The channel row model's own selection follows the screen's, and the keyboard ends on the
        // channel row's view.
        QCOMPARE(screen->rowModel(ContentsType::channel)->selectedRow(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(screen->rowView(ContentsType::channel)));
    }

    // A text in most titles is answered with the first rows; moving past the last one, or
    // scrolling the row to its end, finds more, and a longer text typed meanwhile still ends with
    // every title that holds it, in catalogue order.
    void bigAnswersComeAPartAtATime()
    {
        // The four catalogue movies are replaced by 300 titled "Movie 0" to "Movie 299", all in
        // m1, so "m" matches every one of them and the answer is far longer than one part.
        DetailWorld world;
        CatalogueLists lists = catalogue();
        lists.movies.clear();
        for (int i = 0; i < 300; ++i)
            lists.movies.append(
                record(QString::number(1000 + i), QStringLiteral("Movie %1").arg(i), "7", {}, {}, "1", "m1"));
        world.source->lists = lists;
        QVERIFY(world.load());
        Window window;
        Opened opened;
        auto *screen = openSearch(window, world, opened);
        QVERIFY(QTest::qWaitForWindowExposed(&window.stack));
        SearchRowModel *movies = screen->rowModel(ContentsType::movie);
        // Drains the model by calling fetchMore until canFetchMore says no, then reads every
        // title, so the comparisons see the whole answer and not only what has been shown.
        const auto everyFound = [&] {
            while (movies->canFetchMore({}))
                movies->fetchMore({});
            return titles(screen, ContentsType::movie);
        };

        type(screen, QStringLiteral("m"));
        QTRY_VERIFY(movies->count() > 0);
        // `first` is the size of the first part; fewer than 300 with more to fetch proves the
        // answer arrives in parts.
        const int first = movies->count();
        QVERIFY(first < 300);
        QVERIFY(movies->canFetchMore({}));
        // The keyboard walks past the last row found.
        QTest::keyClick(screen, Qt::Key_Right); // the first key picks the first row's first card
        QTest::keyClick(screen, Qt::Key_Down);  // then down to the movies
        QCOMPARE(screen->selectedRow(), ContentsType::movie);
        // Starting from index 0, `first` presses of Right land on index `first`, one past the last
        // card loaded; that move must load more.
        for (int i = 0; i < first; ++i)
            QTest::keyClick(screen, Qt::Key_Right);
        QCOMPARE(screen->selectedIndex(), first);
        QVERIFY(movies->count() > first);
        // The row scrolled to its end asks for more by itself.
        const int walked = movies->count();
        // Scrolling the row to its maximum must load more by itself; the check also passes if
        // nothing was left to fetch.
        HorizontalRow *row = screen->rowView(ContentsType::movie);
        row->horizontalScrollBar()->setValue(row->horizontalScrollBar()->maximum());
        QTRY_VERIFY(movies->count() > walked || !movies->canFetchMore({}));

        // "movie 1" matches titles whose number starts with 1: Movie 1, 10 to 19 and 100 to 199,
        // which is 111 titles in catalogue order. A title like "Movie 21" does not contain "movie
        // 1", so the expected list uses the same starts-with rule.
        type(screen, QStringLiteral("movie 1"));
        QTRY_COMPARE(world.content->state().secondSearchTitle, QStringLiteral("movie 1"));
        QStringList expected;
        for (int i = 0; i < 300; ++i)
            if (QString::number(i).startsWith(u'1'))
                expected << QStringLiteral("Movie %1").arg(i);
        QCOMPARE(everyFound(), expected);
        // After some parts of the previous answer were loaded, "movie 29" must give exactly Movie
        // 29 and then 290 to 299: 11 titles, with nothing left over from the earlier text.
        type(screen, QStringLiteral("movie 29"));
        QTRY_COMPARE(world.content->state().secondSearchTitle, QStringLiteral("movie 29"));
        expected.clear();
        expected << "Movie 29";
        for (int i = 290; i < 300; ++i)
            expected << QStringLiteral("Movie %1").arg(i);
        QCOMPARE(everyFound(), expected);
    }

    // Enter in the field hands the keyboard to the first row that found something, so arrows,
    // Enter and Escape go on working; with nothing found the field keeps the keyboard.
    void enterInTheFieldMovesTheKeyboardToTheResults()
    {
        // The field starts with the keyboard; Enter there passes it to the first row with results,
        // and is checked both with and without results.
        DetailWorld world;
        world.source->lists = catalogue();
        QVERIFY(world.load());
        Window window;
        Opened opened;
        auto *screen = openSearch(window, world, opened);
        QVERIFY(QTest::qWaitForWindowExposed(&window.stack));
        QLineEdit *field = screen->searchView()->field();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));

        // No channel has the word: the movie row, the first with results, takes the keyboard.
        type(screen, QStringLiteral("lantern"));
        // "lantern" finds movies 201, 202 and 203 and no channel, so the movie row is the first
        // with results.
        QTRY_COMPARE(titles(screen, ContentsType::movie).size(), 3);
        QVERIFY(titles(screen, ContentsType::channel).isEmpty());
        QTest::keyClick(field, Qt::Key_Return);
        // Enter moves the keyboard to the movie row's view with its first card selected.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(screen->rowView(ContentsType::movie)));
        QCOMPARE(screen->selectedRow(), ContentsType::movie);
        QCOMPARE(screen->selectedIndex(), 0);
        QVERIFY(opened.details.isEmpty()); // the Enter that moved the keyboard opened nothing
        // Keys now go to the row view: Right moves to index 1, and Return opens it, which is movie
        // 202, "Lantern Festival".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(opened.details, (QList<std::pair<ContentsType, QString>>{{ContentsType::movie, "202"}}));
        // Popping the detail page makes the screen leavable again; the check waits because that
        // happens after the pop.
        window.stack.pop();
        QTRY_VERIFY(screen->canLeave());

        // Nothing found: Enter leaves the keyboard in the field, and Escape still leaves.
        type(screen, QStringLiteral("zzz"));
        // "zzz" finds nothing, so no row can take the keyboard.
        QTRY_VERIFY(titles(screen, ContentsType::movie).isEmpty());
        QTest::keyClick(field, Qt::Key_Return);
        QTest::qWait(100); // past the focus delay
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        // Escape in the field still leaves, and the screen is removed from the stack.
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_VERIFY(!window.stack.contains(screen));
    }

    // A second Enter that comes before the first detail page closes must not open another; with an
    // M3U playlist, a series first starts loading its episodes.
    void enterOpensDetailOnceAndSeriesOfM3uLoadEpisodesFirst()
    {
        DetailWorld world;
        world.source->lists = catalogue();
        QVERIFY(world.load());
        world.content->searchTitle(false, QStringLiteral("lantern"));
        QTRY_COMPARE(world.content->state().secondSearchTitle, QStringLiteral("lantern"));
        Window window;
        Opened opened;
        auto *screen = openSearch(window, world, opened);
        // In the "lantern" movie row, index 1 is movie 202.
        screen->selectItem(ContentsType::movie, 1);
        // Two Enters in a row open a single detail page; the second one is absorbed while the
        // first page is open.
        QTest::keyClick(screen, Qt::Key_Return);
        QTest::keyClick(screen, Qt::Key_Return);
        QCOMPARE(opened.details, (QList<std::pair<ContentsType, QString>>{{ContentsType::movie, "202"}}));
        // With a detail page on the stack the screen refuses to leave, and Escape keeps the stack
        // at two pages: the search screen and the detail.
        QVERIFY(!screen->canLeave());
        QTest::keyClick(screen, Qt::Key_Escape); // a page is open: no leaving
        QCOMPARE(window.stack.depth(), 2);
        window.stack.pop();
        QVERIFY(screen->canLeave());

        // With isM3uPlaylist on, opening the series goes through loading its episodes, so the
        // second detail call arrives later; hence QTRY instead of QCOMPARE.
        AppValues::instance().isM3uPlaylist = true;
        type(screen, QStringLiteral("harbour"));
        QTRY_COMPARE(titles(screen, ContentsType::series), QStringList{"Harbour Lights"});
        screen->selectItem(ContentsType::series, 0);
        QTest::keyClick(screen, Qt::Key_Return);
        QTRY_COMPARE(opened.details.size(), 2);
        QCOMPARE(opened.details.last(), (std::pair<ContentsType, QString>{ContentsType::series, "301"}));
        // The episode controller has left INIT, which shows that an episode load was started for
        // the series.
        QVERIFY(world.episods->state().status != EpisodsProcessStatus::INIT);
    }

    void adultCategoryOrTitleAsksForThePin()
    {
        DetailWorld world;
        world.source->lists = catalogue();
        QVERIFY(world.load());
        world.content->searchTitle(false, QStringLiteral("lantern"));
        QTRY_COMPARE(world.content->state().secondSearchTitle, QStringLiteral("lantern"));
        Window window;
        Opened opened;
        auto *screen = openSearch(window, world, opened);
        // "Night Lantern" is in the category "XXX".
        screen->selectItem(ContentsType::movie, 2);
        // Clicking movie 203, in the "XXX" category, puts a PinCodeWidget on the stack instead of
        // opening the detail.
        screen->onClickItem(2);
        auto *pin = window.stack.findChild<PinCodeWidget *>();
        QVERIFY(pin);
        QVERIFY(opened.details.isEmpty());
        QLineEdit *edit = pin->input()->lineEdit();
        edit->setFocus();
        // The lock code set in `init`, then Return, releases the waiting detail for 203.
        QTest::keyClicks(edit, QStringLiteral("7391"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(opened.details.size(), 1);
        QCOMPARE(opened.details.first().second, QStringLiteral("203"));
    }

    void channelOpensTheLiveScreenOnIt()
    {
        DetailWorld world;
        world.source->lists = catalogue();
        QVERIFY(world.load());
        // The stored a-z channel sort changes the index the live screen gets, but not the order of
        // the search row.
        world.storage->saveCoreData(StorageKeys::sortChannelType, QStringLiteral("a-z"));
        world.content->searchTitle(false, QStringLiteral("news"));
        QTRY_COMPARE(world.content->state().secondSearchTitle, QStringLiteral("news"));
        Window window;
        Opened opened;
        auto *screen = openSearch(window, world, opened);
        // "Morning News": News is the second shown category; a-z puts it third of three.
        QCOMPARE(titles(screen, ContentsType::channel), (QStringList{"Harbour News", "Morning News", "Another News"}));
        // Index 1 is "Morning News" (103). Its category News is index 1 after All, and inside News
        // a-z gives Another, Harbour, Morning, so the channel index is 2.
        screen->selectItem(ContentsType::channel, 1);
        // A double Enter must open the live screen only once.
        QTest::keyClick(screen, Qt::Key_Return);
        QTest::keyClick(screen, Qt::Key_Return);
        QTRY_COMPARE(opened.live, 1);
        QCOMPARE(world.content->state().selectedChannelCategoryIndex, 1);
        QCOMPARE(world.content->state().selectedChannelIndex, 2);
        // The wait gives a late second open time to happen before the count is checked again.
        QTest::qWait(200);
        QCOMPARE(opened.live, 1);
    }

    void leavingClearsOnlyTheSearchText()
    {
        DetailWorld world;
        world.source->lists = catalogue();
        QVERIFY(world.load());
        // The first argument true sets the controller's searchTitle, and selectChannel(true, 2)
        // selects channel category 2; both must outlive the search screen.
        world.content->searchTitle(true, QStringLiteral("kept"));
        world.content->selectChannel(true, 2);
        QTRY_COMPARE(world.content->state().selectedChannelCategoryIndex, 2);
        Window window;
        Opened opened;
        auto *screen = openSearch(window, world, opened);
        type(screen, QStringLiteral("arena"));
        QTRY_COMPARE(world.content->state().secondSearchTitle, QStringLiteral("arena"));
        // Escape in the field leaves the screen, empties the stack and clears only
        // secondSearchTitle; searchTitle and the selected category keep their values.
        QTest::keyClick(screen->searchView()->field(), Qt::Key_Escape);
        QTRY_VERIFY(world.content->state().secondSearchTitle.isEmpty());
        QCOMPARE(window.stack.depth(), 0);
        QCOMPARE(world.content->state().searchTitle, QStringLiteral("kept"));
        QCOMPARE(world.content->state().selectedChannelCategoryIndex, 2);

        // A new screen over the same world opens with an empty field and no channel results, which
        // shows the text was cleared in the controller and not only in the old screen.
        auto *again = new SearchScreen(services(world, opened));
        window.stack.push(again);
        QVERIFY(again->searchView()->field()->text().isEmpty());
        QVERIFY(titles(again, ContentsType::channel).isEmpty());
    }

    void liveScreenFromSearchKeepsTheSelection()
    {
        DetailWorld world;
        world.source->lists = catalogue();
        QVERIFY(world.load());
        // Grid mode is stored, but the from-search form of the live screen must ignore it and stay
        // out of grid mode.
        world.storage->saveCoreData(QStringLiteral("content-category-view-mode"), QStringLiteral("grid"));
        // Category 1 is News and channel index 2 within it, in catalogue order (101, 103, 105), is
        // channel 105, which the live screen must show selected.
        world.content->selectChannel(true, 1);
        world.content->selectChannel(false, 2);
        QTRY_COMPARE(world.content->state().selectedChannelIndex, 2);
        ContentsScreen::Services services;
        services.content = world.content;
        services.settings = std::make_shared<Settings>(world.storage);
        services.values = &AppValues::instance();
        // Playback is built with a "null" player config, and makeVideo returns no slot, so no
        // video widget is made.
        services.playback = std::make_shared<PlaybackService>(
            nullptr, VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
        services.makeVideo = [](const LiveVideoSlot::Args &, QWidget *) -> LiveVideoSlot * { return nullptr; };
        Window window;
        auto *live = new ContentsScreen(ContentsType::channel, services, ContentsScreen::Form::FromSearch);
        window.stack.push(live);
        QVERIFY(live->isFromSearch());
        QVERIFY(!live->isGridMode());
        QVERIFY(live->channelsScreen());
        QTRY_VERIFY(live->channelsScreen()->selectedChannel());
        QCOMPARE(live->channelsScreen()->selectedChannel()->id, QStringLiteral("105"));
        // Leaving pops the screen. After a short wait, the controller still holds category 1 and
        // channel 2, so the from-search form does not overwrite the selection.
        live->leave();
        QCOMPARE(window.stack.depth(), 0);
        QTest::qWait(100);
        QCOMPARE(world.content->state().selectedChannelCategoryIndex, 1);
        QCOMPARE(world.content->state().selectedChannelIndex, 2);
    }

    void episodeKindSearchesTheEpisodes()
    {
        DetailWorld world;
        // The episode controller already holds "pil", and a SearchView of the episode kind shows
        // that text once given the episode controller.
        world.episods->searchTitle(QStringLiteral("pil"));
        QTRY_COMPARE(world.episods->state().searchTitle, QStringLiteral("pil"));
        SearchView view(ContentsType::episod, false, world.content);
        view.setEpisodsBloc(world.episods);
        QCOMPARE(view.field()->text(), QStringLiteral("pil"));
        view.show();
        view.field()->setFocus();
        // end(false) puts the cursor after "pil" without selecting, so the keys append "ot".
        view.field()->end(false);
        QTest::keyClicks(view.field(), QStringLiteral("ot"), Qt::NoModifier, 30);
        // The episode search becomes "pilot", while both of the content controller's titles stay
        // empty.
        QTRY_COMPARE(world.episods->state().searchTitle, QStringLiteral("pilot"));
        QVERIFY(world.content->state().secondSearchTitle.isEmpty());
        QVERIFY(world.content->state().searchTitle.isEmpty());
    }

    void screenshots()
    {
        DetailWorld world(true);
        QVERIFY(world.load());
        // Each size gets its own window and screen; a height above 720 is saved under the large
        // file name.
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
            Window window(size);
            Opened opened;
            auto *screen = openSearch(window, world, opened);
            QVERIFY(QTest::qWaitForWindowExposed(&window.stack));
            type(screen, QStringLiteral("e"));
            QTRY_VERIFY(screen->rowModel(ContentsType::series)->count() > 0);
            // The keys move the selection off the field and onto a card, so the shot shows a
            // highlighted card in the results.
            QTest::keyClick(screen, Qt::Key_Down);
            QTest::keyClick(screen, Qt::Key_Down);
            QTest::keyClick(screen, Qt::Key_Right);
            // Artwork loads on its own, so a fixed wait lets the pictures arrive before the grab.
            QTest::qWait(1500); // pictures arrive
            const QString name =
                size.height() > 720 ? QStringLiteral("search-large.png") : QStringLiteral("search-small.png");
            QVERIFY(window.stack.grab().save(shotPath(QStringLiteral("search"), name)));
            // goBack removes the screen before the loop builds the next window.
            screen->goBack();
        }
    }
};

QTEST_MAIN(SearchScreenTest)
#include "SearchScreenTest.moc"
