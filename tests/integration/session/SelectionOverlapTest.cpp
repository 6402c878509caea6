// Playlist selections and catalogue loads that overlap: the newest always wins, everywhere.
#include "SessionFixture.h"
#include "core/AppValues.h"
#include "store/Settings.h"

#include "blocs/ViewingHistoryWriter.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/content/RepositoryContentSource.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "store/Box.h"

#include <QRandomGenerator>

namespace {

// The shell's side with the real playlist, content and user controllers.
class CatalogueContext final : public ScreenContext, public std::enable_shared_from_this<CatalogueContext> {
public:
    // The playlist controller's selection callback runs selection(), so every selection goes
    // through the real repository with this context.
    CatalogueContext(PlaylistRepository *repository, const std::shared_ptr<StorageRepository> &storage)
        : playListBloc([this](QObject *, QString id) -> QCoro::Task<> { return selection(std::move(id)); }),
          content(std::make_shared<ContentRepository>(storage, std::make_shared<UtilRepository>(storage),
                                                      std::make_shared<Settings>(storage), &AppValues::instance())),
          contentBloc(std::make_shared<RepositoryContentSource>(content),
                      std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(storage)), storage),
          m_repository(repository)
    {
    }

    PlayListBloc playListBloc;
    std::shared_ptr<ContentRepository> content;
    ContentBloc contentBloc;
    UserBloc userBloc;
    // Counted instead of shown, so tests can check how often the alert was raised.
    int noConnectCount = 0;

    PlayListList playlists() const override { return playListBloc.state().playlistsOrEmpty(); }
    std::optional<QString> selectedPlaylistId() const override { return playListBloc.state().selectedPlaylistId; }
    void updatePlayList(const PlayListList &playlists) override { playListBloc.updatePlayList(playlists); }
    void selectPlayList(const QString &playlistId, bool alreadySelected) override
    {
        playListBloc.selectPlayList(nullptr, playlistId, alreadySelected);
    }
    void loadContents(const QString &m3uUrl) override { contentBloc.loadContents(m3uUrl); }
    void clearContents() override { contentBloc.clear(); }
    void updateExpired(const QString &expDate) override { userBloc.updateExpired(expDate); }
    // The retry callback is never called.
    void showNoConnectAlert(std::function<void()>) override { ++noConnectCount; }
    void showHome() override {}

private:
    // shared_from_this needs this object to be owned by a shared_ptr, as init does with
    // make_shared.
    QCoro::Task<> selection(QString id) { co_await m_repository->select(shared_from_this(), id, false); }
    // Not owned; the Installation that owns the repository outlives this context in cleanup.
    PlaylistRepository *m_repository;
};

// "127.0.0.1:PORT" of a demo: what its stream answers carry in every picture address.
QString hostOf(const DemoPeer &demo)
{
    return QUrl(demo.server->baseUrl()).authority();
}

} // namespace

// Runs the real selection and catalogue controllers against two demo providers and checks that
// overlapping selections end on the last one asked.
class SelectionOverlapTest final : public QObject {
    Q_OBJECT

    // Two providers, so that the stored answers tell which one they came from.
    std::unique_ptr<DemoPeer> m_first;
    std::unique_ptr<DemoPeer> m_second;
    std::unique_ptr<Installation> m_app;
    // Shared, because the repository keeps shared_from_this references while a selection runs.
    std::shared_ptr<CatalogueContext> m_context;
    // Playlist id -> the provider it belongs to and whether it is an Xtream account.
    struct Expected {
        const DemoPeer *provider;
        bool xtream;
        QString username;
    };
    // Filled in init from every playlist's address; verifyAllName checks each stored box against
    // it.
    QMap<QString, Expected> m_expected;

