#include "LiveFixtures.h"
#include "core/AppValues.h"

#include "player/LiveRecovery.h"
#include "player/PlaybackService.h"
#include "player/PlayerRepository.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "support/MediaFixtures.h"
#include "support/TestEnv.h"
#include "views/base/ScreenStack.h"
#include "views/channels/ChannelsScreen.h"
#include "views/player/ChannelPlayer.h"
#include "views/player/PlayerControlBar.h"
#include "views/player/TimeShiftBar.h"
#include "views/shell/ContentsScreen.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The contents screen with its real video area: the preview and full screen are channel players
// on the screen's one player, streaming from a server on 127.0.0.1.
class LivePlayerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveWorld> m_world;
    std::unique_ptr<LoopbackServer> m_streams;
    // Whether the channels are sent at a broadcast's pace (else each file at once).
    std::shared_ptr<std::atomic_bool> m_pacedStreams = std::make_shared<std::atomic_bool>(false);
    std::unique_ptr<ScreenStack> m_stack;

    ChannelPlayer *shownPlayer(ContentsScreen *screen) const
    {
        return qobject_cast<ChannelPlayer *>(screen->channelsScreen()->videoSlot());
    }

    static QWidget *focused(QWidget *fallback)
    {
        return QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    }

    // The live contents screen on the loaded catalogue, with a silent player, shown at 1280x720.
    ContentsScreen *showLiveScreen(const TimeShiftConfig &timeShift = {false, 0, 0, {}})
    {
        auto util = std::make_shared<UtilRepository>(m_world->storage);
        ContentsScreen::Services services;
        services.content = m_world->bloc;
        services.settings = m_world->settings;
        services.history = m_world->history;
        services.values = &AppValues::instance();
        VideoPlayer::Config config;
        config.audioOutput = QStringLiteral("null");
        services.playback = std::make_shared<PlaybackService>(
            std::make_shared<PlayerRepository>(util, m_world->settings, &AppValues::instance()), config);
        services.playback->setTimeShift(timeShift);
        auto *screen = new ContentsScreen(ContentsType::channel, services);
        m_stack->resize(1280, 720);
        m_stack->push(screen);
        m_stack->show();
        return screen;
    }

