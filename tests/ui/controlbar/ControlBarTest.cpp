/*
 * Drives the player control bar, the channel player, the track chooser, the settings drawer and
 * the programme banner against a real video player in a shown 1280 x 720 window. initTestCase
 * makes test media with ffmpeg and serves it from a loopback server: under /live and /streaming it
 * returns the MPEG-TS, under /gone it answers 404, and it counts requests. It also builds one
 * storage, settings object, content controller and playback service, shared by every test through
 * m_services. Each test makes its own VideoPlayer with a null audio output and hosts its widget
 * through window(), which replaces the previous window. cleanup drops the window and clears the
 * main-window pointer and the M3U flag between tests.
 */
#include "blocs/HistoryWriter.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/content/ContentSource.h"
#include "core/AppValues.h"
#include "models/ChannelModel.h"
#include "models/ChannelStream.h"
#include "models/ContentModel.h"
#include "models/ProgramModel.h"
#include "player/LiveRecovery.h"
#include "player/PlaybackService.h"
#include "player/PlaybackSession.h"
#include "player/PlayerRepository.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"
#include "support/MediaFixtures.h"
#include "support/TestEnv.h"
#include "views/player/ChannelPlayer.h"
#include "views/channels/ChannelPreviewPanel.h"
#include "views/platform/Platform.h"
#include "views/player/NosignalWidget.h"
#include "views/player/PlayerControlBar.h"
#include "views/player/PlayerGlyphButton.h"
#include "views/player/PlayerSettingsDrawer.h"
#include "views/widgets/ProgramBanner.h"
#include "views/player/SetSubtitleWidget.h"
#include "views/player/TrackChooser.h"
#include "views/widgets/CheckItem.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/TimeCounter.h"
#include "views/widgets/Toast.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <atomic>
#include <clocale>

namespace {

// The catalogue is not needed here: the controller only carries the programme selection.
class EmptySource final : public ContentSource {
public:
    // Every method co_returns at once with nothing, so any load through this source yields empty
    // lists.
    QCoro::Task<std::optional<CatalogueLists>> parseM3U(QString) override { co_return std::nullopt; }
    QCoro::Task<CategoryList> getCategories(ContentsType) override { co_return CategoryList{}; }
    QCoro::Task<ContentList> getContents(ContentsType) override { co_return ContentList{}; }
    QCoro::Task<ChannelList> getChannels() override { co_return ChannelList{}; }
};

// Notes what the controller asks to store.
class NotedHistory final : public HistoryWriter {
public:
    // Each entry is the kind's name, a space and the id; for example, channel 7 is recorded as
    // "channel 7". Tests read the first or the last entry.
    QStringList watchedCalls;
    QCoro::Task<bool> liked(ContentsType, QString) override { co_return true; }
    QCoro::Task<bool> watched(ContentsType kind, QString id) override
    {
        watchedCalls.append(contentsTypeName(kind) + QLatin1Char(' ') + id);
        co_return true;
    }
    QCoro::Task<bool> saveToContinueWatching(ContentsType, QString, double) override { co_return true; }
};

// A channel with the "ts" extension and tvArchive set. m3uUrl is empty unless given; in M3U mode
// the tests use it as the channel's own stream address.
std::shared_ptr<ChannelModel> channel(const QString &id, const QString &title = QStringLiteral("News One"),
                                      const QString &m3uUrl = QString())
{
    return std::make_shared<ChannelModel>(
        ChannelModel{.id = id, .title = title, .containerExtension = "ts", .tvArchive = true, .m3uUrl = m3uUrl});
}

// The channel with an archive its playlist announces: the programme's start appended as "utc".
std::shared_ptr<ChannelModel> withArchive(std::shared_ptr<ChannelModel> channel)
{
    auto stream = std::make_shared<ChannelStream>();
    stream->catchup.mode = QStringLiteral("append");
    stream->catchup.source = QStringLiteral("?utc={utc}");
    stream->catchup.days = 7;
    channel->stream = std::move(stream);
    return channel;
}

std::shared_ptr<ProgramModel> program(const QString &id, qint64 start, qint64 stop, bool archive,
                                      const QString &title = QStringLiteral("Evening News"))
{
    // The title is stored as the base64 of its UTF-8 bytes, and timestamps as decimal seconds. The
    // banner checks expect the plain title, such as "Evening News", so the code under test decodes
    // it.
    return std::make_shared<ProgramModel>(ProgramModel{.id = id,
                                                       .title = QString::fromLatin1(title.toUtf8().toBase64()),
                                                       .startTimestamp = QString::number(start),
                                                       .stopTimestamp = QString::number(stop),
                                                       .hasArchive = archive});
}

QString shotPath(const QString &name)
{
    // Screenshots go under the test binary's folder in screenshots/controlbar; mkpath is called
    // each time and succeeds when the folder already exists.
    const QString folder = TestEnv::binDir() + QStringLiteral("/screenshots/controlbar");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

bool anyVisibleToast(QWidget *window, const QString &text)
{
    // Matches any Toast child of the window whose text is exactly equal to the given text.
    for (Toast *toast : window->findChildren<Toast *>()) {
        if (toast->text() == text)
            return true;
    }
    return false;
}

} // namespace

// Builds a track from just an id and a language and leaves the other two fields empty; the special
// tracks come from MediaTrack::autoTrack and noTrack instead.
MediaTrack track(const QString &id, const QString &language)
{
    return {id, language, {}, {}};
}

class ControlBarTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    LoopbackServer m_server;
    // These counters are incremented inside the server's request handlers and read by the test,
    // hence atomic.
    std::atomic<int> m_liveRequests{0};
    std::atomic<int> m_failRequests{0};
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Settings> m_settings;
    std::shared_ptr<NotedHistory> m_history;
    std::shared_ptr<ContentBloc> m_bloc;
    // Settings, values, playback and the content controller, handed to every ChannelPlayer and
    // PlayerControlBar that the tests make.
    PlayerServices m_services;
    // Owns the host window; resetting it destroys the widget under test together with the window.
    std::unique_ptr<QWidget> m_window;

