#include "PlaybackFixtures.h"

#include "views/detail/EpisodItem.h"
#include "views/detail/SeasonEpisodModels.h"
#include "views/detail/SeriesSeasonScreen.h"
#include "views/player/PlayerControlBar.h"
#include "views/player/PlayerScreen.h"

#include <QListView>
#include <QPointer>
#include <QScrollBar>

// The season screen over the real episode controller: the keyboard table, clicks, the clamp of a
// stale season index, and an episode played from it on real libmpv.
class SeriesSeasonTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PlaybackWorld> m_world;
    QList<std::shared_ptr<EpisodModel>> m_opened;
    QPointer<PlayerScreen> m_player;

    SeriesSeasonScreen *open(bool realPlayer = false)
    {
        SeriesSeasonScreen::Services services;
        services.episods = m_world->episods;
        services.makePlayer = [this, realPlayer](const std::shared_ptr<EpisodModel> &episod) -> QWidget * {
            m_opened.append(episod);
            if (!realPlayer)
                return new QWidget;
            PlayerScreen::Services player;
            player.content = m_world->content;
            player.episods = m_world->episods;
            player.playback = m_world->playback;
            player.settings = m_world->settings;
            player.values = &AppValues::instance();
            m_player = new PlayerScreen(ContentsType::episod, PlayerContent{nullptr, nullptr, episod, {}}, player);
            return m_player;
        };
        auto *screen = new SeriesSeasonScreen(
            ContentModel::fromJson(QJsonObject{{"id", "77"}, {"title", "The Long Show"}}), services);
        m_world->show(screen);
        return screen;
    }

    void key(SeriesSeasonScreen *screen, int key)
    {
        QTest::keyClick(screen, Qt::Key(key));
        // Each selection is applied by the controller a moment later; the screen shows it at
        // once and the next key builds on it.
        QTest::qWait(60);
    }

    const EpisodsState &state() const { return m_world->episods->state(); }