private slots:
    void init()
    {
        m_pacedStreams->store(false);
        m_world = std::make_unique<LiveWorld>();
        auto &lists = m_world->source->lists;
        lists.channelCategories = {
            category(QStringLiteral("recent"), QString()), category(QStringLiteral("all"), QString()),
            category(QStringLiteral("favorites"), QString()), category(QStringLiteral("100"), QStringLiteral("News"))};
        for (int i = 1; i <= 3; ++i)
            lists.channels.append(channel(QString::number(i), QStringLiteral("News %1").arg(i), QStringLiteral("100")));

        // Every channel streams the same generated clip.
        const QString media = MediaFixtures::mpegTs();
        QVERIFY(!media.isEmpty());
        QFile file(media);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::string bytes = file.readAll().toStdString();
        m_streams = std::make_unique<LoopbackServer>();
        // Channels numbered from 90 are gone from the server.
        m_streams->server().Get(R"(^/live/u/p/([0-9]+)\.ts$)", [bytes,
                                                                paced = m_pacedStreams](const httplib::Request &request,
                                                                                        httplib::Response &response) {
            if (request.matches[1].str().size() == 2 && request.matches[1].str()[0] == '9') {
                response.status = 404;
                return;
            }
            if (!*paced) {
                response.set_content(bytes, "video/mp2t");
                return;
            }
            // As a broadcast: one second at once, then the stream's own pace,
            // so that the end of what the player holds is the live edge.
            const double perSecond = bytes.size() / 60.0;
            const auto begun = std::chrono::steady_clock::now();
            auto sent = std::make_shared<size_t>(0);
            response.set_chunked_content_provider("video/mp2t", [bytes, perSecond, begun,
                                                                 sent](size_t, httplib::DataSink &sink) {
                const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
                if (*sent >= (elapsed + 1.0) * perSecond) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    return sink.is_writable();
                }
                const size_t offset = *sent % bytes.size();
                const size_t n = std::min<size_t>(188 * 64, bytes.size() - offset);
                if (!sink.write(bytes.data() + offset, n))
                    return false;
                *sent += n;
                return true;
            });
        });
        m_streams->start();
        AppValues &values = AppValues::instance();
        values.xtreamServer = m_streams->url();
        values.xtreamUsername = QStringLiteral("u");
        values.xtreamPassword = QStringLiteral("p");
        m_stack = std::make_unique<ScreenStack>();
    }
    void cleanup()
    {
        m_stack.reset();
        m_streams.reset();
        m_world.reset();
    }

    void previewFullScreenAndBackShareOneStream()
    {
        m_world->load();
        ContentsScreen *screen = showLiveScreen();
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        // No window manager runs on the test display: the window takes the keyboard itself.
        m_stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_stack.get()));
        VideoPlayer *player = screen->videoPlayer();

        // The preview plays the first channel of "all" without controls, and draws it.
        QTRY_VERIFY(shownPlayer(screen));
        QPointer<ChannelPlayer> preview = shownPlayer(screen);
        QCOMPARE(preview->player(), player);
        QCOMPARE(preview->channel()->id, QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 15000);
        QCOMPARE(player->state().playlist.value(0), m_streams->url(QStringLiteral("/live/u/p/1.ts")));
        QTRY_VERIFY_WITH_TIMEOUT(preview->videoView()->renderedFrames() > 2, 15000);
        QVERIFY(preview->controlBar()->isCompact());
        QVERIFY(!preview->controlBar()->controlsLayer()->isVisible());
        // Opening the preview records the channel as recently viewed.
        QTRY_VERIFY(m_world->storage->getWatchedContents(QStringLiteral("channel")).contains(QStringLiteral("1")));

        // A click on the preview: full screen, the same player view moved over the whole window
        // with its controls, drawing on; the stream already playing is neither stopped nor
        // opened again (an opening stops playback and starts buffering), and its clock goes on.
        QTest::qWait(300);
        QSignalSpy stops(player, &VideoPlayer::playingChanged);
        QSignalSpy opens(player, &VideoPlayer::bufferingChanged);
        QTest::mouseClick(preview, Qt::LeftButton);
        QTRY_VERIFY(screen->channelsScreen()->isPlayerFullScreen());
        QVERIFY(screen->isAppBarHidden());
        QPointer<ChannelPlayer> full = shownPlayer(screen);
        QCOMPARE(full.data(), preview.data());
        const int framesBefore = full->videoView()->renderedFrames();
        const double positionBefore = player->state().position;
        QCOMPARE(full->player(), player);
        QTRY_VERIFY(!full->controlBar()->isCompact());
        full->controlBar()->showControls();
        QTRY_VERIFY(full->controlBar()->controlsLayer()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(full->videoView()->renderedFrames() > framesBefore + 5, 15000);
        QTest::qWait(500);
        QVERIFY(player->state().playing);
        QVERIFY(player->state().position >= positionBefore);
        QVERIFY(!stops.contains(QVariantList{false}));
        QVERIFY(!opens.contains(QVariantList{true}));

        // The bar's back leaves full screen once; the same view is the preview again.
        full->controlBar()->goBack();
        QTRY_VERIFY(!screen->channelsScreen()->isPlayerFullScreen());
        QVERIFY(!screen->isAppBarHidden());
        QCOMPARE(shownPlayer(screen), full.data());
        QCOMPARE(shownPlayer(screen)->channel()->id, QStringLiteral("1"));
        QTRY_VERIFY(shownPlayer(screen)->controlBar()->isCompact());

        // Right moves from the categories to the previewed channel, Enter on it plays it full
        // screen; Down then zaps to the next channel, whose stream the full-screen view opens.
        QTRY_VERIFY(screen->channelsScreen()->categoryView()->hasFocus());
        QTest::keyClick(focused(screen), Qt::Key_Right);
        QTRY_VERIFY(screen->channelsScreen()->channelView()->hasFocus());
        QVERIFY(!screen->channelsScreen()->isPlayerFullScreen());
        // The app bar's focused entry (set by hovering, here Movies) does not take this Enter.
        screen->moveFocus(2);
        QTest::keyClick(screen->channelsScreen()->channelView(), Qt::Key_Return);
        QCOMPARE(screen->contentType(), ContentsType::channel);
        QVERIFY(screen->channelsScreen()->isPlayerFullScreen());
        full = shownPlayer(screen);
        QVERIFY(full);
        QTest::keyClick(focused(screen), Qt::Key_Down);
        QTRY_VERIFY(full && full->channel()->id == QStringLiteral("2"));
        QTRY_COMPARE(player->state().playlist.value(0), m_streams->url(QStringLiteral("/live/u/p/2.ts")));
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(full->videoView()->renderedFrames() > 2, 15000);

        // Escape returns to the preview of that channel, still playing.
        QTest::keyClick(focused(screen), Qt::Key_Escape);
        QVERIFY(!screen->channelsScreen()->isPlayerFullScreen());
        QTRY_VERIFY(shownPlayer(screen) && shownPlayer(screen)->controlBar()->isCompact());
        QCOMPARE(shownPlayer(screen)->channel()->id, QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 10000);

        // Closing the screen takes the views and then the player with it.
        QPointer<VideoPlayer> watch(player);
        m_stack->remove(screen);
        QTRY_VERIFY(!watch);
    }

    // On the channel's page the time-shift row shows the buffered window; Space pauses, Left
    // steps back inside the buffer (the row then says how far behind live), End returns to live.
    void timeShiftRowOnTheChannelPage()
    {
        QTemporaryDir dir;
        m_pacedStreams->store(true);
        m_world->load();
        ContentsScreen *screen =
            showLiveScreen(TimeShiftConfig{true, 1800, qint64(1) << 30, dir.filePath(QStringLiteral("timeshift"))});
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        m_stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_stack.get()));
        VideoPlayer *player = screen->videoPlayer();
        QTRY_VERIFY(shownPlayer(screen));
        QTest::mouseClick(shownPlayer(screen), Qt::LeftButton);
        QTRY_VERIFY(screen->channelsScreen()->isPlayerFullScreen());
        ChannelPlayer *full = shownPlayer(screen);
        QVERIFY(full->hasTimeShift());
        TimeShiftBar *row = full->controlBar()->timeShiftBar();
        QVERIFY(row);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing && player->state().position > 3, 20000);
        QVERIFY(!QDir(dir.filePath(QStringLiteral("timeshift"))).isEmpty());

        QTest::keyClick(focused(screen), Qt::Key_Space);
        QTRY_VERIFY(!player->state().playing);
        const double pausedAt = player->state().position;
        QTest::keyClick(focused(screen), Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position < pausedAt - 2, 10000);
        QTRY_VERIFY(!row->isAtLive());
        // Some seconds behind live, as "-00:ss".
        QVERIFY2(QRegularExpression(QStringLiteral("^-00:\\d\\d$")).match(row->behindText()).hasMatch(),
                 qPrintable(row->behindText()));
        QTRY_VERIFY(row->liveButton()->isEnabled());
        full->controlBar()->showControls();
        QTRY_VERIFY(row->isVisible());
        const QString folder = TestEnv::binDir() + QStringLiteral("/screenshots/livetv");
        QDir().mkpath(folder);
        m_stack->grab().save(folder + QStringLiteral("/live-time-shift.png"));

        QTest::keyClick(focused(screen), Qt::Key_End);
        QTest::keyClick(focused(screen), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position > pausedAt - 1, 10000);
        QVERIFY(player->state().bufferEnd - player->state().position < 3);
    }

    // A channel whose server is gone is opened again and again with "Reconnecting (n)" over it;
    // the playlist's other entry of the same name is offered after the first failed round, and
    // the offer plays it.
    void aFailingChannelReconnectsAndOffersItsOtherSource()
    {
        auto &channels = m_world->source->lists.channels;
        channels.prepend(channel(QStringLiteral("90"), QStringLiteral("Sport"), QStringLiteral("100")));
        channels.append(channel(QStringLiteral("7"), QStringLiteral(" sport"), QStringLiteral("100")));
        m_world->load();
        ContentsScreen *screen = showLiveScreen();
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        VideoPlayer *player = screen->videoPlayer();

        QTRY_VERIFY(shownPlayer(screen));
        QPointer<ChannelPlayer> view = shownPlayer(screen);
        QCOMPARE(view->channel()->id, QStringLiteral("90"));
        QVERIFY(view->recovery());
        QTRY_COMPARE_WITH_TIMEOUT(view->controlBar()->reconnectText(), QStringLiteral("Reconnecting (1)"), 15000);
        QVERIFY(view->controlBar()->status() != PlayerStatus::error);
        QTRY_COMPARE_WITH_TIMEOUT(view->controlBar()->reconnectText(), QStringLiteral("Reconnecting (2)"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(view->controlBar()->isOtherSourceOffered(), 30000);
        QCOMPARE(view->recovery()->attempts(), LiveRecovery::kRoundAttempts);

        // At full size the offer is a button over the picture.
        QTest::mouseClick(view, Qt::LeftButton);
        QTRY_VERIFY(screen->channelsScreen()->isPlayerFullScreen());
        QPushButton *offer = nullptr;
        for (QPushButton *button : view->controlBar()->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Try the other source"))
                offer = button;
        QVERIFY(offer);
        QTRY_VERIFY(offer->isVisible());
        const QString folder = TestEnv::binDir() + QStringLiteral("/screenshots/livetv");
        QDir().mkpath(folder);
        m_stack->grab().save(folder + QStringLiteral("/live-reconnecting-other-source.png"));
        QTest::mouseClick(offer, Qt::LeftButton);
        QTRY_COMPARE(player->state().playlist.value(0), m_streams->url(QStringLiteral("/live/u/p/7.ts")));
        QCOMPARE(view->channel()->id, QStringLiteral("90")); // the channel stays selected
        QCOMPARE(view->source()->id, QStringLiteral("7"));
        QTRY_COMPARE_WITH_TIMEOUT(view->recovery()->state(), LiveRecovery::State::playing, 40000);
        QVERIFY(!view->controlBar()->isOtherSourceOffered());
        QCOMPARE(view->controlBar()->reconnectText(), QString());
        QCOMPARE(view->controlBar()->status(), PlayerStatus::playing);
    }
};

QTEST_MAIN(LivePlayerTest)
#include "LivePlayerTest.moc"
