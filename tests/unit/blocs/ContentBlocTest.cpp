/*
 * Exercises ContentBloc, which loads catalogue lists from a source, publishes a series of states
 * each carrying a status, keeps category, channel, programme and search selections, and passes
 * marks on to a history and to storage. Each test gets a storage box named after its test function
 * inside a temporary directory, plus a fresh scripted source, history and controller. A
 * StateRecorder attached to the controller collects every published state, and most checks compare
 * the exact sequence of status names. Many tests first run loadSample, which starts its recorder
 * only after the load has finished. Delays on the source or on the history let slow work and fast
 * events interleave.
 */
#include "BlocFixtures.h"

#include "blocs/content/ContentBloc.h"
#include "core/AppValues.h"
#include "support/StateRecorder.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// These records are built through fromJson from answer-shaped JSON. Channels use the stream_id and
// name keys, so a channel's id (for example "31", used later as the guide key) comes from
// stream_id.
std::shared_ptr<CategoryModel> category(const QString &id)
{
    return CategoryModel::fromJson(QJsonObject{{"id", id}, {"title", "Category " + id}});
}
std::shared_ptr<ContentModel> content(const QString &id)
{
    return ContentModel::fromJson(QJsonObject{{"id", id}, {"title", "Item " + id}});
}
std::shared_ptr<ChannelModel> channel(const QString &id)
{
    return ChannelModel::fromJson(QJsonObject{{"stream_id", id}, {"name", "Channel " + id}});
}
std::shared_ptr<ProgramModel> program(const QString &id)
{
    // Only the id of a programme is checked below; the title and description are fixed.
    return ProgramModel::fromJson(QJsonObject{{"id", id}, {"title", "VGl0bGU="}, {"description", ""}});
}

// Counts the tests rely on: one movie category, one series category, two channel categories, three
// movies, one series and two channels.
CatalogueLists sampleCatalogue()
{
    CatalogueLists lists;
    lists.movieCategories = {category("m1")};
    lists.seriesCategories = {category("s1")};
    lists.channelCategories = {category("c1"), category("c2")};
    lists.movies = {content("10"), content("11"), content("12")};
    lists.series = {content("20")};
    lists.channels = {channel("30"), channel("31")};
    return lists;
}

// The status names of every recorded state, in publication order.
QStringList statuses(const StateRecorder<ContentBloc> &recorder)
{
    return recorder.statuses(contentProcessStatusName);
}

} // namespace

class ContentBlocTest : public QObject {
    Q_OBJECT

private:
    // Shared by every test function in this object; each function opens its own box inside it.
    QTemporaryDir m_dir;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<ScriptedSource> m_source;
    std::shared_ptr<StoreHistory> m_history;
    // Built last in init from the three shared parts, and destroyed first in cleanup.
    std::unique_ptr<ContentBloc> m_bloc;

