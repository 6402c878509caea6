// The movie and series page: what it fetches for Xtream and M3U playlists, its keyboard table,
// the navigation guard, favourites, the trailer and malformed details; screenshots against the
// demo back end in both window heights.
#include "DetailFixture.h"

#include "views/detail/CastItem.h"
#include "views/detail/ContentDetailScreen.h"
#include "views/widgets/HorizontalRow.h"
#include "views/detail/LikeStarBtn.h"
#include "views/detail/PosterCard.h"
#include "views/detail/RatingView.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/NormalBtn.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Three cast members with descending popularity; 502 has no profile picture. The tests expect this
// order to be kept, so cast()[1] is Tobias Wren.
const QByteArray kCast = R"({"id":9001,"cast":[
    {"id":501,"name":"Mara Ellison","profile_path":"/p501.png","popularity":3},
    {"id":502,"name":"Tobias Wren","profile_path":null,"popularity":2},
    {"id":503,"name":"Inez Carvalho","profile_path":"/p503.png","popularity":1}]})";

// Builds a get_vod_info answer. arg puts trailer into youtube_trailer and splices extra after
// releasedate, so extra must start with a comma to keep the JSON valid. For example, vodInfo("t1")
// gives youtube_trailer "t1" and no further fields.
QByteArray vodInfo(const QString &trailer, const QString &extra = {})
{
    return QStringLiteral(R"({"info":{"description":"A keeper finds letters.","youtube_trailer":"%1",)"
                          R"("cover_big":"","releasedate":"2021-06-15"%2},"movie_data":{"stream_id":1}})")
        .arg(trailer, extra)
        .toUtf8();
}

// What the page opened through its hooks.
struct Opened {
    // Counts player pages opened.
    int players = 0;
    // Counts seasons pages opened.
    int seasons = 0;
    // Lists the person ids passed to makeCastMovies, in order.
    QStringList castIds;
};

// Each hook counts into opened and returns a bare QWidget for the stack to push. When browsed is
// null, URLs are dropped but openBrowser still reports success.
ContentDetailScreen::Services services(DetailWorld &world, Opened &opened, QStringList *browsed = nullptr)
{
    ContentDetailScreen::Services s;
    s.values = &AppValues::instance();
    s.images = world.images.get();
    s.catalogue = world.catalogue;
    s.content = world.content;
    s.episods = world.episods;
    s.makePlayer = [&opened](ContentsType, const std::shared_ptr<ContentModel> &) {
        ++opened.players;
        return new QWidget;
    };
    s.makeSeasons = [&opened](const std::shared_ptr<ContentModel> &) {
        ++opened.seasons;
        return new QWidget;
    };
    s.makeCastMovies = [&opened](const QString &id) {
        opened.castIds << id;
        return new QWidget;
    };
    s.openBrowser = [browsed](const QString &url) {
        if (browsed)
            *browsed << url;
        return true;
    };
    return s;
}

// Sends the key where a person's key would land: the focused widget, or the screen before anything
// has focus.
void press(QWidget *screen, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : screen;
    QTest::keyClick(target, key);
}

} // namespace

class ContentDetailScreenTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { AppValues::instance().isM3uPlaylist = false; }

    // Columns: a rating on the ten scale, its expected value out of five, and each star's fill.
    // For example, "8.1" halves to 4.05: four full stars, and the last 0.05 shows as an empty
    // fifth star. Empty, non-numeric and "nan" text all give 0, and "42" is capped at 5.
    void ratingAndDateRules_data()
    {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<double>("outOfFive");
        QTest::addColumn<QString>("fills");
        QTest::newRow("seven") << "7" << 3.5 << "1 1 1 0.5 0";
        QTest::newRow("ten") << "10" << 5.0 << "1 1 1 1 1";
        QTest::newRow("decimal") << "8.1" << 4.05 << "1 1 1 1 0";
        QTest::newRow("empty") << "" << 0.0 << "0 0 0 0 0";
        QTest::newRow("not a number") << "n/a" << 0.0 << "0 0 0 0 0";
        QTest::newRow("nan") << "nan" << 0.0 << "0 0 0 0 0";
        QTest::newRow("out of range") << "42" << 5.0 << "1 1 1 1 1";
    }
    void ratingAndDateRules()
    {
        QFETCH(QString, rating);
        QFETCH(double, outOfFive);
        QFETCH(QString, fills);
        // The test checks each step separately: fromTenScale converts the text, then starFill
        // decides each of the five stars from that value.
        const double value = RatingView::fromTenScale(rating);
        QCOMPARE(value, outOfFive);
        QStringList shown;
        for (int star = 0; star < 5; ++star)
            shown << QString::number(RatingView::starFill(value, star));
        QCOMPARE(shown.join(u' '), fills);
    }

    // A whole number of seconds since the epoch becomes that day's local date as dd/MM/yyyy. ISO
    // dates and exponent notation are both rejected and yield no value.
    void dateAddedIsLocalDayOrNothing()
    {
        QCOMPARE(ContentDetailScreen::dateAdded(QStringLiteral("0")),
                 QDateTime::fromSecsSinceEpoch(0, Qt::LocalTime).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(ContentDetailScreen::dateAdded(QStringLiteral("1700000000")),
                 QDateTime::fromSecsSinceEpoch(1700000000, Qt::LocalTime).toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(!ContentDetailScreen::dateAdded(QStringLiteral("2021-06-15")));
        QVERIFY(!ContentDetailScreen::dateAdded(QStringLiteral("17e8")));
    }

    void m3uItemShowsTheRecordWithoutRequests()
    {
        DetailWorld world;
        // With the M3U flag set, the page shows only what the record carries and never loads.
        AppValues::instance().isM3uPlaylist = true;
        Window window;
        Opened opened;
        auto item = record("7", "Harbour Lights", "7", "9007", "trl7");
        auto *screen = new ContentDetailScreen(ContentsType::movie, item, services(world, opened));
        window.stack.push(screen);
        QVERIFY(QTest::qWaitForWindowExposed(&window.stack));
        QVERIFY(!screen->isLoading());
        QVERIFY(!screen->loadingView()->isVisible());
        // The record's rating "7" shows as 3.5. The record's trailer keeps the trailer button
        // visible, and the cast row stays hidden.
        QCOMPARE(screen->ratingView()->text(), QStringLiteral("3.5"));
        QVERIFY(screen->trailerButton()->isVisible());
        QVERIFY(screen->dateAddedLabel()->isVisible());
        QVERIFY(!screen->castView()->isVisible());
        // The transition tag is "content-" followed by the record id, and the card image carries
        // the same tag.
        QCOMPARE(screen->transitionTag(), QStringLiteral("content-7"));
        QCOMPARE(screen->cardImageView()->property("transitionTag").toString(), QStringLiteral("content-7"));
        // Nothing may come later either: give a request time to arrive.
        QTest::qWait(300);
        // seen() is empty, so not a single request reached the world. Description and cover stay
        // empty because only details would fill them.
        QCOMPARE(world.seen(), QStringList());
        QVERIFY(screen->description().isEmpty());
        QVERIFY(screen->coverUrl().isEmpty());
    }

    // This record carries no id for credits, so the only request is get_vod_info:8. None of the
    // cast keys can reach the row, which stays unfocused with no selection.
    void movieWithoutTmdbAsksNoCastAndCastKeysDoNothing()
    {
        DetailWorld world;
        world.answer(QStringLiteral("get_vod_info:8"), vodInfo(QStringLiteral("t8")));
        Window window;
        Opened opened;
        auto *screen =
            new ContentDetailScreen(ContentsType::movie, record("8", "Quiet Field", "6"), services(world, opened));
        window.stack.push(screen);
        QVERIFY(screen->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QCOMPARE(world.apiRequests(), QStringList{QStringLiteral("get_vod_info:8")});
        QVERIFY(!screen->castView()->isVisible());
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Left, Qt::Key_Right}) {
            press(screen, key);
            QVERIFY(!screen->isCastFocused());
            QCOMPARE(screen->selectedCastIndex(), -1);
        }
        QCOMPARE(screen->description(), QStringLiteral("A keeper finds letters."));
        QCOMPARE(screen->releaseDate(), QStringLiteral("2021-06-15"));
        QCOMPARE(opened.players, 0);
    }

    // Credits are asked before the VOD details, and the cast row shows all three members in answer
    // order.
    void buttonsAndCastRowFollowTheKeyboardTable()
    {
        DetailWorld world;
        world.answer(QStringLiteral("credits:9001"), kCast);
        world.answer(QStringLiteral("get_vod_info:1"), vodInfo(QStringLiteral("t1")));
        Window window;
        Opened opened;
        QStringList browsed;
        auto *screen = new ContentDetailScreen(ContentsType::movie, record("1", "Lantern", "7.8", "9001"),
                                               services(world, opened, &browsed));
        window.stack.push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QCOMPARE(world.apiRequests(), (QStringList{QStringLiteral("credits:9001"), QStringLiteral("get_vod_info:1")}));
        QCOMPARE(screen->cast().size(), 3);
        QVERIFY(screen->castView()->isVisible());
        QCOMPARE(screen->cast()[1]->name, QStringLiteral("Tobias Wren"));

        using Button = ContentDetailScreen::Button;
        // Holds one key, whether the cast row should then have focus, which member is selected (or
        // -1), and which button the keyboard holds.
        struct Step {
            Qt::Key key;
            bool focused;
            int selected;
            Button button;
        };
        // The buttons row: Left/Right move along Watch, Trailer and the star without wrapping.
        // Down and Tab enter the cast row (at the first member when none is selected), Up and Tab
        // leave it for the button chosen before; in the cast row Left/Right move along the cast.
        const QList<Step> steps = {
            {Qt::Key_Right, false, -1, Button::Trailer}, {Qt::Key_Right, false, -1, Button::Like},
            {Qt::Key_Right, false, -1, Button::Like},    {Qt::Key_Left, false, -1, Button::Trailer},
            {Qt::Key_Down, true, 0, Button::Trailer},    {Qt::Key_Right, true, 1, Button::Trailer},
            {Qt::Key_Right, true, 2, Button::Trailer},   {Qt::Key_Right, true, 2, Button::Trailer},
            {Qt::Key_Left, true, 1, Button::Trailer},    {Qt::Key_Down, true, 1, Button::Trailer},
            {Qt::Key_Up, false, -1, Button::Trailer},    {Qt::Key_Up, false, -1, Button::Trailer},
            {Qt::Key_Left, false, -1, Button::Watch},    {Qt::Key_Left, false, -1, Button::Watch},
            {Qt::Key_Tab, true, 0, Button::Watch},       {Qt::Key_Left, true, 0, Button::Watch},
            {Qt::Key_Tab, false, -1, Button::Watch},     {Qt::Key_Down, true, 0, Button::Watch},
            {Qt::Key_Up, false, -1, Button::Watch},
        };
        for (const Step &step : steps) {
            press(screen, step.key);
            QCOMPARE(screen->isCastFocused(), step.focused);
            QCOMPARE(screen->selectedCastIndex(), step.selected);
            QCOMPARE(screen->keyboardButton(), step.button);
            // The chosen button is outlined while the keyboard is in its row.
            QCOMPARE(screen->trailerButton()->isHighlighted(), !step.focused && step.button == Button::Trailer);
            QCOMPARE(screen->likeButton()->isHighlighted(), !step.focused && step.button == Button::Like);
        }

        // Enter presses the chosen button: the trailer opens in the browser, the star marks the
        // favourite, Watch opens nothing else meanwhile.
        press(screen, Qt::Key_Right);
        press(screen, Qt::Key_Return);
        QCOMPARE(browsed, QStringList{QLatin1String(ContentDetailScreen::kWatchPage) + QStringLiteral("?v=t1")});
        // Right moves on to the star, and Return on it marks the favourite at once.
        press(screen, Qt::Key_Right);
        QVERIFY(!screen->isLiked());
        press(screen, Qt::Key_Return);
        QVERIFY(screen->isLiked());
        QVERIFY(screen->likeButton()->isChecked());
        QCOMPARE(opened.players, 0);

        // Down into the cast; the keyboard focus follows the selection into the row.
        press(screen, Qt::Key_Down);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(screen->castRow()));

        // Enter in the row opens the member's movies, once; keys wait while that screen is on top.
        press(screen, Qt::Key_Right);
        QCOMPARE(screen->selectedCastIndex(), 1);
        press(screen, Qt::Key_Return);
        press(screen, Qt::Key_Return);
        QCOMPARE(opened.castIds, QStringList{QStringLiteral("502")});
        QVERIFY(!screen->canNavigate());
        QCOMPARE(window.stack.depth(), 2);
        QTest::keyClick(screen, Qt::Key_Left);
        QCOMPARE(screen->selectedCastIndex(), 1);
        window.stack.pop();
        QVERIFY(screen->canNavigate());
        QCOMPARE(opened.players, 0);
    }

    // Hovering the third portrait selects it and moves keyboard focus into the cast row; clicking
    // it opens member 503.
    void hoverSelectsAndClickOpensCastMember()
    {
        DetailWorld world;
        world.answer(QStringLiteral("credits:9001"), kCast);
        world.answer(QStringLiteral("get_vod_info:1"), vodInfo(QStringLiteral("t1")));
        Window window;
        Opened opened;
        auto *screen = new ContentDetailScreen(ContentsType::movie, record("1", "Lantern", "7.8", "9001"),
                                               services(world, opened));
        window.stack.push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->castRow()->isVisible(), 10000);
        HorizontalRow *row = screen->castRow();
        const QRect third = row->visualRect(row->model()->index(2, 0));
        QTest::mouseMove(row->viewport(), third.center());
        QTRY_COMPARE(screen->selectedCastIndex(), 2);
        QVERIFY(screen->isCastFocused());
        QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(opened.castIds, QStringList{QStringLiteral("503")});
    }

    void enterTwiceOpensOnePlayer()
    {
        DetailWorld world;
        world.answer(QStringLiteral("get_vod_info:2"), vodInfo(QStringLiteral("t2")));
        Window window;
        Opened opened;
        auto *screen =
            new ContentDetailScreen(ContentsType::movie, record("2", "Paper Comets", "7.1"), services(world, opened));
        window.stack.push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        press(screen, Qt::Key_Return);
        press(screen, Qt::Key_Return);
        QCOMPARE(opened.players, 1);
        QCOMPARE(window.stack.depth(), 2);
        window.stack.pop();
        // QTRY, because navigation may come back a moment after the pop.
        QTRY_VERIFY(screen->canNavigate());
        // The watch button is the same action.
        QTest::mouseClick(screen->watchButton(), Qt::LeftButton, {}, screen->watchButton()->rect().center());
        QCOMPARE(opened.players, 2);
    }

    void emptyTrailerInDetailsRemovesTheButton()
    {
        DetailWorld world;
        world.answer(QStringLiteral("get_vod_info:3"), vodInfo(QString()));
        world.answer(QStringLiteral("get_vod_info:4"), vodInfo(QStringLiteral("new-id")));
        Window window;
        Opened opened;
        QStringList browsed;
        // Until the details arrive, the record's trailer keeps the button shown. The details then
        // carry an empty trailer, which hides it.
        auto *screen = new ContentDetailScreen(ContentsType::movie, record("3", "Salt", "6.9", {}, "old-id"),
                                               services(world, opened, &browsed));
        window.stack.push(screen);
        QVERIFY(screen->trailerButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QVERIFY(!screen->trailerButton()->isVisible());
        // The arrows pass over the hidden button: Watch, then the star.
        press(screen, Qt::Key_Right);
        QCOMPARE(screen->keyboardButton(), ContentDetailScreen::Button::Like);
        press(screen, Qt::Key_Left);
        QCOMPARE(screen->keyboardButton(), ContentDetailScreen::Button::Watch);

        // A trailer from the details replaces the record's and opens the watch page.
        auto *other = new ContentDetailScreen(ContentsType::movie, record("4", "North", "7.4", {}, "old-id"),
                                              services(world, opened, &browsed));
        window.stack.push(other);
        QTRY_VERIFY_WITH_TIMEOUT(!other->isLoading(), 10000);
        QTest::mouseClick(other->trailerButton(), Qt::LeftButton, {}, other->trailerButton()->rect().center());
        QCOMPARE(browsed, QStringList{QStringLiteral("https://www.youtube.com/watch?v=new-id")});
    }

    // Cases: an info that is a list gives an empty description. A trailer given as a number keeps
    // the description that came with it.
    void malformedDetailsShowTheToastAndThePageStaysUsable_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("description");
        QTest::newRow("info is a list") << QByteArray(R"({"info":[],"movie_data":[]})") << QString();
        QTest::newRow("trailer is a number")
            << QByteArray(R"({"info":{"description":"Kept","youtube_trailer":42}})") << QStringLiteral("Kept");
    }
    void malformedDetailsShowTheToastAndThePageStaysUsable()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, description);
        DetailWorld world;
        world.answer(QStringLiteral("credits:9005"), kCast);
        world.answer(QStringLiteral("get_vod_info:5"), answer);
        Window window;
        Opened opened;
        auto *screen = new ContentDetailScreen(ContentsType::movie, record("5", "Copper Sky", "8", "9005"),
                                               services(world, opened));
        window.stack.push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QVERIFY(!screen->loadingView()->isVisible());
        // A failed parse shows the toast, but the page finishes loading and keeps the cast that
        // came first. Return still opens a player.
        QTRY_VERIFY(window.toasts().contains(QStringLiteral("Failed to load the details")));
        QCOMPARE(screen->description(), description);
        QCOMPARE(screen->cast().size(), 3); // what came before the failure stays
        press(screen, Qt::Key_Return);
        QCOMPARE(opened.players, 1);
    }

    void failedRequestsShowLessWithoutMessage()
    {
        // With every request failing, the cast stays empty and the record's trailer id is kept.
        DetailWorld world; // no answers: every request gets a 404
        Window window;
        Opened opened;
        auto *screen = new ContentDetailScreen(ContentsType::movie, record("6", "Wild Honey", "6.5", "9006", "t6"),
                                               services(world, opened));
        window.stack.push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QVERIFY(screen->cast().isEmpty());
        QCOMPARE(screen->trailerId(), QStringLiteral("t6"));
        // Waits so that a late toast would be caught; none may appear.
        QTest::qWait(100);
        QVERIFY(window.toasts().isEmpty());
    }

    void seriesLoadsEpisodesAndClearsThemBeforeClosing()
    {
        DetailWorld world;
        world.answer(QStringLiteral("get_series_info:30"),
                     R"({"seasons":[{"name":"Season 1","season_number":1,"cover":""}],
                         "info":{"plot":"Harbour town.","cover":"","releasedate":"2020","youtube_trailer":"s30"},
                         "episodes":{"1":[{"id":"3001","episode_num":1,"title":"Pilot","season":1,
                                           "container_extension":"mp4"}]}})");
        Window window;
        Opened opened;
        // The movie page underneath supplies the panel height to compare the series page against.
        auto *movie = new ContentDetailScreen(ContentsType::movie, record("9", "Film", "5"), services(world, opened));
        window.stack.push(movie);
        const int moviePanel = movie->panel()->height();
        auto *screen = new ContentDetailScreen(ContentsType::series, record("30", "Harbour", "8", "9030"),
                                               services(world, opened));
        window.stack.push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        // Although this record carries an id usable for credits, a series page never asks for
        // credits. It asks for the series info exactly once.
        QCOMPARE(world.count(QStringLiteral("credits:")), 0);
        QCOMPARE(world.count(QStringLiteral("get_series_info:30")), 1);
        QCOMPARE(screen->watchButton()->label(), QStringLiteral("Watch Season"));
        QCOMPARE(movie->watchButton()->label(), QStringLiteral("Watch Now"));
        // The series page's panel is exactly 100 pixels shorter than the movie page's.
        QCOMPARE(moviePanel - screen->panel()->height(), 100);
        QVERIFY(!screen->castView()->isVisible());
        QCOMPARE(screen->description(), QStringLiteral("Harbour town."));
        // The series info also feeds world.episods, which ends LOADED with the one episode.
        QTRY_COMPARE(world.episods->state().status, EpisodsProcessStatus::LOADED);
        QCOMPARE(world.episods->state().episods.size(), 1);

        // A series page has no cast row: Down does nothing, Left/Right move along its buttons and
        // Enter on Watch Season opens the seasons.
        press(screen, Qt::Key_Down);
        QVERIFY(!screen->isCastFocused());
        press(screen, Qt::Key_Right);
        QCOMPARE(screen->keyboardButton(), ContentDetailScreen::Button::Trailer);
        press(screen, Qt::Key_Left);
        QCOMPARE(screen->keyboardButton(), ContentDetailScreen::Button::Watch);
        press(screen, Qt::Key_Return);
        QCOMPARE(opened.seasons, 1);
        // Leaving always clears the episodes, but the page stays while the seasons are on top.
        screen->goBack();
        QTRY_COMPARE(world.episods->state().status, EpisodsProcessStatus::INIT);
        QCOMPARE(window.stack.depth(), 3);
        window.stack.pop();

        // Reloads episodes with an empty object so the state leaves INIT again. Escape must then
        // clear them and pop the series page, leaving the movie page alone on the stack.
        world.episods->loadEpisods(screen->content(), QJsonObject());
        QTRY_VERIFY(world.episods->state().status != EpisodsProcessStatus::INIT);
        QTest::keyClick(screen, Qt::Key_Escape);
        QTRY_COMPARE(world.episods->state().status, EpisodsProcessStatus::INIT);
        QCOMPARE(window.stack.top(), static_cast<QWidget *>(movie));
        QCOMPARE(window.stack.depth(), 1);
    }

    void likeTogglesTheFavouriteWithToasts()
    {
        DetailWorld world;
        auto item = record("11", "Northbound", "7.4");
        // The record is put into the source lists and loaded so the favourite can be stored. The
        // M3U flag is set afterwards so that the page requests nothing.
        world.source->lists.movies = {item};
        QVERIFY(world.load());
        AppValues::instance().isM3uPlaylist = true;
        Window window;
        Opened opened;
        auto *screen = new ContentDetailScreen(ContentsType::movie, item, services(world, opened));
        window.stack.push(screen);
        // The click flips isLiked and the star at once. The toast, item->liked and the stored
        // favourites follow later, hence the QTRY checks.
        QTest::mouseClick(screen->likeButton(), Qt::LeftButton);
        QVERIFY(screen->isLiked());
        QVERIFY(screen->likeButton()->isChecked());
        QTRY_VERIFY(window.toasts().contains(QStringLiteral("Added to favorite")));
        QTRY_VERIFY(item->liked);
        QTRY_COMPARE(world.storage->getFavoriteContents(QStringLiteral("movie")), QStringList{QStringLiteral("11")});
        // A second click reverses every one of these, and the stored list ends empty.
        QTest::mouseClick(screen->likeButton(), Qt::LeftButton);
        QVERIFY(!screen->isLiked());
        QTRY_VERIFY(window.toasts().contains(QStringLiteral("Removed from favorite")));
        QTRY_VERIFY(!item->liked);
        QTRY_VERIFY(world.storage->getFavoriteContents(QStringLiteral("movie")).isEmpty());
    }

    // The demo's own records, details and cast, as a person sees them in both window heights.
    void demoPagesInBothHeights()
    {
        DetailWorld world(true);
        QVERIFY(world.load());
        const ContentState &state = world.content->state();
        std::shared_ptr<ContentModel> lantern, series;
        for (const auto &item : state.movies)
            lantern = item->title == QLatin1String("The Lantern Keeper") ? item : lantern;
        QVERIFY(lantern);
        QVERIFY(!state.series.isEmpty());
        series = state.series.first();
        // Two heights times two kinds gives four screenshots. Heights above 720 are tall and use
        // the "large" suffix.
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
            const QString suffix = size.height() > 720 ? QStringLiteral("large") : QStringLiteral("small");
            for (const auto &[kind, item] :
                 {std::pair{ContentsType::movie, lantern}, std::pair{ContentsType::series, series}}) {
                Window window(size);
                Opened opened;
                auto *screen = new ContentDetailScreen(kind, item, services(world, opened));
                window.stack.push(screen);
                QVERIFY(QTest::qWaitForWindowExposed(&window.stack));
                QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 20000);
                QCOMPARE(screen->isTall(), size.height() > 720);
                QTRY_VERIFY_WITH_TIMEOUT(screen->cardImageView()->hasImage(), 20000);
                QTRY_VERIFY_WITH_TIMEOUT(!screen->coverImage().isNull(), 20000);
                QVERIFY(!screen->description().isEmpty());
                if (kind == ContentsType::movie) {
                    QStringList names;
                    for (const auto &member : screen->cast())
                        names << member->name;
                    // The demo's cast for this movie, in order. The second member is selected so
                    // the shot shows a selection.
                    QCOMPARE(names, (QStringList{"Mara Ellison", "Tobias Wren", "Hollis Grant"}));
                    screen->selectCast(1);
                } else {
                    // The series shot waits for its episodes to load.
                    QTRY_COMPARE(world.episods->state().status, EpisodsProcessStatus::LOADED);
                }
                QTest::qWait(800); // portraits and the selection settle
                const QString name =
                    (kind == ContentsType::movie ? QStringLiteral("movie-") : QStringLiteral("series-")) + suffix;
                QVERIFY(window.stack.grab().save(shotPath(QStringLiteral("detail"), name + QStringLiteral(".png"))));
                // goBack clears the episodes before the next window opens a fresh page.
                screen->goBack();
            }
        }
    }
};

QTEST_MAIN(ContentDetailScreenTest)
#include "ContentDetailScreenTest.moc"