    // A 1280 x 720 window holding one widget that fills it.
    QWidget *window(QWidget *content)
    {
        // Assigning a new window destroys the previous one and everything in it, so each call
        // starts a fresh host.
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        m_window->resize(1280, 720);
        // Registered as the main window before it is shown; cleanup clears this again after each
        // test.
        Platform::setMainWindow(m_window.get());
        m_window->show();
        // Returns nullptr when the window is never exposed, so QVERIFY(window(...)) fails the
        // test.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return m_window.get();
    }

    std::unique_ptr<VideoPlayer> newPlayer()
    {
        VideoPlayer::Config config;
        // A null audio output lets the player play without a sound device.
        config.audioOutput = QStringLiteral("null");
        return std::make_unique<VideoPlayer>(config);
    }

private slots:
    void initTestCase()
    {
        // The numeric locale is set to "C" before any player exists, so numbers are written and
        // read with a decimal point.
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(m_dir.isValid());
        const QString ts = MediaFixtures::mpegTs();
        // An empty path means ffmpeg could not make that fixture; both the TS and the multi-track
        // MKV are needed.
        QVERIFY2(!ts.isEmpty() && !MediaFixtures::multiTrackMkv().isEmpty(), "ffmpeg could not make the test media");
        QFile file(ts);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The TS is read once and copied into both handlers, so every /live and /streaming request
        // returns the same bytes.
        const std::string body = file.readAll().toStdString();
        m_server.server().Get(R"(/live/.*)", [this, body](const httplib::Request &, httplib::Response &res) {
            ++m_liveRequests;
            res.set_content(body, "video/mp2t");
        });
        m_server.server().Get(R"(/streaming/.*)", [body](const httplib::Request &, httplib::Response &res) {
            res.set_content(body, "video/mp2t");
        });
        // Every /gone request is counted and answered with 404; the failing-stream tests compare
        // this count with the reloads they expect.
        m_server.server().Get(R"(/gone/.*)", [this](const httplib::Request &, httplib::Response &res) {
            ++m_failRequests;
            res.status = 404;
        });
        m_server.start();

        AppValues &values = AppValues::instance();
        values.localDataPath = m_dir.filePath(QStringLiteral("localData"));
        // Xtream URLs are built on the loopback address, so a live channel resolves to something
        // like /live/anna/pw/7.ts on this server.
        values.xtreamServer = m_server.url();
        values.xtreamUsername = QStringLiteral("anna");
        values.xtreamPassword = QStringLiteral("pw");
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage(QStringLiteral("p1"))));
        // The picture-in-picture size and corner are stored before Settings is created. The movie
        // test reads them back as a 480 x 270 picture in the top-left corner.
        m_storage->saveCoreData(QString(StorageKeys::pipSize), QStringLiteral("480"));
        m_storage->saveCoreData(QString(StorageKeys::pipPosition), QStringLiteral("2"));
        m_history = std::make_shared<NotedHistory>();
        // The empty source and NotedHistory leave the controller with only programme selection and
        // watched calls, which are what these tests use.
        m_bloc = std::make_shared<ContentBloc>(std::make_shared<EmptySource>(), m_history, m_storage);
        m_settings = std::make_shared<Settings>(m_storage);
        m_services.settings = m_settings;
        m_services.values = &AppValues::instance();
        VideoPlayer::Config config;
        config.audioOutput = QStringLiteral("null");
        // Its repository also builds the catch-up URLs that the tests compare stream URLs with.
        m_services.playback = std::make_shared<PlaybackService>(
            std::make_shared<PlayerRepository>(std::make_shared<UtilRepository>(m_storage), m_settings,
                                               &AppValues::instance()),
            config);
        m_services.contentBloc = m_bloc;
    }

    void cleanup()
    {
        // The window goes first, so the widgets under test are destroyed before the main-window
        // pointer is cleared.
        m_window.reset();
        Platform::setMainWindow(nullptr);
        // Tests that switch to M3U rely on this to give the next test xtream URLs again.
        AppValues::instance().isM3uPlaylist = false;
    }

    void offeredTracks_data()
    {
        QTest::addColumn<QList<MediaTrack>>("tracks");
        QTest::addColumn<MediaTrack>("current");
        QTest::addColumn<QStringList>("offeredIds");
        QTest::addColumn<int>("selected");
        const MediaTrack a = MediaTrack::autoTrack(), no = MediaTrack::noTrack();
        // The second English track is dropped, so the offer is auto, no, 1, 3, and the current
        // French track sits at index 3.
        QTest::newRow("second English dropped")
            << QList<MediaTrack>{a, no, track("1", "eng"), track("2", "eng"), track("3", "fra")} << track("3", "fra")
            << QStringList{"auto", "no", "1", "3"} << 3;
        // The current track is the dropped duplicate, so nothing in the offer is selected (-1).
        QTest::newRow("current is the dropped duplicate")
            << QList<MediaTrack>{a, no, track("1", "eng"), track("2", "eng")} << track("2", "eng")
            << QStringList{"auto", "no", "1"} << -1;
        // Tracks without a language are left out entirely; the current "no" track stays at index
        // 1.
        QTest::newRow("tracks without language")
            << QList<MediaTrack>{a, no, track("1", ""), track("2", "")} << no << QStringList{"auto", "no"} << 1;
        // Repeated auto and no entries appear once each, and the current auto track is at index 0.
        QTest::newRow("specials once each")
            << QList<MediaTrack>{a, no, a, no, track("1", "deu")} << a << QStringList{"auto", "no", "1"} << 0;
    }

    void offeredTracks()
    {
        QFETCH(QList<MediaTrack>, tracks);
        QFETCH(MediaTrack, current);
        QFETCH(QStringList, offeredIds);
        QFETCH(int, selected);
        const TrackChooser::Offer offer = TrackChooser::offerTracks(tracks, current);
        QStringList ids;
        for (const MediaTrack &t : offer.tracks)
            ids << t.id;
        QCOMPARE(ids, offeredIds);
        QCOMPARE(offer.selectedIndex, selected);
        // The width is 400 for both counts; the height is 300 for two tracks and 600 for nine.
        QCOMPARE(TrackChooser::dialogSize(2), QSize(400, 300));
        QCOMPARE(TrackChooser::dialogSize(9), QSize(400, 600));
    }

    void livePlaysAndRebuildsWithoutInterrupting()
    {
        auto player = newPlayer();
        ChannelPlayer::Options options;
        options.player = player.get();
        options.channel = channel(QStringLiteral("7"));
        auto *view = new ChannelPlayer(options, m_services);
        QVERIFY(window(view));
        // Without M3U the live URL is server/live/user/password/id.ts, built from the values that
        // initTestCase set.
        QCOMPARE(view->streamUrl(), m_server.url(QStringLiteral("/live/anna/pw/7.ts")));
        QString failure;
        // The last player error is captured so that it and the request count appear in the failure
        // message.
        connect(player.get(), &VideoPlayer::errorOccurred, this, [&failure](const QString &m) { failure = m; });
        QTRY_VERIFY2_WITH_TIMEOUT(player->state().playing,
                                  qPrintable(failure + " requests " + QString::number(m_liveRequests)), 15000);
        // At least three frames actually drawn, not only the playing flag.
        QTRY_VERIFY_WITH_TIMEOUT(view->videoView()->renderedFrames() >= 3, 15000);
        QCOMPARE(player->state().subtitleTrack.id, QStringLiteral("no"));
        // The preview is far wider than half the window here: the bar records the channel.
        QTRY_COMPARE(m_history->watchedCalls.value(0), QStringLiteral("channel 7"));

        // A rebuild while playing the same URL must not open it again: no new /live request within
        // 500 ms, and the player keeps playing.
        const int requests = m_liveRequests;
        view->rebuild();
        view->setPlay(true);
        QTest::qWait(500);
        QCOMPARE(m_liveRequests.load(), requests);
        QVERIFY2(player->state().playing, qPrintable(QStringLiteral("status %1 reloads %2 buffering %3 completed %4")
                                                         .arg(int(view->controlBar()->status()))
                                                         .arg(view->controlBar()->reloadCount())
                                                         .arg(player->state().buffering)
                                                         .arg(player->state().completed)));

        // Paused on the same URL, a rebuild opens it again and pauses once more.
        view->setPlay(false);
        QTRY_VERIFY(!player->state().playing);
        view->rebuild();
        // While paused, a rebuild does reopen the stream, which a new /live request shows.
        QTRY_VERIFY_WITH_TIMEOUT(m_liveRequests.load() > requests, 10000);
        // The reopened stream settles paused (on a busy machine the pause may land a little
        // after the open) and stays paused.
        QTRY_VERIFY_WITH_TIMEOUT(!player->state().playing, 10000);
        QTest::qWait(500);
        QVERIFY(!player->state().playing);
    }

    void failingStreamShowsNoSignalAfterThreeReloads_data()
    {
        QTest::addColumn<bool>("withRefresh");
        // The kind is passed as an int and cast back to ContentsType in the test.
        QTest::addColumn<int>("kind");
        // A live channel is reopened by its recovery; given a limit of three it then stands.
        QTest::newRow("live with a limit of three") << true << int(ContentsType::channel);
        QTest::newRow("catch-up page without one") << false << int(ContentsType::program);
    }
    void failingStreamShowsNoSignalAfterThreeReloads()
    {
        QFETCH(bool, withRefresh);
        QFETCH(int, kind);
        // In M3U mode the player uses the channel's m3uUrl, which points at the 404 route.
        AppValues::instance().isM3uPlaylist = true; // the channel's own URL: a 404
        auto player = newPlayer();
        int refreshes = 0;
        ChannelPlayer::Options options;
        options.player = player.get();
        options.kind = ContentsType(kind);
        // With the archive, the catch-up row's programme URL is the same /gone path plus "?utc=…";
        // the route ignores the query, so it is counted too.
        options.channel = withArchive(
            channel(QStringLiteral("9"), QStringLiteral("Broken"), m_server.url(QStringLiteral("/gone/9.ts"))));
        if (withRefresh)
            options.onRefresh = [&refreshes] { ++refreshes; };
        if (ContentsType(kind) == ContentsType::channel) {
            // Only the live row gets the bar's reload limit as its reconnect limit.
            options.reconnectLimit = PlayerControlBar::kReloadLimit;
        } else {
            // A past programme of the channel's archive.
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            // One programme from two hours to one hour ago, with an archive, selected so that the
            // player has something to open.
            m_bloc->updatePrograms({program("a", now - 7200, now - 3600, true)});
            m_bloc->selectProgram(0);
            QTRY_COMPARE(m_bloc->state().selectedProgramIndex, 0);
        }
        // Reset so that only this row's requests are counted.
        m_failRequests = 0;
        auto *view = new ChannelPlayer(options, m_services);
        QVERIFY(window(view));
        PlayerControlBar *bar = view->controlBar();
        // Up to 20 s for the reloads to run out and the bar to report an error.
        QTRY_COMPARE_WITH_TIMEOUT(bar->status(), PlayerStatus::error, 20000);
        auto *nosignal = bar->findChild<NosignalWidget *>();
        QVERIFY(nosignal && nosignal->isVisible());
        // The live channel's reopens are its recovery's own, not the host's.
        QCOMPARE(refreshes, 0);
        // The picture says why: one small request asks the server.
        QTRY_COMPARE(bar->failureText(), QStringLiteral("The server refused to send the video (HTTP 404)"));
        // The first open and one reopen per reload (none without a host rebuild), and that request.
        QTest::qWait(500);
        // With the limit of three that the row names, the live row expects 1 + 3 + 1 = 5 requests:
        // the open, three reopens and the failure query. The catch-up row expects 1 + 1 = 2.
        QCOMPARE(m_failRequests.load(), (withRefresh ? 1 + PlayerControlBar::kReloadLimit : 1) + 1);
        if (withRefresh)
            QVERIFY(window(new QWidget) != nullptr); // view and player go away cleanly
    }

    void streamUrlFollowsKindAndPlaylistType()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The second programme, from an hour ago until now, is selected; the view then derives its
        // URL from that selection.
        m_bloc->updatePrograms({program("a", now - 7200, now - 3600, true), program("b", now - 3600, now, true)});
        m_bloc->selectProgram(1);
        QTRY_COMPARE(m_bloc->state().selectedProgramIndex, 1);
        auto player = newPlayer();
        ChannelPlayer::Options options;
        options.player = player.get();
        options.kind = ContentsType::program;
        // Not playing, so only the derived URL is checked and no stream is opened.
        options.play = false;
        options.channel =
            channel(QStringLiteral("5"), QStringLiteral("Five"), QStringLiteral("http://127.0.0.1:1/m3u/5"));
        ChannelPlayer view(options, m_services);
        // An xtream catch-up URL goes to /streaming/timeshift.php on the loopback server, and it
        // must equal the repository's own URL exactly.
        QVERIFY(view.streamUrl().startsWith(m_server.url(QStringLiteral("/streaming/timeshift.php"))));
        QCOMPARE(view.streamUrl(),
                 m_services.playback->repository()->getProgramPlayUrl("5", *m_bloc->state().programs->at(1)));
        // An M3U channel's programme plays from the archive its playlist announces, and from
        // nowhere (not the live stream) when it announces none.
        AppValues::instance().isM3uPlaylist = true;
        // The same view gives an empty URL once M3U is on, because this channel announces no
        // archive.
        QCOMPARE(view.streamUrl(), QString());
        options.channel = withArchive(options.channel);
        ChannelPlayer archived(options, m_services);
        // The second programme starts at now - 3600, which is appended to the m3u URL as utc.
        QCOMPARE(archived.streamUrl(), QStringLiteral("http://127.0.0.1:1/m3u/5?utc=%1").arg(now - 3600));
    }

    void catchUpSkipStaysInsideTheGuide()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The first programme has an archive, the second has none and the third has one again;
        // playback starts on the first.
        m_bloc->updatePrograms({program("a", now - 10800, now - 7200, true),
                                program("b", now - 7200, now - 3600, false), program("c", now - 3600, now - 60, true)});
        m_bloc->selectProgram(0);
        QTRY_COMPARE(m_bloc->state().selectedProgramIndex, 0);
        auto player = newPlayer();
        ChannelPlayer::Options options;
        options.player = player.get();
        options.kind = ContentsType::program;
        options.channel = channel(QStringLiteral("5"));
        auto *view = new ChannelPlayer(options, m_services);
        QWidget *host = window(view);
        QVERIFY(host);
        PlayerControlBar *bar = view->controlBar();
        // A mouse move shows the controls, so that the glyph buttons are visible and can be
        // clicked.
        QTest::mouseMove(bar, QPoint(640, 300));
        QTRY_VERIFY(bar->controlsVisible());

        // Clicks the first visible button showing the glyph and reports whether one was found.
        auto click = [bar](PlayerGlyphButton::Glyph glyph) {
            for (PlayerGlyphButton *button : bar->findChildren<PlayerGlyphButton *>()) {
                if (button->glyph() == glyph && button->isVisible()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return true;
                }
            }
            return false;
        };
        const QString first = view->streamUrl();
        // Previous on the first programme leaves index 0.
        QVERIFY(click(PlayerGlyphButton::Glyph::Previous)); // before the first: nothing
        QTest::qWait(100);
        QCOMPARE(m_bloc->state().selectedProgramIndex, 0);
        // Next onto the programme without an archive shows the unavailable toast and keeps both
        // the index and the stream URL.
        QVERIFY(click(PlayerGlyphButton::Glyph::Next)); // onto a programme without archive
        QVERIFY(anyVisibleToast(host, QString::fromLatin1(ChannelPlayer::kUnavailableText)));
        QTest::qWait(100);
        QCOMPARE(m_bloc->state().selectedProgramIndex, 0);
        QCOMPARE(view->streamUrl(), first);

        m_bloc->selectProgram(1);
        QTRY_COMPARE(m_bloc->state().selectedProgramIndex, 1);
        // From the second programme, Next moves to the third, and the player's playlist then holds
        // its catch-up URL.
        QVERIFY(click(PlayerGlyphButton::Glyph::Next));
        QTRY_COMPARE(m_bloc->state().selectedProgramIndex, 2);
        const QString last =
            m_services.playback->repository()->getProgramPlayUrl("5", *m_bloc->state().programs->at(2));
        QTRY_COMPARE(player->state().playlist.value(0), last);
        // Next on the last programme leaves index 2.
        QVERIFY(click(PlayerGlyphButton::Glyph::Next)); // past the last: nothing
        QTest::qWait(100);
        QCOMPARE(m_bloc->state().selectedProgramIndex, 2);
        // The banner of a catch-up programme shows the selected entry.
        QVERIFY(bar->banner()->nowText().endsWith(QStringLiteral("Evening News")));
    }

    void reconnectLimitFollowsTheSetting()
    {
        AppValues::instance().isM3uPlaylist = true; // the channel's own URL: a 404
        const auto broken = [this](const QString &id) {
            return channel(id, QStringLiteral("Broken"), m_server.url(QStringLiteral("/gone/%1.ts").arg(id)));
        };
        // Set before: a channel player made afterwards gives up after that many reopens.
        m_settings->setReconnectLimit(2);
        auto first = newPlayer();
        ChannelPlayer::Options options;
        options.player = first.get();
        options.channel = broken(QStringLiteral("21"));
        auto *limited = new ChannelPlayer(options, m_services);
        QVERIFY(window(limited));
        // A player made after setting the limit takes 2 as its retry limit and fails after exactly
        // two reopens.
        QCOMPARE(limited->recovery()->config().retryLimit, 2);
        QTRY_COMPARE_WITH_TIMEOUT(limited->controlBar()->status(), PlayerStatus::error, 20000);
        QCOMPARE(limited->recovery()->state(), LiveRecovery::State::failed);
        QCOMPARE(limited->recovery()->totalReopens(), 2);
        // The first channel's window is dropped before the second player starts.
        m_window.reset();

        // Changed while a channel plays: "never give up" keeps it reopening, then a limit of 3
        // takes over the running recovery, which gives up after its third reopen in a row.
        m_settings->setReconnectLimit(0);
        auto second = newPlayer();
        options.player = second.get();
        options.channel = broken(QStringLiteral("22"));
        auto *running = new ChannelPlayer(options, m_services);
        QVERIFY(window(running));
        QCOMPARE(running->recovery()->config().retryLimit, 0);
        QTRY_VERIFY_WITH_TIMEOUT(running->recovery()->attempts() >= 3, 20000);
        QVERIFY(running->recovery()->state() != LiveRecovery::State::failed);
        // Changing the setting updates the running recovery's config at once, and it then fails
        // after its third reopen in a row.
        m_settings->setReconnectLimit(3);
        QCOMPARE(running->recovery()->config().retryLimit, 3);
        QTRY_COMPARE_WITH_TIMEOUT(running->recovery()->state(), LiveRecovery::State::failed, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(running->controlBar()->status(), PlayerStatus::error, 5000);

        // A host's own limit stays whatever the setting says.
        m_window.reset();
        auto third = newPlayer();
        options.player = third.get();
        // A limit given in the options overrides the setting; changing the setting to 10
        // afterwards leaves it at 1.
        options.reconnectLimit = 1;
        auto *fixed = new ChannelPlayer(options, m_services);
        QVERIFY(window(fixed));
        m_settings->setReconnectLimit(10);
        QCOMPARE(fixed->recovery()->config().retryLimit, 1);
    }

    void compactPreviewShowsLayersButNoControls()
    {
        AppValues::instance().isM3uPlaylist = true;
        auto player = newPlayer();
        ChannelPlayer::Options options;
        options.player = player.get();
        options.channel =
            channel(QStringLiteral("9"), QStringLiteral("Broken"), m_server.url(QStringLiteral("/gone/p.ts")));
        // With one allowed reopen, the player soon gives up and shows the no-signal layer.
        options.reconnectLimit = 1; // given up after one reopen: the no-signal layer
        auto *holder = new QWidget;
        auto *view = new ChannelPlayer(options, m_services, holder);
        // 500 px is under half of the 1280 px window, so the bar switches to compact.
        view->setGeometry(0, 0, 500, 300); // under half of the 1280 window
        QVERIFY(window(holder));
        PlayerControlBar *bar = view->controlBar();
        QTRY_VERIFY(bar->isCompact());
        QTest::mouseMove(bar, QPoint(200, 100));
        QTest::qWait(100);
        // In compact mode a mouse move either shows no controls or leaves their layer hidden.
        QVERIFY(!bar->controlsVisible() || !bar->controlsLayer()->isVisible());
        // Arrow keys belong to the lists around a preview.
        const double volume = player->state().volume;
        // Up must not change the volume here, because the preview leaves arrow keys to the lists
        // around it.
        QTest::keyClick(m_window.get(), Qt::Key_Up);
        QCOMPARE(player->state().volume, volume);
        QTRY_COMPARE_WITH_TIMEOUT(bar->status(), PlayerStatus::error, 20000);
        QVERIFY(bar->findChild<NosignalWidget *>()->isVisible());
        // The no-signal layer shows while the controls layer stays hidden.
        QVERIFY(!bar->controlsLayer()->isVisible());
    }

    void movieControlsKeysDrawerAndLeaving()
    {
        auto player = newPlayer();
        int backs = 0;
        PlayerControlBar::Options options;
        options.player = player.get();
        options.kind = ContentsType::movie;
        // A movie with id "m1" is recorded in the history writer as "movie m1".
        options.content.movie = std::make_shared<ContentModel>(ContentModel{.id = "m1", .title = "Big Film"});
        options.onBack = [&backs] { ++backs; };
        auto *view = new VideoView(player.get());
        auto *bar = new PlayerControlBar(options, m_services);
        view->setControls(bar);
        QWidget *host = window(view);
        QVERIFY(host);
        // The multi-track MKV is opened directly, without a ChannelPlayer in between.
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing && view->renderedFrames() > 2, 15000);
        QTRY_COMPARE(m_history->watchedCalls.last(), QStringLiteral("movie m1"));
        QCOMPARE(bar->title(), QStringLiteral("Big Film"));
        // The stored size of 480 gives a 480 x 270 picture, which is 16:9.
        QCOMPARE(bar->pictureSize(), QSize(480, 270));
        QCOMPARE(bar->pictureCorner(), Platform::Corner::TopLeft);

        // Shown by a move, hidden 7 s later although the mouse keeps moving.
        QTest::mouseMove(bar, QPoint(600, 300));
        QTRY_VERIFY(bar->controlsVisible());
        QVERIFY(bar->controlsLayer()->isVisible());
        QVERIFY(!bar->showsFullScreenBack());
        QTest::qWait(100);
        host->grab().save(shotPath(QStringLiteral("player-controls.png")));
        // Twelve moves 500 ms apart keep the mouse moving for 6 s, yet the controls still hide,
        // because moving does not extend their time.
        for (int i = 0; i < 12; ++i) {
            QTest::qWait(500);
            QTest::mouseMove(bar, QPoint(600 + (i % 2) * 20, 300));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!bar->controlsVisible(), 10000);

        // Volume keys stop at both ends.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(host, Qt::Key_Up);
        QTRY_COMPARE(player->state().volume, 200.0);
        // Twenty-five Down presses end at 0 and no lower.
        for (int i = 0; i < 25; ++i)
            QTest::keyClick(host, Qt::Key_Down);
        QTRY_COMPARE(player->state().volume, 0.0);
        // A click on the volume groove above the handle raises the volume with the handle.
        bar->showControls();
        QSlider *volume = nullptr;
        // The last vertical slider among the bar's children is taken as the volume slider.
        for (QSlider *slider : bar->findChildren<QSlider *>())
            volume = slider->orientation() == Qt::Vertical ? slider : volume;
        QVERIFY(volume);
        QTRY_VERIFY(volume->isVisible());
        // A click 5 px below the top of the groove, above the handle at 0, must raise the volume.
        QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(volume->width() / 2, 5));
        QTRY_VERIFY(volume->value() > 0);
        QTRY_COMPARE(player->state().volume, double(volume->value()));
        bar->hideControls();

        // Track dialog: the subtitle list, a choice and OK.
        QTRY_VERIFY_WITH_TIMEOUT(player->state().subtitleTracks.size() >= 4, 10000);
        bar->showSubtitleChooser();
        auto *chooser = host->findChild<SetSubtitleWidget *>();
        QVERIFY(chooser);
        QStringList labels;
        // Rows are read until row(i) returns null, and each label is computed from the same offer
        // that the dialog uses.
        for (int i = 0; chooser->row(i); ++i)
            labels.append(SetSubtitleWidget::trackLabel(
                TrackChooser::offerTracks(player->state().subtitleTracks, player->state().subtitleTrack).tracks.at(i)));
        QCOMPARE(labels, (QStringList{"Auto", "Off", "ENG", "FRA"}));
        QTest::qWait(200);
        host->grab().save(shotPath(QStringLiteral("track-dialog.png")));
        // Row 3 is FRA; OK then applies French and closes the dialog.
        QTest::mouseClick(chooser->row(3), Qt::LeftButton);
        QCOMPARE(chooser->markedIndex(), 3);
        QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
        QTRY_COMPARE(player->state().subtitleTrack.language, QStringLiteral("fra"));
        QTRY_VERIFY(!host->findChild<SetSubtitleWidget *>());

        // Drawer: the current speed changes nothing; another one applies; corner is stored.
        bar->openSettings();
        PlayerSettingsDrawer *drawer = bar->settingsDrawer();
        // The drawer slides in to the right edge: its x equals the bar width minus kWidth.
        QTRY_COMPARE(drawer->pos().x(), bar->width() - PlayerSettingsDrawer::kWidth);
        host->grab().save(shotPath(QStringLiteral("settings-drawer.png")));
        // Speed option 2 is x1.0, the current rate; choosing it closes the drawer and changes
        // nothing.
        QCOMPARE(drawer->option(PlayerSettingsDrawer::Section::Speed, 2)->label(), QStringLiteral("x1.0"));
        QTest::mouseClick(drawer->option(PlayerSettingsDrawer::Section::Speed, 2), Qt::LeftButton);
        QVERIFY(!bar->isDrawerOpen());
        QCOMPARE(player->state().rate, 1.0);
        bar->openSettings();
        QTest::mouseClick(drawer->option(PlayerSettingsDrawer::Section::Speed, 3), Qt::LeftButton);
        QTRY_COMPARE(player->state().rate, 2.0);
        bar->openSettings();
        // Corner option 1 is stored as "1" and moves the picture to the top right.
        QTest::mouseClick(drawer->option(PlayerSettingsDrawer::Section::Corner, 1), Qt::LeftButton);
        QCOMPARE(m_storage->getCoreData(QString(StorageKeys::pipPosition)), QStringLiteral("1"));
        QCOMPARE(bar->pictureCorner(), Platform::Corner::TopRight);
        bar->openSettings();
        // Aspect option 1 resizes the host to 1080 x 800.
        QTest::mouseClick(drawer->option(PlayerSettingsDrawer::Section::Aspect, 1), Qt::LeftButton);
        QTRY_COMPARE(host->size(), QSize(1080, 800));

        // Picture in picture and back.
        bar->setPictureMode(true);
        QTRY_COMPARE(host->size(), QSize(480, 270));
        QVERIFY(host->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(host->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTest::qWait(300);
        host->grab().save(shotPath(QStringLiteral("picture-in-picture.png")));
        // Escape opens no dialog while in picture mode.
        QTest::keyClick(host, Qt::Key_Escape); // ignored in picture mode
        QTest::qWait(100);
        QVERIFY(!host->findChild<DialogOverlay *>());
        // A click on the picture leaves picture mode and brings the host back to 1280 x 720
        // without the on-top flag.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(100, 100));
        QTRY_COMPARE(host->size(), QSize(1280, 720));
        QVERIFY(!host->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // Leaving a movie asks first; YES restores the rate and calls back once.
        bar->chooseAspect(1);
        QTRY_COMPARE(host->size(), QSize(1080, 800));
        // Escape on a movie asks first; the callback has not run yet.
        QTest::keyClick(host, Qt::Key_Escape);
        QTRY_VERIFY(host->findChild<DialogOverlay *>());
        QCOMPARE(backs, 0);
        // The YES button is found by its object name inside the dialog.
        auto *yes = host->findChild<DialogOverlay *>()->findChild<QWidget *>(QStringLiteral("yesButton"));
        QVERIFY(yes);
        QLabel *titleLabel = nullptr;
        for (QLabel *label : host->findChild<DialogOverlay *>()->findChildren<QLabel *>()) {
            if (label->text() == QStringLiteral("Stop Playback?"))
                titleLabel = label;
        }
        QVERIFY(titleLabel);
        QTest::mouseClick(yes, Qt::LeftButton);
        // One callback, the rate back at 1.0 and the host back at 1280 x 720.
        QTRY_COMPARE(backs, 1);
        QCOMPARE(player->state().rate, 1.0);
        QTRY_COMPARE(host->size(), QSize(1280, 720));
    }

    void bannerPicksTheEntryOnAir()
    {
        // Noon today on the banner's own clock: a programme on air started today, whatever the
        // hour the test runs at (the badge is for today's programmes only).
        const QDateTime noon(QDate::currentDate(), QTime(12, 0));
        // Noon on today's date keeps all three programmes inside today.
        const qint64 now = noon.toSecsSinceEpoch();
        const auto past = program("p", now - 7200, now - 3600, false, QStringLiteral("Past"));
        const auto onAir = program("o", now - 600, now + 600, false, QStringLiteral("On Air"));
        const auto later = program("l", now + 600, now + 1800, false, QStringLiteral("Later"));
        // The entry on air is the one whose span covers now (now ± 600), and the next entry is the
        // one after it.
        auto entries = ProgramBanner::liveEntries({past, onAir, later}, now);
        QCOMPARE(entries.now, onAir);
        QCOMPARE(entries.next, later);
        // With nothing on air, the first entry becomes now and there is no next.
        entries = ProgramBanner::liveEntries({later}, now); // nothing on air: the first, no next
        QCOMPARE(entries.now, later);
        QVERIFY(!entries.next);
        QVERIFY(!ProgramBanner::liveEntries({}, now).now);

        // Built without settings; the clock is pinned to noon so that the live badge is certain.
        ProgramBanner banner(ContentsType::channel, nullptr, nullptr);
        banner.setClock([noon] { return noon; });
        auto guided = channel(QStringLiteral("3"), QStringLiteral("Guide TV"));
        guided->programs = {onAir, later};
        banner.setChannel(guided);
        // The now text is a time, three spaces and the title.
        QVERIFY(banner.nowText().endsWith(QStringLiteral("   On Air")));
        QVERIFY(banner.nowIsLive());
        QVERIFY(!banner.nextIsLive());
        QVERIFY(banner.nextText().endsWith(QStringLiteral("Later")));
        // For a channel without a guide, the banner shows the title and empty now and next texts.
        banner.setChannel(channel(QStringLiteral("4"), QStringLiteral("No Guide")));
        QCOMPARE(banner.channelTitle(), QStringLiteral("No Guide"));
        QVERIFY(banner.nowText().isEmpty() && banner.nextText().isEmpty());
    }

    // The banner of a channel shown before its guide came in fills in when it does, and "now"
    // moves on with the clock; times are written like the guide rows, with "AM"/"PM".
    void bannerFollowsTheGuideAndTheClock()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Captured by reference, so changing clock moves the banner's time without setting a new
        // clock.
        qint64 clock = now;
        const auto first = program("a", now - 600, now + 600, false, QStringLiteral("First"));
        const auto second = program("b", now + 600, now + 1800, false, QStringLiteral("Second"));
        const auto third = program("c", now + 1800, now + 3000, false, QStringLiteral("Third"));
        ProgramBanner banner(ContentsType::channel, nullptr, m_settings);
        banner.setClock([&clock] { return QDateTime::fromSecsSinceEpoch(clock); });
        auto late = channel(QStringLiteral("5"), QStringLiteral("Late Guide"));
        banner.setChannel(late);
        QVERIFY(banner.nowText().isEmpty());
        // The guide is filled into the same channel object after setChannel, and the banner must
        // pick it up within 3 s.
        late->programs = {first, second, third};
        QTRY_VERIFY_WITH_TIMEOUT(banner.nowText().endsWith(QStringLiteral("First")), 3000);
        QVERIFY(banner.nextText().endsWith(QStringLiteral("Second")));
        // Two-digit hour and minute, AM or PM, then three spaces before the title.
        QVERIFY(banner.nowText().contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d (AM|PM)   "))));
        // 700 s passes the first programme's end at now + 600, so the second is on air and the
        // third is next.
        clock = now + 700;
        QTRY_VERIFY_WITH_TIMEOUT(banner.nowText().endsWith(QStringLiteral("Second")), 3000);
        QVERIFY(banner.nextText().endsWith(QStringLiteral("Third")));
        // The last two characters of a twelve-hour time are already uppercase.
        const QString pattern = Settings::clockPattern(Settings::TimeFormat::TwelveHour);
        QCOMPARE(ProgramBanner::clockText(now, pattern).right(2).toUpper(),
                 ProgramBanner::clockText(now, pattern).right(2));
    }

    // A new clock format reaches the banner, the live guide rows and the header clock where they
    // are, without building anything again.
    void clockFormatChangeRedrawsTimesInPlace()
    {
        const QDateTime afternoon(QDate::currentDate(), QTime(15, 30));
        // The time is 15:30 today, so the first programme runs from 15:00 to 16:00 and the next
        // from 16:00 to 17:00.
        const qint64 at = afternoon.toSecsSinceEpoch();
        const auto onAir = program("a", at - 1800, at + 1800, false, QStringLiteral("Matinee"));
        const auto next = program("b", at + 1800, at + 5400, false, QStringLiteral("Evening"));
        auto live = channel(QStringLiteral("6"), QStringLiteral("Clock"));
        live->programs = {onAir, next};
        // Twelve-hour format is set before any of the three widgets is built.
        m_settings->setTimeFormat(Settings::TimeFormat::TwelveHour);

        ProgramBanner banner(ContentsType::channel, nullptr, m_settings);
        banner.setClock([afternoon] { return afternoon; });
        banner.setChannel(live);
        ChannelPreviewPanel panel;
        panel.resize(600, 600);
        panel.setSettings(m_settings);
        panel.show(live.get(), live->programs);
        TimeCounter counter(m_settings);
        counter.setClock([afternoon] { return afternoon; });
        // The banner shows the start of the programme on air, while the counter shows the pinned
        // clock time of 03:30 PM.
        QCOMPARE(banner.nowText(), QStringLiteral("03:00 PM   Matinee"));
        QVERIFY2(panel.programRows().at(0)->text().startsWith(QStringLiteral("03:00 PM -")),
                 qPrintable(panel.programRows().at(0)->text()));
        QCOMPARE(counter.text(), QStringLiteral("03:30 PM"));

        // Switching the format updates the banner, the panel rows and the counter without
        // rebuilding any of them.
        m_settings->setTimeFormat(Settings::TimeFormat::TwentyFourHour);
        QCOMPARE(banner.nowText(), QStringLiteral("15:00 PM   Matinee"));
        QVERIFY(banner.nextText().startsWith(QStringLiteral("16:00 PM")));
        QVERIFY2(panel.programRows().at(0)->text().startsWith(QStringLiteral("15:00 PM -")),
                 qPrintable(panel.programRows().at(0)->text()));
        QCOMPARE(counter.text(), QStringLiteral("15:30 PM"));
        // Set back to twelve-hour, so that later tests see the same format as before.
        m_settings->setTimeFormat(Settings::TimeFormat::TwelveHour);
    }
};

// Creates the application object and runs each private slot in declaration order, with cleanup
// after each one.
QTEST_MAIN(ControlBarTest)
#include "ControlBarTest.moc"