    // Waits until the selection asked last has published and its catalogue has loaded, and then
    // until nothing has been published for three seconds.
    void settle(const QString &lastId)
    {
        // First waits up to 60 s until the asked playlist is the selected one.
        QTRY_COMPARE_WITH_TIMEOUT(m_context->playListBloc.state().selectedPlaylistId.value_or(QString()), lastId,
                                  60000);
        int published = 0;
        const int contentId = m_context->contentBloc.listen([&published](const ContentState &) { ++published; });
        const int selectionId = m_context->playListBloc.listen([&published](const PlayListState &) { ++published; });
        // At most 20 rounds of 3 s; it stops at the first quiet round in which the catalogue is
        // LOADED.
        for (int round = 0; round < 20; ++round) {
            const int before = published;
            QTest::qWait(3000);
            if (published == before && m_context->contentBloc.state().status == ContentProcessStatus::LOADED)
                break;
        }
        // The listeners capture published by reference, so they must be removed before it goes out
        // of scope.
        m_context->contentBloc.unlisten(contentId);
        m_context->playListBloc.unlisten(selectionId);
        QCOMPARE(m_context->contentBloc.state().status, ContentProcessStatus::LOADED);
        QVERIFY(!m_context->contentBloc.state().channels.isEmpty());
    }