    // A controller with the sample catalogue loaded, and a recorder started after the load.
    void loadSample(std::unique_ptr<StateRecorder<ContentBloc>> &recorder)
    {
        // A load publishes exactly two states, LOADING and LOADED. The caller's recorder starts
        // afterwards, so its counts begin at zero after the load.
        m_source->lists = sampleCatalogue();
        StateRecorder loading(*m_bloc);
        m_bloc->loadContents();
        QVERIFY(loading.waitForCount(2));
        QCOMPARE(m_bloc->state().status, ContentProcessStatus::LOADED);
        recorder = std::make_unique<StateRecorder<ContentBloc>>(*m_bloc);
    }

private slots:
    void init()
    {
        // The data path must point into the temporary directory before the storage object is
        // created.
        AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData"));
        m_storage = std::make_shared<StorageRepository>();
        // initDataStroage is awaited synchronously and must succeed. The box name is the current
        // test function, so data from one test never appears in another.
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage(QString::fromLatin1(QTest::currentTestFunction()))));
        m_source = std::make_shared<ScriptedSource>();
        m_history = std::make_shared<StoreHistory>(m_storage);
        m_bloc = std::make_unique<ContentBloc>(m_source, m_history, m_storage);
    }
    void cleanup()
    {
        // The controller is destroyed before the storage it writes to is flushed.
        m_bloc.reset();
        m_storage->flush();
    }

    void xtreamLoadAsksForEveryListInOrder()
    {
        m_source->lists = sampleCatalogue();
        StateRecorder recorder(*m_bloc);
        m_bloc->loadContents();
        QVERIFY(recorder.waitForCount(2));
        QCOMPARE(statuses(recorder), QStringList({"LOADING", "LOADED"}));
        // The source is asked for the three category lists first, then for movies, series and
        // channels, one request at a time in this order.
        QCOMPARE(m_source->calls, QStringList({"categories movie", "categories series", "categories channel",
                                               "contents movie", "contents series", "channels"}));
        const ContentState &loaded = recorder.last();
        QCOMPARE(loaded.movies.size(), 3);
        QCOMPARE(loaded.channelCategories.size(), 2);
        // This is a pointer comparison: the state holds the very records the source returned.
        QVERIFY(loaded.movies[1] == m_source->lists.movies[1]); // records are shared, not copied
    }

    void loadOutcomes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("m3uReadable");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("final");
        // Rows: an m3u URL whose result is an empty catalogue; an m3u URL whose result is left as
        // the fixture has it, which the row calls the wrong shape; and an xtream load (empty URL)
        // whose channel request throws.
        QTest::newRow("m3u parsed to nothing") << "http://127.0.0.1/list.m3u" << true << false << "LOADED";
        QTest::newRow("m3u result of the wrong shape") << "http://127.0.0.1/list.m3u" << false << false << "FAILED";
        QTest::newRow("xtream answer that throws") << "" << false << true << "FAILED";
    }
    void loadOutcomes()
    {
        QFETCH(QString, url);
        QFETCH(bool, m3uReadable);
        QFETCH(bool, throws);
        QFETCH(QString, final);
        // A catalogue from before, so that emptying the lists is visible.
        std::unique_ptr<StateRecorder<ContentBloc>> unused;
        // A catalogue is loaded first so that the empty lists below prove the old catalogue was
        // dropped.
        loadSample(unused);
        if (m3uReadable)
            m_source->m3u = CatalogueLists{};
        m_source->throwOnChannels = throws;
        StateRecorder recorder(*m_bloc);
        m_bloc->loadContents(url);
        QVERIFY(recorder.waitForCount(2));
        // Any late states are allowed to arrive before the exact comparison, so an extra state
        // after the final one would fail it.
        recorder.settle();
        QCOMPARE(statuses(recorder), QStringList({"LOADING", final}));
        // Every state, LOADING included, has empty lists, even when the load fails; a failed load
        // does not bring back the old catalogue.
        for (const ContentState &state : recorder.states()) {
            QVERIFY(state.movies.isEmpty() && state.series.isEmpty() && state.channels.isEmpty());
            QVERIFY(state.movieCategories.isEmpty() && state.channelCategories.isEmpty());
        }
        // When a URL is given, the last request to the source is the m3u request for that URL.
        if (!url.isEmpty())
            QCOMPARE(m_source->calls.last(), "m3u " + url);
    }

    void clearContentsEmptiesListsKeepsSelection()
    {
        std::unique_ptr<StateRecorder<ContentBloc>> recorder;
        loadSample(recorder);
        m_bloc->selectChannel(true, 1);
        // Two states are expected: SELECTED_CATEGORY from the selection, then INIT from clear.
        // clear empties the lists but keeps the selected category index.
        m_bloc->clear();
        QVERIFY(recorder->waitForCount(2));
        QCOMPARE(statuses(*recorder), QStringList({"SELECTED_CATEGORY", "INIT"}));
        QVERIFY(recorder->last().movies.isEmpty() && recorder->last().channels.isEmpty());
        QCOMPARE(recorder->last().selectedChannelCategoryIndex, 1);
    }

    void channelSelection()
    {
        std::unique_ptr<StateRecorder<ContentBloc>> recorder;
        loadSample(recorder);
        // Five calls produce three states: repeating the same channel or the same category
        // publishes nothing, and switching to another category resets the channel index to -1.
        m_bloc->selectChannel(true, 1);
        m_bloc->selectChannel(false, 0);
        m_bloc->selectChannel(false, 0); // same channel
        m_bloc->selectChannel(true, 1);  // same category
        m_bloc->selectChannel(true, 0);  // another category resets the channel
        QVERIFY(recorder->waitForCount(3));
        recorder->settle();
        QCOMPARE(statuses(*recorder), QStringList({"SELECTED_CATEGORY", "SELECTED_CONTENT", "SELECTED_CATEGORY"}));
        QCOMPARE(recorder->states()[1].selectedChannelIndex, 0);
        QCOMPARE(recorder->last().selectedChannelCategoryIndex, 0);
        QCOMPARE(recorder->last().selectedChannelIndex, -1);
    }

    // A source whose guide is already built answers without waiting (the table is made before the
    // request even returns): the preview shows it, chosen by row or previewed.
    void guideAnsweredAtOnceIsShown_data()
    {
        QTest::addColumn<bool>("byRow");
        QTest::newRow("chosen row") << true;
        QTest::newRow("previewed") << false;
    }
    void guideAnsweredAtOnceIsShown()
    {
        QFETCH(bool, byRow);
        std::unique_ptr<StateRecorder<ContentBloc>> recorder;
        loadSample(recorder);
        const auto now = program(QStringLiteral("p-now"));
        // The scripted guide for channel id "31" holds two programmes and marks one of them as
        // current.
        m_source->guides.insert("31", ProgramTable{ProgramList{now, program("p-next")}, now});
        const auto channel = m_source->lists.channels[1];
        // When choosing by row, the channel record is passed as a third argument together with the
        // row.
        if (byRow)
            m_bloc->selectChannel(false, 1, channel);
        else
            m_bloc->previewChannel(channel);
        // QTRY is needed because the guide reaches the state asynchronously.
        QTRY_COMPARE(m_bloc->state().channelGuide.size(), 2);
        QCOMPARE(m_bloc->state().selectedChannel, channel);
        // guideTrail records the controller's guide steps; the last one names the channel it
        // showed.
        QCOMPARE(m_bloc->guideTrail().last(), QStringLiteral("shown:31"));
    }

    // A guide that comes after the previewed channel asked reaches the preview when the source
    // says its guide changed; a channel already showing its guide does not ask again.
    void guideArrivingLaterReachesThePreview()
    {
        std::unique_ptr<StateRecorder<ContentBloc>> recorder;
        loadSample(recorder);
        // By the time the load ends, the source holds a guideChanged callback that it can call.
        QVERIFY(m_source->guideChanged);
        const auto previewed = m_source->lists.channels[1];
        m_bloc->previewChannel(previewed);
        // Previewing asks the source for the guide of channel "31".
        QTRY_COMPARE(m_source->guideAsked, QStringList({"31"}));
        recorder->settle();
        // No guide is known yet, so the preview shows an empty guide.
        QVERIFY(m_bloc->state().channelGuide.isEmpty());

        const auto now = program(QStringLiteral("p-now"));
        // Three programmes with the current one in the middle.
        m_source->guides.insert("31", ProgramTable{ProgramList{program("p-before"), now, program("p-next")}, now});
        m_source->guideChanged();
        // The shown guide starts at the current programme: of three programmes with "p-now" at
        // position 1, only "p-now" and "p-next" remain, so "p-before" is dropped.
        QTRY_COMPARE(m_bloc->state().channelGuide.size(), 2);
        QCOMPARE(m_bloc->state().channelGuide.first()->id, "p-now");
        // The channel record itself is given the same two programmes.
        QCOMPARE(previewed->programs.size(), 2);

        m_source->guideChanged();
        recorder->settle();
        // After a second change notice, the source has been asked for channel "31" exactly twice
        // in all.
        QCOMPARE(m_source->guideAsked, QStringList({"31", "31"}));
    }

    // A channel previewed while a new catalogue loads belongs to the one before: the loaded
    // catalogue starts with no channel previewed, so the live screen previews its own first row.
    void previewDuringALoadIsDropped()
    {
        std::unique_ptr<StateRecorder<ContentBloc>> recorder;
        loadSample(recorder);
        const auto old = m_source->lists.channels[0];
        m_source->lists = sampleCatalogue();
        // 30 ms per list keeps the load running long enough to preview during it.
        m_source->delay = std::chrono::milliseconds(30);
        m_bloc->loadContents();
        // The preview is sent only after the load has visibly started.
        QTRY_COMPARE(m_bloc->state().status, ContentProcessStatus::LOADING);
        m_bloc->previewChannel(old);
        QTRY_COMPARE(m_bloc->state().status, ContentProcessStatus::LOADED);
        QVERIFY(!m_bloc->state().selectedChannel);
    }

    void programsAndTheirSelection()
    {
        // No load is needed here: programme selection works on the initial state.
        StateRecorder recorder(*m_bloc);
        // Each selectProgram call publishes a SELECT_PROGRAM and SELECTED_PROGRAM pair, even when
        // it repeats the same index.
        m_bloc->selectProgram(2);
        m_bloc->selectProgram(2);
        m_bloc->updatePrograms({program("p1"), program("p2")});
        QVERIFY(recorder.waitForCount(6));
        recorder.settle();
        QCOMPARE(statuses(recorder), QStringList({"SELECT_PROGRAM", "SELECTED_PROGRAM", "SELECT_PROGRAM",
                                                  "SELECTED_PROGRAM", "UPDATE_PROGRAMS", "UPDATED_PROGRAMS"}));
        // The second pair still carries index 2, and programs is an optional that has no value
        // yet.
        QCOMPARE(recorder.states()[3].selectedProgramIndex, 2);
        QVERIFY(!recorder.states()[3].programs.has_value());
        // updatePrograms resets the programme selection to -1 and sets a list of two.
        QCOMPARE(recorder.last().selectedProgramIndex, -1);
        QCOMPARE(recorder.last().programs->size(), 2);
    }

    void searchTexts()
    {
        std::unique_ptr<StateRecorder<ContentBloc>> recorder;
        loadSample(recorder);
        m_bloc->selectChannel(true, 1);
        m_bloc->selectChannel(false, 1);
        // The flag chooses which text is set: true writes searchTitle and false writes
        // secondSearchTitle. Each call publishes two states, hence the counts 4 and 6.
        m_bloc->searchTitle(true, QStringLiteral("news"));
        QVERIFY(recorder->waitForCount(4));
        m_bloc->searchTitle(false, QStringLiteral("film"));
        QVERIFY(recorder->waitForCount(6));
        recorder->settle();
        QCOMPARE(recorder->last().searchTitle, QStringLiteral("news"));
        QCOMPARE(recorder->last().secondSearchTitle, QStringLiteral("film"));

        // The search screen's text goes, the live selection stays.
        m_bloc->clearSearch(false);
        // clearSearch also publishes two states, the last with status SEARCHED.
        QVERIFY(recorder->waitForCount(8));
        QCOMPARE(recorder->last().status, ContentProcessStatus::SEARCHED);
        QCOMPARE(recorder->last().secondSearchTitle, QString());
        QCOMPARE(recorder->last().searchTitle, QStringLiteral("news"));
        QCOMPARE(recorder->last().selectedChannelCategoryIndex, 1);
        QCOMPARE(recorder->last().selectedChannelIndex, 1);

        // The contents screen's text goes together with the live selection.
        m_bloc->searchTitle(false, QStringLiteral("film"));
        QVERIFY(recorder->waitForCount(10));
        m_bloc->clearSearch(true);
        QVERIFY(recorder->waitForCount(12));
        recorder->settle();
        QCOMPARE(recorder->last().searchTitle, QString());
        QCOMPARE(recorder->last().secondSearchTitle, QStringLiteral("film"));
        // Clearing with true also resets the channel category and channel indexes to -1.
        QCOMPARE(recorder->last().selectedChannelCategoryIndex, -1);
        QCOMPARE(recorder->last().selectedChannelIndex, -1);
    }

    void marksOnRecords()
    {
        std::unique_ptr<StateRecorder<ContentBloc>> recorder;
        loadSample(recorder);
        // These record pointers are taken before the marks so that the checks below see the
        // records changed in place.
        const auto movie = m_bloc->state().movies[1];
        const auto channelRecord = m_bloc->state().channels[0];
        m_bloc->liked(ContentsType::movie, QStringLiteral("11"), true);
        m_bloc->watched(ContentsType::channel, QStringLiteral("30"));
        m_bloc->addToContinueMovies(QStringLiteral("11"), 0.42);
        QVERIFY(recorder->waitForCount(6));
        recorder->settle();
        // addToContinueMovies publishes the same WATCH and WATCHED pair as watched.
        QCOMPARE(statuses(*recorder), QStringList({"LIKE", "LIKED", "WATCH", "WATCHED", "WATCH", "WATCHED"}));
        QVERIFY(movie->liked);
        QCOMPARE(movie->progress, 0.42);
        QVERIFY(channelRecord->watched);
        QVERIFY(recorder->last().movies[1] == movie);
        // The history receives one call per mark, in order. A resume call carries the progress,
        // for example "resume movie 11 0.42".
        QCOMPARE(m_history->calls, QStringList({"liked movie 11", "watched channel 30", "resume movie 11 0.42"}));
        // The like also reaches the storage's favourite list for movies.
        QCOMPARE(m_storage->getFavoriteContents(QStringLiteral("movie")), QStringList({"11"}));
    }

    // Episodes and unknown ids are stored but change no record; where a record was expected the
    // handler stops without its final status.
    void marksWithoutRecord_data()
    {
        // event selects the call: 0 is watched, 1 is liked and 2 is addToContinueMovies with
        // progress 0.5.
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("stored");
        // A watched episode still publishes both statuses. A liked episode and every unknown id
        // stop after the first status.
        QTest::newRow("watched episode") << 0 << "episod"
                                         << "20-7" << QStringList({"WATCH", "WATCHED"}) << "watched episod 20-7";
        QTest::newRow("liked episode") << 1 << "episod"
                                       << "20-7" << QStringList({"LIKE"}) << "liked episod 20-7";
        QTest::newRow("watched unknown movie") << 0 << "movie"
                                               << "999" << QStringList({"WATCH"}) << "watched movie 999";
        QTest::newRow("liked unknown channel") << 1 << "channel"
                                               << "999" << QStringList({"LIKE"}) << "liked channel 999";
        QTest::newRow("resume unknown movie") << 2 << "movie"
                                              << "999" << QStringList({"WATCH"}) << "resume movie 999 0.50";
    }
    void marksWithoutRecord()
    {
        QFETCH(int, event);
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QStringList, expected);
        QFETCH(QString, stored);
        std::unique_ptr<StateRecorder<ContentBloc>> recorder;
        loadSample(recorder);
        const ContentState before = m_bloc->state();
        // The lookup returns an optional; every row names a type it knows, so dereferencing is
        // fine here.
        const ContentsType type = *contentsTypeFromName(kind);
        if (event == 0)
            m_bloc->watched(type, id);
        else if (event == 1)
            m_bloc->liked(type, id, true);
        else
            m_bloc->addToContinueMovies(id, 0.5);
        // The test waits for the history write instead of for a state count, because the number of
        // states differs from row to row.
        QVERIFY(QTest::qWaitFor([&] { return !m_history->calls.isEmpty(); }));
        recorder->settle();
        QCOMPARE(statuses(*recorder), expected);
        QCOMPARE(m_history->calls, QStringList({stored}));
        // No record in the catalogue from before the mark was changed.
        for (const auto &movie : before.movies)
            QVERIFY(!movie->liked && !movie->watched && movie->progress == 0.0);
        for (const auto &record : before.channels)
            QVERIFY(!record->liked && !record->watched);
    }

    // A slow load lets a fast event through; each publication builds on the state of its moment.
    void slowLoadInterleavesWithSearch()
    {
        m_source->lists = sampleCatalogue();
        // With six requests of 30 ms each, the load takes about 180 ms.
        m_source->delay = std::chrono::milliseconds(30); // per list: six waits
        StateRecorder recorder(*m_bloc);
        m_bloc->loadContents();
        // The search arrives while the load is still waiting on the source.
        m_bloc->searchTitle(true, QStringLiteral("bbc"));
        QVERIFY(recorder.waitForCount(4));
        QCOMPARE(statuses(recorder), QStringList({"LOADING", "SEARCH", "SEARCHED", "LOADED"}));
        // The SEARCHED state still has the empty lists of loading time, while LOADED keeps the
        // search text set in between.
        QVERIFY(recorder.states()[2].movies.isEmpty());
        QCOMPARE(recorder.last().searchTitle, QStringLiteral("bbc"));
        QCOMPARE(recorder.last().movies.size(), 3);
    }

    void newestLoadOrClearWins()
    {
        m_source->lists = sampleCatalogue();
        CatalogueLists m3u;
        // The m3u catalogue holds just one channel, the first sample channel.
        m3u.channels = {m_source->lists.channels.first()};
        m_source->m3u = m3u;
        m_source->delay = std::chrono::milliseconds(40);
        StateRecorder recorder(*m_bloc);
        m_bloc->loadContents();
        // Waiting until at least two requests have been made ensures the first load is under way.
        QTRY_VERIFY(m_source->calls.size() >= 2);
        // Another playlist is selected while the first catalogue is still coming.
        m_bloc->loadContents(QStringLiteral("http://h/list.m3u"));
        QTRY_COMPARE(m_bloc->state().status, ContentProcessStatus::LOADED);
        QTest::qWait(500);
        // Only two states appear in all: the second load publishes no second LOADING, and the
        // first load never publishes its result.
        QCOMPARE(statuses(recorder), QStringList({"LOADING", "LOADED"}));
        QCOMPARE(recorder.last().channels.size(), 1);
        QVERIFY(recorder.last().movies.isEmpty());
        // The older load asked for nothing more once it was superseded.
        QVERIFY(!m_source->calls.contains(QStringLiteral("channels")));

        // A clear (the selected playlist deleted) is not undone by a load still under way.
        m_bloc->loadContents();
        QTRY_COMPARE(m_bloc->state().status, ContentProcessStatus::LOADING);
        m_bloc->clear();
        QTRY_COMPARE(m_bloc->state().status, ContentProcessStatus::INIT);
        // This waits well past the point where the interrupted load would have finished.
        QTest::qWait(500);
        QCOMPARE(m_bloc->state().status, ContentProcessStatus::INIT);
        QVERIFY(m_bloc->state().movies.isEmpty());
    }

    void slowWriterInterleavesWithLoad()
    {
        std::unique_ptr<StateRecorder<ContentBloc>> recorder;
        loadSample(recorder);
        // The 60 ms delay on the history makes the like finish after the reload has started.
        m_history->delay = std::chrono::milliseconds(60);
        m_bloc->liked(ContentsType::movie, QStringLiteral("10"), true);
        // The reload returns new record objects, one of them with the same id "10".
        m_source->lists.movies = {content("10"), content("40")}; // the reload brings new records
        m_bloc->loadContents();
        QVERIFY(recorder->waitForCount(4));
        recorder->settle();
        // LIKED is published only after LOADED.
        QCOMPARE(statuses(*recorder), QStringList({"LIKE", "LOADING", "LOADED", "LIKED"}));
        // The mark lands on the record of the list current when the writer is done.
        QVERIFY(m_source->lists.movies[0]->liked);
        QCOMPARE(recorder->last().movies.size(), 2);
    }

    void clearLocalContent()
    {
        // Storage is seeded with comma lists: continue entries are id-progress, the watched movies
        // list ends with a comma, and episodes are seriesId-episode.
        m_storage->saveStringData(StorageKeys::continueWatchMovies, QStringLiteral("10-0.50,12-0.20,11-0.30"));
        m_storage->saveStringData(StorageKeys::watchedMovies, QStringLiteral("12,11,10,"));
        m_storage->saveStringData(StorageKeys::favoriteMovies, QStringLiteral("10,11"));
        m_storage->saveStringData(StorageKeys::watchedEpisods, QStringLiteral("20-1,21-4,20-2"));
        m_storage->saveStringData(StorageKeys::watchedSeries, QStringLiteral("21,20"));
        m_storage->saveStringData(StorageKeys::watchedChannels, QStringLiteral("30,31"));
        std::unique_ptr<StateRecorder<ContentBloc>> recorder;
        loadSample(recorder);
        const ContentState &loaded = m_bloc->state();
        // Marks are set directly on the shared records so the clear's effect on the records can be
        // seen.
        for (const auto &movie : loaded.movies) {
            movie->watched = true;
            movie->progress = 0.3;
            movie->liked = true;
        }
        loaded.series[0]->watched = true;
        loaded.channels[1]->watched = true;

        // Clearing movies 10 and 11 removes them from the continue and watched lists, leaving
        // "12-0.20" and "12", but the favourites "10,11" stay.
        m_bloc->clearLocalContent(ContentsType::movie, {QStringLiteral("10"), QStringLiteral("11")});
        // Clearing series 20 removes both that series and its episodes 20-1 and 20-2, leaving "21"
        // and "21-4".
        m_bloc->clearLocalContent(ContentsType::series, {QStringLiteral("20")});
        m_bloc->clearLocalContent(ContentsType::channel, {QStringLiteral("31")});
        // The program type also publishes CLEAR and CLEARED; its storage is not checked here.
        m_bloc->clearLocalContent(ContentsType::program, {QStringLiteral("31")});
        QVERIFY(recorder->waitForCount(8));
        recorder->settle();
        QCOMPARE(statuses(*recorder),
                 QStringList({"CLEAR", "CLEARED", "CLEAR", "CLEARED", "CLEAR", "CLEARED", "CLEAR", "CLEARED"}));
        QCOMPARE(m_storage->getStringData(StorageKeys::continueWatchMovies), QStringLiteral("12-0.20"));
        QCOMPARE(m_storage->getStringData(StorageKeys::watchedMovies), QStringLiteral("12"));
        QCOMPARE(m_storage->getStringData(StorageKeys::favoriteMovies), QStringLiteral("10,11"));
        QCOMPARE(m_storage->getStringData(StorageKeys::watchedEpisods), QStringLiteral("21-4"));
        QCOMPARE(m_storage->getStringData(StorageKeys::watchedSeries), QStringLiteral("21"));
        QCOMPARE(m_storage->getStringData(StorageKeys::watchedChannels), QStringLiteral("30"));
        const ContentState &now = m_bloc->state();
        // Movie 10 loses watched and progress but stays liked; movie 12, which was not cleared,
        // keeps both its marks.
        QVERIFY(!now.movies[0]->watched && now.movies[0]->progress == 0.0 && now.movies[0]->liked);
        QVERIFY(!now.movies[1]->watched && now.movies[1]->progress == 0.0);
        QVERIFY(now.movies[2]->watched && now.movies[2]->progress == 0.3);
        QVERIFY(!now.series[0]->watched);
        QVERIFY(!now.channels[1]->watched);
    }

    void clearLocalContentWithoutStoreStopsAtClear()
    {
        // initDataStroage is never called on this storage.
        auto closed = std::make_shared<StorageRepository>(); // no playlist box open
        ContentBloc bloc(m_source, m_history, closed);
        StateRecorder recorder(bloc);
        bloc.clearLocalContent(ContentsType::movie, {QStringLiteral("1")});
        QVERIFY(recorder.waitForCount(1));
        recorder.settle();
        // Without an open store the clear publishes CLEAR and stops before CLEARED.
        QCOMPARE(statuses(recorder), QStringList({"CLEAR"}));
    }
};

QTEST_GUILESS_MAIN(ContentBlocTest)
#include "ContentBlocTest.moc"