private slots:
    void init()
    {
        m_world = std::make_unique<PlaybackWorld>();
        m_opened.clear();
    }
    void cleanup() { m_world.reset(); }

    void keyboardMovesInTheActiveColumn()
    {
        m_world->loadSeries(QStringLiteral("77"), {1, 2, 3}, 3);
        auto *screen = open();
        QTRY_VERIFY(screen->hasFocus());
        QCOMPARE(screen->seasonModel()->rowCount(), 3);
        QCOMPARE(screen->seasonModel()->data(screen->seasonModel()->index(1), Qt::DisplayRole).toString(),
                 QStringLiteral("Season 2"));
        QCOMPARE(screen->episodModel()->rowCount(), 3);
        QVERIFY(screen->isSeasonsActive());

        // Up on the first season stays; Down moves to season 2 and its episodes.
        key(screen, Qt::Key_Up);
        QTRY_COMPARE(state().selectedSeasonIndex, 0);
        key(screen, Qt::Key_Down);
        QTRY_COMPARE(state().selectedSeasonIndex, 1);
        QTRY_COMPARE(screen->episodModel()->at(0)->id, QStringLiteral("201"));
        // Enter does nothing while no episode is chosen; Right chooses the first.
        key(screen, Qt::Key_Return);
        QVERIFY(m_opened.isEmpty());
        key(screen, Qt::Key_Right);
        QTRY_COMPARE(state().selectedEpisodIndex, 0);
        QVERIFY(!screen->isSeasonsActive());
        // Up from the first episode stays; Down moves; Down on the last stays.
        key(screen, Qt::Key_Up);
        QCOMPARE(state().selectedEpisodIndex, 0);
        for (int i = 0; i < 4; ++i)
            key(screen, Qt::Key_Down);
        QTRY_COMPARE(state().selectedEpisodIndex, 2);
        // Tab goes back to the seasons without changing them; Enter still plays the episode.
        key(screen, Qt::Key_Tab);
        QVERIFY(screen->isSeasonsActive());
        QCOMPARE(state().selectedSeasonIndex, 1);
        key(screen, Qt::Key_Return);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.at(0)->id, QStringLiteral("203"));
        QVERIFY(!screen->isNavigationAllowed());
        m_world->stack->pop();
        QTRY_VERIFY(screen->isNavigationAllowed());

        // Another season clears the episode choice.
        screen->setFocus();
        key(screen, Qt::Key_Down);
        QTRY_COMPARE(state().selectedSeasonIndex, 2);
        QCOMPARE(state().selectedEpisodIndex, -1);
        key(screen, Qt::Key_Down); // last season: stays
        QCOMPARE(state().selectedSeasonIndex, 2);
        m_world->screenshot(QStringLiteral("series-season"));

        // Escape leaves and selects the first season for the next visit.
        QPointer<SeriesSeasonScreen> guard(screen);
        key(screen, Qt::Key_Escape);
        QTRY_VERIFY(!guard);
        QTRY_COMPARE(state().selectedSeasonIndex, 0);
    }

    void keyboardKeepsTheSelectedEpisodeInView()
    {
        m_world->loadSeries(QStringLiteral("77"), {1}, 14);
        auto *screen = open();
        QTRY_VERIFY(screen->hasFocus());
        key(screen, Qt::Key_Right);
        for (int i = 0; i < 12; ++i)
            key(screen, Qt::Key_Down);
        QTRY_COMPARE(state().selectedEpisodIndex, 12);
        QListView *list = screen->episodList();
        QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(screen->episodModel()->index(12))));
        QVERIFY(list->verticalScrollBar()->value() > 0);
        // Another season scrolls the episode list back to its top.
        m_world->loadSeries(QStringLiteral("77"), {1, 2}, 14);
        key(screen, Qt::Key_Left);
        key(screen, Qt::Key_Down);
        QTRY_COMPARE(state().selectedSeasonIndex, 1);
        QTRY_COMPARE(list->verticalScrollBar()->value(), 0);
    }

    void singleSeasonAndEmptySeason()
    {
        // A season whose number matches no episode lists nothing, and Right does not enter it.
        m_world->loadSeries(QStringLiteral("77"), {1}, 2);
        auto *screen = open();
        QTRY_VERIFY(screen->hasFocus());
        for (int k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left})
            key(screen, k);
        QCOMPARE(state().selectedSeasonIndex, 0);
        QVERIFY(screen->isSeasonsActive());

        // An M3U series carries its own seasons, one of them without episodes.
        AppValues::instance().isM3uPlaylist = true;
        auto show = ContentModel::fromJson(QJsonObject{{"id", "78"}, {"title", "Other"}});
        show->seasons = {SeasonModel::fromJson(QJsonObject{{"name", "One"}, {"season_number", "1"}}),
                         SeasonModel::fromJson(QJsonObject{{"name", "Nine"}, {"season_number", "9"}})};
        show->episods = {EpisodModel::fromJson(QJsonObject{{"id", "101"}, {"season", "1"}, {"title", "A"}})};
        m_world->episods->loadEpisods(show, {});
        QTRY_COMPARE(screen->seasonModel()->rowCount(), 2);
        key(screen, Qt::Key_Down);
        QTRY_COMPARE(state().selectedSeasonIndex, 1);
        QTRY_COMPARE(screen->episodModel()->rowCount(), 0);
        key(screen, Qt::Key_Right);
        key(screen, Qt::Key_Tab);
        QVERIFY(screen->isSeasonsActive());
        QCOMPARE(state().selectedEpisodIndex, -1);
    }

    void fewerSeasonsThanTheLastSeriesOpensOnAValidSeason()
    {
        m_world->loadSeries(QStringLiteral("77"), {1, 2, 3}, 2);
        m_world->episods->selectEpisod(true, 2);
        QTRY_COMPARE(state().selectedSeasonIndex, 2);
        // Leaving the detail screen clears the series; its indexes stay.
        m_world->episods->clear();
        QTRY_COMPARE(state().status, EpisodsProcessStatus::INIT);
        m_world->loadSeries(QStringLiteral("80"), {1}, 2);
        QCOMPARE(state().selectedSeasonIndex, 2);

        auto *screen = open();
        QCOMPARE(screen->seasonModel()->selected(), 0);
        QCOMPARE(screen->episodModel()->rowCount(), 2);
        QTRY_COMPARE(state().selectedSeasonIndex, 0);
        key(screen, Qt::Key_Right);
        QTRY_COMPARE(state().selectedEpisodIndex, 0);
    }

    void clickPlaysAndProgressShowsOnTheEpisode()
    {
        m_world->loadSeries(QStringLiteral("77"), {1, 2}, 3);
        auto *screen = open(true);
        QTRY_COMPARE(screen->episodModel()->rowCount(), 3);
        QCOMPARE(EpisodItem::progressWidth(0.5), 70);

        // A click on an episode plays it at once.
        const QRect cell = screen->episodList()->visualRect(screen->episodModel()->index(1));
        QTest::mouseClick(screen->episodList()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_player);
        QCOMPARE(m_world->stack->top(), m_player.data());
        const QString url = m_world->server.url(QStringLiteral("/series/u/p/102.mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(m_player->player()->state().playing && m_player->url() == url, 20000);
        m_player->player()->seek(30);
        QTRY_VERIFY_WITH_TIMEOUT(m_player->player()->state().position >= 30, 15000);

        m_player->controlBar()->goBack();
        QTRY_VERIFY(m_world->dialog(QStringLiteral("Stop Playback?")));
        QVERIFY(m_world->answer(QStringLiteral("Stop Playback?"), true));
        QTRY_VERIFY(!m_player);
        QCOMPARE(m_world->stack->top(), screen);
        QTRY_VERIFY(screen->episodModel()->at(1)->progress > 0.45);
        QCOMPARE(state().selectedEpisodIndex, 1);
        QTest::qWait(200);
        m_world->screenshot(QStringLiteral("series-season-progress"));
        QCOMPARE(m_world->stored(StorageKeys::continueWatchEpisods).value(0).left(8), QStringLiteral("77:102-0"));
    }
};

QTEST_MAIN(SeriesSeasonTest)
#include "SeriesSeasonTest.moc"
