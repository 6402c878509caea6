// A cast member's movies: loading, selection and its keyboard table, "Find Movie" into the
// search screen, the trailer; and the whole road from a detail page over a cast member to the
// search results against the demo back end.
#include "DetailFixture.h"

#include "views/widgets/BackRow.h"
#include "views/detail/CastItem.h"
#include "views/detail/CastMoviesScreen.h"
#include "views/detail/ContentDetailScreen.h"
#include "views/widgets/HorizontalRow.h"
#include "views/detail/PosterCard.h"
#include "views/detail/RatingView.h"
#include "views/search/SearchItems.h"
#include "views/search/SearchScreen.h"
#include "views/widgets/SearchView.h"
#include "views/widgets/NormalBtn.h"

#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

namespace {

// Canned credits for person 501, kept in list order. The first movie has an empty trailer key and
// vote 7, so it shows 3.5 of five. The second has key "bT7u" and vote 8.4, so it shows 4.2. The
// third has a null poster, an empty date and no key at all.
const QByteArray kCredits = R"({"id":501,"cast":[
    {"id":9201,"title":"The Lantern Keeper","poster_path":"/a.png","overview":"Letters never sent.",
     "release_date":"2021-06-15","key":"","vote_average":7},
    {"id":9202,"title":"Paper Comets","poster_path":"/b.png","overview":"A rocket.","release_date":"2019-06-15",
     "key":"bT7u","vote_average":8.4},
    {"id":9203,"title":"Salt and Thunder","poster_path":null,"overview":"","release_date":"","vote_average":6.9}]})";

// Records what the screen asked its hooks to open: searches counts makeSearch calls, and browsed
// collects every URL handed to openBrowser, in order.
struct Opened {
    int searches = 0;
    QStringList browsed;
};

// Wires the screen to the world's catalogue, images and content. The hooks capture opened by
// reference, so it must outlive every hook call. makeSearch hands back a bare QWidget for the
// stack to push in place of a search screen, and openBrowser always reports success.
CastMoviesScreen::Services services(DetailWorld &world, Opened &opened)
{
    CastMoviesScreen::Services s;
    s.catalogue = world.catalogue;
    s.images = world.images.get();
    s.content = world.content;
    s.makeSearch = [&opened] {
        ++opened.searches;
        return new QWidget;
    };
    s.openBrowser = [&opened](const QString &url) {
        opened.browsed << url;
        return true;
    };
    return s;
}

} // namespace

class CastMoviesScreenTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { AppValues::instance().isM3uPlaylist = false; }

    // The screen is already loading straight after the push. It makes exactly one request,
    // "person:501", then selects the first movie and shows its halved vote (7 gives 3.5).
    void moviesLoadAndFollowTheKeyboardTable()
    {
        DetailWorld world;
        world.answer(QStringLiteral("person:501"), kCredits);
        Window window;
        Opened opened;
        auto *screen = new CastMoviesScreen(QStringLiteral("501"), services(world, opened));
        window.stack.push(screen);
        QVERIFY(screen->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QCOMPARE(world.apiRequests(), QStringList{QStringLiteral("person:501")});
        QCOMPARE(screen->movies().size(), 3);
        QCOMPARE(screen->selectedIndex(), 0);
        QCOMPARE(screen->ratingView()->text(), QStringLiteral("3.5"));
        QVERIFY(!screen->trailerButton()->isVisible()); // the first movie has no trailer key
        QVERIFY(screen->moviesView()->isVisible());

        // Each pair is a key and the selectedIndex expected after it. Left at 0 stays at 0 and
        // Right at the last card stays at 2, so there is no wrapping. Down, Tab and Up leave the
        // selection alone.
        const QList<std::pair<Qt::Key, int>> steps = {
            {Qt::Key_Left, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2},
            {Qt::Key_Down, 2}, {Qt::Key_Left, 1},  {Qt::Key_Tab, 1},   {Qt::Key_Up, 1},
        };
        for (const auto &[key, selected] : steps) {
            // Keys go to whichever widget holds focus, because after a key the focus can move into
            // the movies row; before anything has focus they go to the screen itself.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : screen, key);
            QCOMPARE(screen->selectedIndex(), selected);
        }
        // QTRY, because the focus reaches the movies row a moment after the selection does.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(screen->moviesView()));
        // The second movie has a trailer key: its button shows and opens the watch page.
        QVERIFY(screen->trailerButton()->isVisible());
        QCOMPARE(screen->ratingView()->text(), QStringLiteral("4.2"));
        QTest::mouseClick(screen->trailerButton(), Qt::LeftButton, {}, screen->trailerButton()->rect().center());
        // The URL passed to openBrowser is the watch page with the selected movie's key as its v
        // parameter.
        QCOMPARE(opened.browsed, QStringList{QStringLiteral("https://www.youtube.com/watch?v=bT7u")});
    }

    void findMovieOpensOneSearchWithTheTitle()
    {
        DetailWorld world;
        world.answer(QStringLiteral("person:501"), kCredits);
        Window window;
        Opened opened;
        auto *screen = new CastMoviesScreen(QStringLiteral("501"), services(world, opened));
        window.stack.push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        screen->selectMovie(1);
        QTest::keyClick(screen, Qt::Key_Return);
        QTest::keyClick(screen, Qt::Key_Return);
        QTRY_COMPARE(opened.searches, 1);
        QCOMPARE(world.content->state().secondSearchTitle, QStringLiteral("Paper Comets"));
        QCOMPARE(window.stack.depth(), 2);
        QTest::keyClick(screen, Qt::Key_Right); // keys wait while the search is on top
        QCOMPARE(screen->selectedIndex(), 1);
        window.stack.pop();
        QVERIFY(screen->canNavigate());
        QCOMPARE(screen->selectedIndex(), 1);
        // Gives a delayed second search time to show up, so that the count of 1 proves none came.
        QTest::qWait(100);
        QCOMPARE(opened.searches, 1);

        // A click on a card finds that card's movie.
        HorizontalRow *row = screen->moviesView();
        const QRect third = row->visualRect(row->model()->index(2, 0));
        // The pointer goes over the third card before the click, as a person's would; the click
        // must search for that card's title, not the earlier selection.
        QTest::mouseMove(row->viewport(), third.center());
        QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, third.center());
        QTRY_COMPARE(opened.searches, 2);
        QCOMPARE(world.content->state().secondSearchTitle, QStringLiteral("Salt and Thunder"));
    }

    // Runs against the demo back end in a 1920x1080 window, which makes the screen tall. Right
    // selects the second movie. The test then waits for its card image plus 800 ms of settling
    // before saving the grab.
    void screenshotLarge()
    {
        DetailWorld world(true);
        Window window({1920, 1080});
        Opened opened;
        auto *screen = new CastMoviesScreen(QStringLiteral("505"), services(world, opened));
        window.stack.push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 20000);
        QVERIFY(screen->isTall());
        QVERIFY(screen->movies().size() > 1);
        QTest::keyClick(screen, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(screen->cardImageView()->hasImage(), 20000);
        QTest::qWait(800);
        QVERIFY(window.stack.grab().save(shotPath(QStringLiteral("detail"), QStringLiteral("cast-movies-large.png"))));
    }

    void unknownPersonShowsOnlyTheBackButton()
    {
        // With no answer for person 777, the screen finishes loading with no movies. It hides the
        // detail area and the movies row and keeps only the back row.
        DetailWorld world; // no answer: TMDB's 404
        Window window;
        Opened opened;
        auto *screen = new CastMoviesScreen(QStringLiteral("777"), services(world, opened));
        window.stack.push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QVERIFY(screen->movies().isEmpty());
        QVERIFY(!screen->detailArea()->isVisible());
        QVERIFY(!screen->moviesView()->isVisible());
        QVERIFY(screen->backRow()->isVisible());
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Return})
            QTest::keyClick(screen, key);
        // Right, Down and Return change nothing: there is still no selection and no search. Escape
        // then pops the screen, leaving the stack empty.
        QCOMPARE(screen->selectedIndex(), -1);
        QCOMPARE(opened.searches, 0);
        QTest::keyClick(screen, Qt::Key_Escape);
        QCOMPARE(window.stack.depth(), 0);
    }

    // Detail page -> a cast member -> Find Movie -> the search results, with the real screens
    // opening one another through their hooks, against the demo; screenshots on the way.
    void fromADetailPageToTheSearchResults()
    {
        DetailWorld world(true);
        QVERIFY(world.load());
        std::shared_ptr<ContentModel> lantern;
        for (const auto &item : world.content->state().movies)
            lantern = item->title == QLatin1String("The Lantern Keeper") ? item : lantern;
        QVERIFY(lantern);
        Window window;
        int details = 0;
        SearchScreen::Services searchServices;
        searchServices.content = world.content;
        searchServices.episods = world.episods;
        searchServices.settings = world.settings;
        searchServices.values = &AppValues::instance();
        searchServices.images = world.images.get();
        // details counts detail pages that the search screen opens; a bare QWidget stands in for
        // each page.
        searchServices.makeDetail = [&details](ContentsType, const std::shared_ptr<ContentModel> &) {
            ++details;
            return new QWidget;
        };
        CastMoviesScreen::Services castServices;
        castServices.catalogue = world.catalogue;
        castServices.images = world.images.get();
        castServices.content = world.content;
        // Captures searchServices by value, so every SearchScreen gets its own copy. Its
        // makeDetail still refers to the local details, which lives until the test ends.
        castServices.makeSearch = [searchServices] { return new SearchScreen(searchServices); };
        ContentDetailScreen::Services detailServices;
        detailServices.catalogue = world.catalogue;
        detailServices.content = world.content;
        detailServices.episods = world.episods;
        // castServices is copied into the hook, so each CastMoviesScreen the detail page opens
        // gets the same services.
        detailServices.makeCastMovies = [castServices](const QString &id) {
            return new CastMoviesScreen(id, castServices);
        };
        auto *detail = new ContentDetailScreen(ContentsType::movie, lantern, detailServices);
        window.stack.push(detail);
        QTRY_VERIFY_WITH_TIMEOUT(!detail->isLoading(), 20000);
        QCOMPARE(detail->cast().size(), 3);
        // Down moves the keyboard into the cast row at its first member. Return on the focused row
        // then opens that member's screen, which must be person 501.
        QTest::keyClick(detail, Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        auto *cast = qobject_cast<CastMoviesScreen *>(window.stack.top());
        QVERIFY(cast);
        QCOMPARE(cast->personId(), QStringLiteral("501"));
        QTRY_VERIFY_WITH_TIMEOUT(!cast->isLoading(), 20000);
        QStringList titles;
        for (const auto &movie : cast->movies())
            titles << movie->title;
        // On failure, the message lists every title that loaded.
        QVERIFY2(titles.contains(QStringLiteral("The Lantern Keeper")) && titles.contains(QStringLiteral("Copper Sky")),
                 qPrintable(titles.join(u',')));
        // indexOf returns a qsizetype, narrowed here to the int that selectMovie takes.
        const int copper = int(titles.indexOf(QStringLiteral("Copper Sky")));
        cast->selectMovie(copper);
        QTRY_VERIFY_WITH_TIMEOUT(cast->cardImageView()->hasImage(), 20000);
        QTest::qWait(800);
        QVERIFY(window.stack.grab().save(shotPath(QStringLiteral("detail"), QStringLiteral("cast-movies-small.png"))));
        // Return starts Find Movie for the selected title, which pushes a real SearchScreen.
        QTest::keyClick(cast, Qt::Key_Return);

        // Waits for the search screen to be on top. Its field must hold the title, and its movie
        // row must hold exactly one match.
        QTRY_VERIFY(qobject_cast<SearchScreen *>(window.stack.top()));
        auto *search = qobject_cast<SearchScreen *>(window.stack.top());
        QCOMPARE(search->searchView()->field()->text(), QStringLiteral("Copper Sky"));
        SearchRowModel *movies = search->rowModel(ContentsType::movie);
        QCOMPARE(movies->count(), 1);
        QCOMPARE(movies->titleAt(0), QStringLiteral("Copper Sky"));
        // Keys at a person's pace: the keyboard reaches a selected card a moment after it is chosen.
        QTest::keyClick(search, Qt::Key_Down); // channels row first
        QTest::qWait(150);
        QTest::keyClick(search, Qt::Key_Down);
        QTest::qWait(150);
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(details, 1);

        // Leaving the search clears its text; the cast page keeps its movie.
        window.stack.pop(); // the detail stand-in
        // Escape closes the search screen. The cast screen returns to the top with its
        // secondSearchTitle cleared and its Copper Sky selection kept.
        QTest::keyClick(search, Qt::Key_Escape);
        QTRY_COMPARE(window.stack.top(), static_cast<QWidget *>(cast));
        QTRY_VERIFY(world.content->state().secondSearchTitle.isEmpty());
        QCOMPARE(cast->selectedIndex(), copper);
    }
};

QTEST_MAIN(CastMoviesScreenTest)
#include "CastMoviesScreenTest.moc"
