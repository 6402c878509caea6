#include "../livetv/LiveFixtures.h"

#include "core/AppValues.h"
#include "player/PlaybackService.h"
#include "player/PlayerRepository.h"
#include "player/VideoPlayer.h"
#include "support/CountingStreamServer.h"
#include "support/MediaFixtures.h"
#include "views/base/ScreenStack.h"
#include "views/channels/ChannelsScreen.h"
#include "views/guide/GuideCanvas.h"
#include "views/guide/GuideScreen.h"
#include "views/player/ChannelPlayer.h"
#include "views/player/PlayerControlBar.h"
#include "views/shell/GuideMaker.h"
#include "views/widgets/ChannelNumberOverlay.h"

#include <QFile>
#include <QHostAddress>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

// The live channels with their real player streaming from a host on 127.0.0.1 that watches its
// connections: channel numbers typed (the wait run out by the test), Backspace back to the
// channel before, the guide grid's Enter; and through all of it the host never has two streams
// of the account open at once.
class GuideZapTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveWorld> m_world;
    std::unique_ptr<CountingStreamServer> m_streams;
    std::unique_ptr<ScreenStack> m_stack;
    std::shared_ptr<PlaybackService> m_playback;
    int m_waits = -1; // the number entry's wait: the ms asked for, -1 while stopped
    VideoPlayer *m_player = nullptr;

    ChannelsScreen *showChannels()
    {
        auto util = std::make_shared<UtilRepository>(m_world->storage);
        VideoPlayer::Config config;
        config.audioOutput = QStringLiteral("null");
        m_playback = std::make_shared<PlaybackService>(
            std::make_shared<PlayerRepository>(util, m_world->settings, &AppValues::instance()), config);
        PlayerServices players;
        players.playback = m_playback;
        players.settings = m_world->settings;
        players.values = &AppValues::instance();
        players.contentBloc = m_world->bloc;
        ChannelsScreen::Services services;
        services.content = m_world->bloc;
        services.settings = m_world->settings;
        services.history = m_world->history;
        services.pinGuard = m_world->pinGuard;
        services.makeVideo = ChannelPlayer::liveFactory(players);
        services.numberTimer = {[this](int ms) { m_waits = ms; }, [this] { m_waits = -1; }};
        services.makeGuide = guideMaker(services);
        ChannelsScreen::Inputs inputs;
        m_player = m_playback->makePlayer();
        inputs.player = m_player;
        auto *screen = new ChannelsScreen(std::move(services), std::move(inputs));
        m_stack->resize(1280, 720);
        m_stack->push(screen);
        m_stack->show();
        return screen;
    }

    QString streamOf(int channel) const { return m_streams->url(QStringLiteral("/live/u/p/%1.ts").arg(channel)); }

    static void press(int key)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target, Qt::Key(key));
    }

    // The player plays the channel, and its stream is the last one the host was asked for.
    bool plays(ChannelsScreen *screen, int channel)
    {
        const QString url = streamOf(channel);
        const QString path = QStringLiteral("/live/u/p/%1.ts").arg(channel);
        return QTest::qWaitFor(
            [&] {
                auto *view = qobject_cast<ChannelPlayer *>(screen->videoSlot());
                return view && view->channel() && view->channel()->id == QString::number(channel) &&
                       m_player->state().playlist.value(0) == url && m_player->state().playing &&
                       m_streams->paths().value(m_streams->paths().size() - 1) == path;
            },
            20000);
    }

