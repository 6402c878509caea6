/*
 * Drives EpisodsBloc through its public calls and compares the sequence of states it publishes,
 * captured by a StateRecorder, against what each call should produce. Before each test, init
 * builds a storage named after the current test function, a history, a content controller and the
 * episode controller on top of them. Cleanup tears the controllers down before flushing storage.
 * Series details come from SeriesDetails.h in two JSON shapes, and the stored favorite, watched
 * and resume lists decide the per-episode flags. Most tests load a series first and then record
 * only the states that follow.
 */
#include "BlocFixtures.h"
#include "SeriesDetails.h"

#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "core/AppValues.h"
#include "support/StateRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The show icon becomes the fallback cover for seasons and episodes that have no picture of their
// own, as seriesFromDetails checks on seasons[0] and episods[3].
std::shared_ptr<ContentModel> series(const QString &id, const QString &title)
{
    return ContentModel::fromJson(QJsonObject{{"id", id}, {"title", title}, {"icon", "http://127.0.0.1/show.png"}});
}

// On unparsable text QJsonDocument yields a null document whose object() is empty.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Turns each recorded status into its name so a whole sequence compares as one string list.
QStringList statuses(const StateRecorder<EpisodsBloc> &recorder)
{
    return recorder.statuses(episodsProcessStatusName);
}

} // namespace

class EpisodsBlocTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<StoreHistory> m_history;
    std::unique_ptr<ContentBloc> m_content;
    std::unique_ptr<EpisodsBloc> m_bloc;

    // The recorder is local, so recorders made afterwards see only later states. A failing QVERIFY
    // here returns from this helper alone, but the test is still marked failed.
    void load(const std::shared_ptr<ContentModel> &show, const QJsonObject &details)
    {
        StateRecorder recorder(*m_bloc);
        m_bloc->loadEpisods(show, details);
        QVERIFY(recorder.waitForCount(2));
    }