    // Everything names the playlist selected last, and every data box holds only its own
    // playlist's answers.
    void verifyAllName(const QString &lastId)
    {
        QCOMPARE(m_context->playListBloc.state().selectedPlaylistId.value_or(QString()), lastId);
        QCOMPARE(m_app->storage->getCoreData(StorageKeys::recentPlaylistId), lastId);
        QVERIFY(m_app->storage->dataBox());
        QCOMPARE(m_app->storage->dataBox()->name(), StorageRepository::setBoxName(lastId));
        const Expected &last = m_expected[lastId];
        const AppValues &values = AppValues::instance();
        QCOMPARE(values.isM3uPlaylist, !last.xtream);
        if (last.xtream) {
            QCOMPARE(values.xtreamUsername, last.username);
            QVERIFY(values.xtreamServer.contains(hostOf(*last.provider)));
        }
        const ContentState &state = m_context->contentBloc.state();
        for (const auto &channel : state.channels) {
            QVERIFY2(channel->icon.toString().contains(hostOf(*last.provider)), qPrintable(channel->icon.toString()));
            // Xtream channels carry no M3U address, while M3U channels always do.
            QCOMPARE(channel->m3uUrl.isEmpty(), last.xtream);
        }

        for (auto it = m_expected.cbegin(); it != m_expected.cend(); ++it) {
            // A null box means the playlist was never selected, so there is nothing stored to
            // check.
            const std::shared_ptr<Box> box = BoxStore::home().openedBox(StorageRepository::setBoxName(it.key()));
            if (!box)
                continue; // never selected
            const QString own = hostOf(*it->provider);
            const QString other = hostOf(it->provider == m_first.get() ? *m_second : *m_first);
            const QString m3u = box->text(StorageKeys::savedM3uData);
            // An Xtream box stores no M3U text, and an M3U box holds nothing from the other
            // provider.
            QVERIFY2(it->xtream ? m3u.isEmpty() : !m3u.contains(other), qPrintable(it.key()));
            for (const QLatin1StringView key : {StorageKeys::savedMovies, StorageKeys::savedSeries,
                                                StorageKeys::savedChannels, StorageKeys::savedMovieCategories}) {
                const QString cached = box->text(key);
                // Only Xtream boxes may hold cached catalogue keys; for M3U playlists they stay
                // empty.
                QVERIFY2(it->xtream || cached.isEmpty(), qPrintable(it.key() + u' ' + key));
                QVERIFY2(!cached.contains(other), qPrintable(it.key() + u' ' + key));
                // Categories are only checked for the other host; the other keys, when filled,
                // must name their own provider.
                if (key != StorageKeys::savedMovieCategories && !cached.isEmpty())
                    QVERIFY2(cached.contains(own), qPrintable(it.key() + u' ' + key));
            }
        }
    }

private slots:
    void init()
    {
        m_first = std::make_unique<DemoPeer>();
        m_second = std::make_unique<DemoPeer>();
        QVERIFY2(m_first->started && m_second->started, qPrintable(m_first->startError + m_second->startError));
        m_app = std::make_unique<Installation>(m_first->apiUrl(), QStringLiteral("overlap"));
        m_context = std::make_shared<CatalogueContext>(m_app->repository.get(), m_app->storage);
        QCoro::waitFor(m_app->repository->load(m_context));
        // The first provider's account gives three playlists.
        QTRY_COMPARE(m_context->playlists().size(), 3);

        // Two more playlists on the second provider: an Xtream account and a plain M3U list.
        const QString second = m_second->server->baseUrl();
        QVERIFY(QCoro::waitFor(m_app->repository->editPlaylist(
            m_context, QString(), QStringLiteral("Elsewhere Xtream"),
            second + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus"), QStringLiteral("xc"))));
        QVERIFY(QCoro::waitFor(m_app->repository->editPlaylist(m_context, QString(), QStringLiteral("Elsewhere M3U"),
                                                               second + QStringLiteral("/lists/tavrel.m3u"),
                                                               QStringLiteral("general"))));
        QTRY_COMPARE(m_context->playlists().size(), 5);
        for (const auto &playlist : m_context->playlists()) {
            // Addresses under /lists/ are plain M3U; all others are taken for Xtream accounts. The
            // user name is read from the address.
            const bool onSecond = playlist->url.startsWith(second);
            const bool xtream = !playlist->url.contains(QLatin1String("/lists/"));
            QString user;
            if (playlist->url.contains(QLatin1String("username=demo")))
                user = QStringLiteral("demo");
            else if (playlist->url.contains(QLatin1String("/tavrel/")))
                user = QStringLiteral("tavrel");
            m_expected.insert(playlist->id, {onSecond ? m_second.get() : m_first.get(), xtream, user});
        }
    }
    void cleanup()
    {
        m_context.reset();
        m_app.reset();
        m_first.reset();
        m_second.reset();
        m_expected.clear();
    }

    void slowerEarlierSelectionLoses()
    {
        const QStringList ids = m_expected.keys();
        QString slow, fast;
        for (const QString &id : ids) {
            if (m_expected[id].xtream && m_expected[id].provider == m_first.get())
                slow = id;
            if (m_expected[id].xtream && m_expected[id].provider == m_second.get())
                fast = id;
        }
        QVERIFY(!slow.isEmpty() && !fast.isEmpty());
        // The first provider's login takes its time; the second answers at once.
        QVERIFY(m_first->server->faults().add(QStringLiteral("login=delay:1500")));
        m_context->selectPlayList(slow, false);
        // 100 ms lets the first selection get under way before the second overlaps it.
        QTest::qWait(100);
        m_context->selectPlayList(fast, false);
        settle(fast);
        verifyAllName(fast);
    }

    void manySelectionsInQuickSuccession()
    {
        // Every answer of both providers comes after a random wait.
        for (DemoPeer *demo : {m_first.get(), m_second.get()}) {
            for (const char *rule :
                 {"login=delay:0-300", "get_vod_categories=delay:0-150", "get_series_categories=delay:0-150",
                  "get_live_categories=delay:0-150", "get_vod_streams=delay:0-200", "get_series=delay:0-200",
                  "get_live_streams=delay:0-200", "m3u=delay:0-300"})
                QVERIFY(demo->server->faults().add(QString::fromLatin1(rule)));
        }
        const QStringList ids = m_expected.keys();
        // A fixed seed gives the same picks and pauses on every run, so a failure can be repeated.
        QRandomGenerator random(20241215);
        QString last;
        for (int i = 0; i < 100; ++i) {
            // bounded(n) gives 0 to n - 1, a valid index into ids.
            last = ids.at(int(random.bounded(int(ids.size()))));
            m_context->selectPlayList(last, false);
            QTest::qWait(int(random.bounded(60)));
        }
        settle(last);
        verifyAllName(last);
    }

    void clearIsNotUndoneByALoadUnderWay()
    {
        QVERIFY(m_first->server->faults().add(QStringLiteral("get_live_streams=delay:800")));
        // Emptying the stored channels forces the load to ask the delayed server.
        m_app->storage->saveStringData(StorageKeys::savedChannels, QString()); // the channels are asked again
        m_context->contentBloc.loadContents();
        QTRY_COMPARE(m_context->contentBloc.state().status, ContentProcessStatus::LOADING);
        m_context->contentBloc.clear();
        QTRY_COMPARE(m_context->contentBloc.state().status, ContentProcessStatus::INIT);
        // 2 s is longer than the 800 ms delay, so the late answer has arrived by then and must not
        // have brought the channels back.
        QTest::qWait(2000);
        QCOMPARE(m_context->contentBloc.state().status, ContentProcessStatus::INIT);
        QVERIFY(m_context->contentBloc.state().movies.isEmpty());
        QVERIFY(m_context->contentBloc.state().channels.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SelectionOverlapTest)
#include "SelectionOverlapTest.moc"