private slots:
    void init()
    {
        m_world = std::make_unique<LiveWorld>();
        auto &lists = m_world->source->lists;
        lists.channelCategories = {
            category(QStringLiteral("recent"), QString()), category(QStringLiteral("all"), QString()),
            category(QStringLiteral("favorites"), QString()), category(QStringLiteral("100"), QStringLiteral("News")),
            category(QStringLiteral("200"), QStringLiteral("Sport"))};
        // News 1 to 12 numbered as their ids; one sport channel, number 30.
        for (int i = 1; i <= 12; ++i) {
            lists.channels.append(channel(QString::number(i), QStringLiteral("News %1").arg(i), QStringLiteral("100")));
            lists.channels.last()->number = i;
        }
        lists.channels.append(channel(QStringLiteral("30"), QStringLiteral("Sport 30"), QStringLiteral("200")));
        lists.channels.last()->number = 30;

        QFile media(MediaFixtures::mpegTs());
        QVERIFY(media.open(QIODevice::ReadOnly));
        m_streams = std::make_unique<CountingStreamServer>(media.readAll().toStdString());
        QVERIFY(m_streams->isListening());
        AppValues &values = AppValues::instance();
        values.xtreamServer = m_streams->url();
        values.xtreamUsername = QStringLiteral("u");
        values.xtreamPassword = QStringLiteral("p");
        m_stack = std::make_unique<ScreenStack>();
        m_waits = -1;
    }
    void cleanup()
    {
        m_stack.reset();
        if (m_player) {
            m_player->dispose();
            delete m_player;
            m_player = nullptr;
        }
        m_playback.reset();
        m_streams.reset();
        m_world.reset();
    }

    // The host sees an overlap when there is one: two clients at once count two.
    void hostCountsOverlappingStreams()
    {
        QTcpSocket first;
        QTcpSocket second;
        const quint16 port = QUrl(m_streams->url()).port();
        for (QTcpSocket *socket : {&first, &second}) {
            socket->connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(socket->waitForConnected(5000));
            socket->write("GET /live/u/p/1.ts HTTP/1.1\r\nHost: x\r\n\r\n");
            QVERIFY(socket->waitForBytesWritten(5000));
        }
        QTRY_COMPARE(m_streams->paths().size(), 2);
        QCOMPARE(m_streams->mostOpenAtOnce(), 2);
        first.close();
        QTRY_COMPARE(m_streams->openNow(), 1);
    }

    void numbersAndThePreviousChannelOneStreamAtATime()
    {
        m_world->load();
        m_world->bloc->selectChannel(true, 3); // "News"
        ChannelsScreen *screen = showChannels();
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        m_stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_stack.get()));
        QTRY_COMPARE(screen->selectedCategory()->id, QStringLiteral("100"));
        QVERIFY(plays(screen, 1));

        // Full screen, then "3": the digits show at once; 3 could still become 30, so it waits.
        // (Choosing the previewed channel a second time plays it at full size.)
        screen->selectChannel(0);
        QTest::qWait(100);
        if (!screen->isPlayerFullScreen())
            screen->selectChannel(0);
        QTRY_VERIFY(screen->isPlayerFullScreen());
        ChannelNumberOverlay *overlay = screen->numberOverlay();
        press(Qt::Key_3);
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->text(), QStringLiteral("3----"));
        QCOMPARE(m_waits, ChannelNumberEntry::kWaitMs);
        QVERIFY(plays(screen, 1));
        overlay->entry()->timeout(); // the two seconds are up
        QVERIFY(plays(screen, 3));
        QVERIFY(screen->isPlayerFullScreen());
        QVERIFY(!overlay->isVisible());

        // "1" "1": no longer number starts with 11, so it is taken at once.
        press(Qt::Key_1);
        press(Qt::Key_1);
        QCOMPARE(m_waits, -1);
        QVERIFY(plays(screen, 11));

        // Backspace: the channel before, and again the one before that.
        press(Qt::Key_Backspace);
        QVERIFY(plays(screen, 3));
        press(Qt::Key_Backspace);
        QVERIFY(plays(screen, 11));
        // The control bar's button does the same.
        auto *view = qobject_cast<ChannelPlayer *>(screen->videoSlot());
        auto *button = view->controlBar()->findChild<QPushButton *>(QStringLiteral("previousChannelButton"));
        QVERIFY(button);
        button->click();
        QVERIFY(plays(screen, 3));

        // A number no channel has: said on screen, and the channel plays on.
        press(Qt::Key_1);
        press(Qt::Key_3);
        QCOMPARE(overlay->text(), ChannelNumberOverlay::unknownText(13));
        QVERIFY(overlay->isVisible());
        QTest::qWait(500);
        QVERIFY(plays(screen, 3));

        // Escape drops the digits typed and leaves nothing else (full screen stays).
        press(Qt::Key_1);
        QVERIFY(overlay->entry()->isActive());
        overlay->handleKey(Qt::Key_Escape);
        QVERIFY(!overlay->entry()->isActive());
        QVERIFY(screen->isPlayerFullScreen());

        // 30 is in another category: the "all" list takes over and plays it; Enter takes "30".
        press(Qt::Key_3);
        press(Qt::Key_0);
        QVERIFY(plays(screen, 30));
        QTRY_COMPARE(screen->selectedCategory()->id, QStringLiteral("all"));
        press(Qt::Key_Backspace);
        QVERIFY(plays(screen, 3));

        // Every zap closed the stream before the next one opened.
        QTest::qWait(300);
        const QStringList asked = m_streams->paths();
        QVERIFY2(m_streams->mostOpenAtOnce() == 1, qPrintable(asked.join(' ')));
        for (const int channel : {1, 3, 11, 30})
            QVERIFY2(asked.contains(QStringLiteral("/live/u/p/%1.ts").arg(channel)), qPrintable(asked.join(' ')));
        QCOMPARE(m_streams->openNow(), 1);
    }

    // Live -> the grid (G) -> a later programme of another channel -> Enter plays that channel.
    void guideGridEnterPlaysTheChannel()
    {
        m_world->load();
        ChannelsScreen *screen = showChannels();
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        m_stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_stack.get()));
        QVERIFY(plays(screen, 1));
        QTest::qWait(200);
        press(Qt::Key_G);
        auto *guide = qobject_cast<GuideScreen *>(m_stack->top());
        QVERIFY(guide);
        QCOMPARE(guide->channels().size(), 13);
        QCOMPARE(guide->focusedChannel()->id, QStringLiteral("1"));
        QTRY_VERIFY(guide->hasFocus());
        // The programmes come for the rows on screen (and a page around), not for every channel.
        QTRY_VERIFY(!guide->focusedTitle().isEmpty());
        QCOMPARE(guide->focusedTitle(), QStringLiteral("Show 1"));

        press(Qt::Key_Down);
        press(Qt::Key_Down);
        // Right steps along the row's programmes once they are in (on a busy machine they may come
        // after the keys).
        QCOMPARE(guide->focusedChannel()->id, QStringLiteral("3"));
        QTRY_VERIFY(!guide->focusedTitle().isEmpty());
        press(Qt::Key_Right);
        QCOMPARE(guide->focusedChannel()->id, QStringLiteral("3"));
        QTRY_COMPARE(guide->focusedTitle(), QStringLiteral("Show 2"));
        QVERIFY(guide->grid().focused().start > guide->grid().now());
        press(Qt::Key_Return);
        QTRY_VERIFY(m_stack->top() == screen);
        QTRY_VERIFY(screen->isPlayerFullScreen());
        QVERIFY(plays(screen, 3));
        // The keys reach the channel at full size: Backspace returns to the one previewed before.
        QTest::qWait(200);
        press(Qt::Key_Backspace);
        QVERIFY(plays(screen, 1));
        QCOMPARE(m_streams->mostOpenAtOnce(), 1);
    }
};

QTEST_MAIN(GuideZapTest)
#include "GuideZapTest.moc"