private slots:
    void init()
    {
        // AppValues is a process-wide singleton, so both values are reset before every test;
        // m3uSeriesUsesParsedLists sets isM3uPlaylist to true.
        AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData"));
        AppValues::instance().isM3uPlaylist = false;
        m_storage = std::make_shared<StorageRepository>();
        // Naming the store after the test function gives each test a store of its own inside the
        // temporary directory.
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage(QString::fromLatin1(QTest::currentTestFunction()))));
        m_history = std::make_shared<StoreHistory>(m_storage);
        m_content = std::make_unique<ContentBloc>(std::make_shared<ScriptedSource>(), m_history, m_storage);
        // The episode controller gets a raw pointer to m_content, which is why cleanup resets
        // m_bloc before m_content.
        m_bloc = std::make_unique<EpisodsBloc>(m_content.get(), m_history, m_storage, &AppValues::instance());
    }
    void cleanup()
    {
        m_bloc.reset();
        m_content.reset();
        // Flushing happens only after both controllers are gone, so writes from their last events
        // are included.
        m_storage->flush();
    }

    void seriesFromDetails_data()
    {
        QTest::addColumn<QString>("details");
        QTest::newRow("episodes as object") << QString::fromLatin1(episodesAsObject);
        QTest::newRow("episodes as arrays") << QString::fromLatin1(episodesAsArrays);
    }
    void seriesFromDetails()
    {
        QFETCH(QString, details);
        // Only 202 of series 7 is a favorite, which sets episods[3]->liked.
        m_storage->saveStringData(StorageKeys::favoriteEpisods, QStringLiteral("7-202"));
        // The 8-201 entry belongs to series 8, so episode 201 of series 7 stays unwatched while
        // 101 is watched.
        m_storage->saveStringData(StorageKeys::watchedEpisods, QStringLiteral("7-101,8-201"));
        // Episode 201 has two resume entries; the checks below expect 0.40, the first, to win over
        // 0.90.
        m_storage->saveStringData(StorageKeys::continueWatchEpisods,
                                  QStringLiteral("7:201-0.40,7:201-0.90,8:101-0.50"));
        StateRecorder recorder(*m_bloc);
        m_bloc->loadEpisods(series("7", "Show"), json(details.toUtf8().constData()));
        QVERIFY(recorder.waitForCount(2));
        QCOMPARE(statuses(recorder), QStringList({"LOADING", "LOADED"}));
        const EpisodsState &loaded = recorder.last();

        // Two seasons result: season 1 has no server entry, so it is built as "Season 1" with the
        // show icon; season 2 takes its name and cover from the answer. QJsonObject keeps keys
        // sorted, so "1" comes before "2" even though the object fixture lists "2" first.
        QCOMPARE(loaded.seasons.size(), 2);
        QCOMPARE(loaded.seasons[0]->title, QStringLiteral("Season 1"));
        QCOMPARE(loaded.seasons[0]->seasonNumber, QStringLiteral("1"));
        QCOMPARE(loaded.seasons[0]->cover, QStringLiteral("http://127.0.0.1/show.png"));
        QCOMPARE(loaded.seasons[1]->title, QStringLiteral("Second"));

        QCOMPARE(loaded.episods.size(), 4);
        const auto &pilot = loaded.episods[0];
        QCOMPARE(pilot->id, QStringLiteral("101"));
        QCOMPARE(pilot->seriesId, QStringLiteral("7"));
        // Without a title, the title is the series title, a dash and episode_num: "Show" and 5
        // give "Show-5".
        QCOMPARE(pilot->title, QStringLiteral("Show-5"));
        QCOMPARE(pilot->overview, QStringLiteral("Pilot"));
        QCOMPARE(pilot->icon.toString(), QStringLiteral("http://127.0.0.1/e.png"));
        QVERIFY(pilot->watched && !pilot->liked);
        // An empty title and no episode number; info of another shape empties overview and picture.
        QCOMPARE(loaded.episods[1]->title, QStringLiteral("Show-"));
        QCOMPARE(loaded.episods[1]->icon.toString(), QString());
        // Without info the picture is the season's cover, matched by JSON value: 2 matches, "2" not.
        const auto &ret = loaded.episods[2];
        QCOMPARE(ret->title, QStringLiteral("Return"));
        // Episode 201 has the number 2 as its season and matches season_number 2, so it takes
        // s2.png. Episode 202 has the string "2" and falls back to the show icon, as episods[3]
        // shows.
        QCOMPARE(ret->icon.toString(), QStringLiteral("http://127.0.0.1/s2.png"));
        QCOMPARE(ret->extension, QStringLiteral("mkv"));
        QCOMPARE(ret->progress, 0.40); // the first resume entry of the episode counts
        QVERIFY(!ret->watched);
        QCOMPARE(loaded.episods[3]->icon.toString(), QStringLiteral("http://127.0.0.1/show.png"));
        QVERIFY(loaded.episods[3]->liked);
    }

    void unreadableAnswersFail_data()
    {
        QTest::addColumn<QString>("details");
        QTest::newRow("empty answer") << "{}";
        QTest::newRow("season key not a number") << R"({"seasons": [], "episodes": {"one": [{"id": "1"}]}})";
        QTest::newRow("episodes neither object nor arrays") << R"({"seasons": [], "episodes": [{"id": "1"}]})";
        QTest::newRow("field of the wrong type")
            << R"({"seasons": [], "episodes": {"1": [{"id": "1", "container_extension": 4}]}})";
    }
    void unreadableAnswersFail()
    {
        QFETCH(QString, details);
        // A good series is loaded first, so the empty lists in the FAILED state show that a failed
        // load also drops what was loaded before.
        load(series("7", "Show"), json(episodesAsObject));
        StateRecorder recorder(*m_bloc);
        m_bloc->loadEpisods(series("7", "Show"), json(details.toUtf8().constData()));
        QVERIFY(recorder.waitForCount(2));
        QCOMPARE(statuses(recorder), QStringList({"LOADING", "FAILED"}));
        QVERIFY(recorder.last().seasons.isEmpty() && recorder.last().episods.isEmpty());
    }

    void m3uSeriesUsesParsedLists()
    {
        AppValues::instance().isM3uPlaylist = true;
        auto show = series("Show", "Show");
        show->seasons = {SeasonModel::fromJson(QJsonObject{{"name", "Season 1"}, {"season_number", "1"}})};
        show->episods = {EpisodModel::fromJson(QJsonObject{{"id", "4"}, {"title", "E1"}})};
        StateRecorder recorder(*m_bloc);
        // With isM3uPlaylist set, the empty details are not read. The seasons and episodes are the
        // show's own objects, compared below by pointer identity.
        m_bloc->loadEpisods(show, QJsonObject{});
        QVERIFY(recorder.waitForCount(2));
        QCOMPARE(statuses(recorder), QStringList({"LOADING", "LOADED"}));
        QVERIFY(recorder.last().seasons[0] == show->seasons[0]);
        QVERIFY(recorder.last().episods[0] == show->episods[0]);
    }

    void selection()
    {
        load(series("7", "Show"), json(episodesAsObject));
        StateRecorder recorder(*m_bloc);
        // Each selection publishes a pair of states, SELECTED_EPISOD then SELECTED_SEASON. With
        // false, episode 2 is selected and stays in the pair's second state.
        m_bloc->selectEpisod(false, 2);
        QVERIFY(recorder.waitForCount(2));
        // With true, season 1 is selected and the episode index goes back to -1.
        m_bloc->selectEpisod(true, 1);
        QVERIFY(recorder.waitForCount(4));
        QCOMPARE(m_bloc->state().selectedSeasonIndex, 1);
        QCOMPARE(m_bloc->state().selectedEpisodIndex, -1);
        m_bloc->selectEpisod(true, 1); // already selected
        // settle lets any late state arrive, proving the repeated season selection published
        // nothing: the count stays at four.
        recorder.settle();
        QCOMPARE(statuses(recorder),
                 QStringList({"SELECTED_EPISOD", "SELECTED_SEASON", "SELECTED_EPISOD", "SELECTED_SEASON"}));
        QCOMPARE(recorder.states()[1].selectedEpisodIndex, 2);
    }

    // The first watched episode of a series makes the series recently viewed; the next does not.
    void firstWatchedEpisodeMarksTheSeries()
    {
        // This watched entry is from series 8, so series 7 has no watched episode before 7-201.
        m_storage->saveStringData(StorageKeys::watchedEpisods, QStringLiteral("8-801"));
        load(series("7", "Show"), json(episodesAsObject));
        StateRecorder contentRecorder(*m_content);
        StateRecorder recorder(*m_bloc);
        m_bloc->watched(QStringLiteral("7-201"));
        QVERIFY(recorder.waitForCount(2));
        // Waiting for the content controller's state is what guarantees its "watched series 7"
        // history write has happened before the comparison below.
        QVERIFY(contentRecorder.waitForCount(1)); // the content controller has no catalogue: WATCH only
        QCOMPARE(statuses(recorder), QStringList({"WATCH", "WATCHED"}));
        QVERIFY(m_bloc->state().episods[2]->watched);

        m_bloc->watched(QStringLiteral("7-202"));
        QVERIFY(recorder.waitForCount(4));
        recorder.settle();
        // The content controller's event is queued, so its write follows the episode's.
        QCOMPARE(m_history->calls, QStringList({"watched episod 7-201", "watched series 7", "watched episod 7-202"}));
        // Newly watched ids go to the front: 7-201 is placed before 8-801, then 7-202 before both.
        QCOMPARE(m_storage->getStringData(StorageKeys::watchedEpisods), QStringLiteral("7-202,7-201,8-801"));
    }

    void firstLikedEpisodeLikesTheSeries()
    {
        load(series("7", "Show"), json(episodesAsObject));
        StateRecorder recorder(*m_bloc);
        m_bloc->liked(QStringLiteral("7-101"), true);
        QVERIFY(recorder.waitForCount(2));
        m_bloc->liked(QStringLiteral("7-102"), true);
        // Because this call publishes LIKE without LIKED, the test waits on the four history calls
        // instead of a state count.
        m_bloc->liked(QStringLiteral("7-999"), true); // no such episode: stored, no LIKED
        QVERIFY(QTest::qWaitFor([&] { return m_history->calls.size() == 4; }));
        recorder.settle();
        QCOMPARE(m_history->calls,
                 QStringList({"liked episod 7-101", "liked series 7", "liked episod 7-102", "liked episod 7-999"}));
        QCOMPARE(statuses(recorder), QStringList({"LIKE", "LIKED", "LIKE", "LIKED", "LIKE"}));
        // Episodes 101 and 102 are episods[0] and [1]; 7-999 matches none and changes no episode.
        QVERIFY(m_bloc->state().episods[0]->liked && m_bloc->state().episods[1]->liked);
    }

    void resumePointLandsOnTheEpisode()
    {
        load(series("7", "Show"), json(episodesAsObject));
        StateRecorder recorder(*m_bloc);
        // The key is series and episode joined by a colon; 7:102 lands on episods[1], the second
        // episode, with progress 0.25.
        m_bloc->addToContinueEpisods(QStringLiteral("7:102"), 0.25);
        // No episode 555 exists, so this call publishes WATCH only. That is why the test waits on
        // two history calls rather than on states.
        m_bloc->addToContinueEpisods(QStringLiteral("7:555"), 0.5);
        QVERIFY(QTest::qWaitFor([&] { return m_history->calls.size() == 2; }));
        recorder.settle();
        QCOMPARE(statuses(recorder), QStringList({"WATCH", "WATCHED", "WATCH"}));
        QCOMPARE(m_bloc->state().episods[1]->progress, 0.25);
        QCOMPARE(m_history->calls.first(), QStringLiteral("resume episod 7:102 0.25"));
    }

    void searchAndClear()
    {
        load(series("7", "Show"), json(episodesAsObject));
        m_bloc->selectEpisod(true, 1);
        // The selection's states arrive after selectEpisod returns, so this recorder, made
        // afterwards, still catches both of them.
        StateRecorder recorder(*m_bloc);
        QVERIFY(recorder.waitForCount(2));
        m_bloc->searchTitle(QStringLiteral("ret"));
        m_bloc->clearSearch();
        m_bloc->clear();
        QVERIFY(recorder.waitForCount(5));
        recorder.settle();
        // clearSearch publishes SEARCH again with an empty title; clear publishes INIT.
        QCOMPARE(statuses(recorder), QStringList({"SELECTED_EPISOD", "SELECTED_SEASON", "SEARCH", "SEARCH", "INIT"}));
        QCOMPARE(recorder.states()[2].searchTitle, QStringLiteral("ret"));
        QCOMPARE(recorder.states()[3].searchTitle, QString());
        QVERIFY(recorder.last().episods.isEmpty() && recorder.last().seasons.isEmpty());
        // clear empties the lists but keeps the selected season index.
        QCOMPARE(recorder.last().selectedSeasonIndex, 1);
    }
};

QTEST_GUILESS_MAIN(EpisodsBlocTest)
#include "EpisodsBlocTest.moc"
