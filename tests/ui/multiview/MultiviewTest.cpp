#include "DemoServer.h"
#include "core/AppValues.h"
#include "models/ChannelModel.h"
#include "player/LiveRecovery.h"
#include "player/PlaybackService.h"
#include "player/PlaybackSession.h"
#include "player/PlayerRepository.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "repositories/xtream/XtreamAccount.h"
#include "views/base/ScreenStack.h"
#include "views/multiview/MultiviewScreen.h"
#include "views/multiview/MultiviewSet.h"
#include "views/multiview/MultiviewTile.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

// The multiview page with real libmpv players (silent audio output, real decoding and pictures)
// on the demo provider's live channels, served from this process on 127.0.0.1.
class MultiviewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<DemoServer> m_demo;
    std::shared_ptr<PlaybackService> m_playback;
    std::unique_ptr<ScreenStack> m_stack;
    PlaybackService::ConnectionLimit m_limit;

    std::shared_ptr<ChannelModel> channel(int id, const QString &password = QStringLiteral("demo")) const
    {
        const QString url = QStringLiteral("%1/live/demo/%2/%3.ts").arg(m_demo->baseUrl(), password).arg(id);
        return std::make_shared<ChannelModel>(
            ChannelModel{.id = QString::number(id), .title = QStringLiteral("Channel %1").arg(id), .m3uUrl = url});
    }

    MultiviewScreen *showPage(const std::shared_ptr<MultiviewSet> &set)
    {
        MultiviewScreen::Services services;
        services.playback = m_playback;
        services.set = set;
        auto *page = new MultiviewScreen(services);
        m_stack->push(page);
        m_stack->show();
        return page;
    }

    static bool hasAudio(const MultiviewTile *tile)
    {
        const MediaTrack &track = tile->player()->state().audioTrack;
        return !track.isSpecial() && !track.id.isEmpty();
    }

    static int tilesWithAudio(const MultiviewScreen *page)
    {
        int count = 0;
        for (const MultiviewTile *tile : page->tiles())
            count += hasAudio(tile) ? 1 : 0;
        return count;
    }

    static bool allPlaying(const MultiviewScreen *page)
    {
        for (const MultiviewTile *tile : page->tiles())
            if (tile->recovery()->state() != LiveRecovery::State::playing || tile->videoView()->renderedFrames() < 5)
                return false;
        return true;
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(m_dir.isValid());
        DemoOptions options = DemoOptions::inFolder(m_dir.path());
        m_demo = std::make_unique<DemoServer>(options);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
        // The channels play their own addresses (as an M3U playlist's do).
        AppValues::instance().isM3uPlaylist = true;
        VideoPlayer::Config config;
        config.audioOutput = QStringLiteral("null");
        m_playback = std::make_shared<PlaybackService>(
            std::make_shared<PlayerRepository>(nullptr, nullptr, &AppValues::instance()), config);
        m_playback->setConnectionLimitSource([this] { return m_limit; });
    }

    void init()
    {
        m_limit = {};
        m_stack = std::make_unique<ScreenStack>();
        m_stack->resize(1280, 720);
    }

    void cleanup()
    {
        m_stack.reset();
        QTRY_COMPARE_WITH_TIMEOUT(m_playback->openStreamCount(), 0, 5000);
    }

    void fourChannelsInTwoByTwoWithOneSound()
    {
        auto set = std::make_shared<MultiviewSet>();
        for (int id : {101, 102, 103})
            set->add(channel(id));
        set->setFocus(0);
        MultiviewScreen *page = showPage(set);
        QVERIFY(page->addChannel(channel(104)));
        QCOMPARE(page->tiles().size(), 4);
        QCOMPARE(page->focusIndex(), 3);
        // The first request for a channel encodes its clip: up to a few seconds each.
        QTRY_VERIFY_WITH_TIMEOUT(allPlaying(page), 120000);
        QTRY_COMPARE_WITH_TIMEOUT(tilesWithAudio(page), 1, 10000);
        QVERIFY(hasAudio(page->tiles()[3]));
        QCOMPARE(m_playback->openStreamCount(), 4);
        // 2x2: four equal quarters.
        const QRect first = page->tiles()[0]->geometry();
        const QRect last = page->tiles()[3]->geometry();
        QCOMPARE(first.size(), last.size());
        QVERIFY(last.left() > first.right() && last.top() > first.bottom());
        // The tiles beside the focus read ahead 16 MiB at most and keep nothing behind; the
        // focused one keeps the player's defaults.
        QCOMPARE(page->tiles()[0]->player()->propertyText(QStringLiteral("demuxer-max-bytes")),
                 QStringLiteral("16777216"));
        QCOMPARE(page->tiles()[0]->player()->propertyText(QStringLiteral("demuxer-max-back-bytes")),
                 QStringLiteral("0"));
        QVERIFY(page->tiles()[3]->player()->propertyText(QStringLiteral("demuxer-max-bytes")) != "16777216");

        // Up from the bottom right goes to the top right: the sound moves with the focus.
        QTest::keyClick(page, Qt::Key_Up);
        QCOMPARE(page->focusIndex(), 1);
        QVERIFY(page->tiles()[1]->isFocused() && !page->tiles()[3]->isFocused());
        QTRY_VERIFY_WITH_TIMEOUT(hasAudio(page->tiles()[1]) && !hasAudio(page->tiles()[3]), 5000);
        QCOMPARE(tilesWithAudio(page), 1);
        // Every tile goes on playing.
        const int frames = page->tiles()[3]->videoView()->renderedFrames();
        QTRY_VERIFY_WITH_TIMEOUT(page->tiles()[3]->videoView()->renderedFrames() > frames + 10, 10000);
    }

    void swapAndRemove()
    {
        auto set = std::make_shared<MultiviewSet>();
        for (int id : {105, 106, 107, 108})
            set->add(channel(id));
        set->setFocus(0);
        MultiviewScreen *page = showPage(set);
        QTRY_VERIFY_WITH_TIMEOUT(allPlaying(page), 120000);
        // To the bottom right, then Enter: it changes places with the first tile, players and all.
        QTest::keyClick(page, Qt::Key_Right);
        QTest::keyClick(page, Qt::Key_Down);
        QCOMPARE(page->focusIndex(), 3);
        VideoPlayer *moved = page->tiles()[3]->player();
        VideoPlayer *first = page->tiles()[0]->player();
        const QRect firstPlace = page->tiles()[0]->geometry();
        QTest::keyClick(page, Qt::Key_Return);
        QCOMPARE(page->focusIndex(), 0);
        QCOMPARE(set->channels()[0]->id, QStringLiteral("108"));
        QCOMPARE(set->channels()[3]->id, QStringLiteral("105"));
        QCOMPARE(page->tiles()[0]->player(), moved);
        QCOMPARE(page->tiles()[3]->player(), first);
        QCOMPARE(page->tiles()[0]->geometry(), firstPlace);
        QTRY_VERIFY_WITH_TIMEOUT(hasAudio(page->tiles()[0]) && tilesWithAudio(page) == 1, 5000);

        // Delete takes the focused tile away: three left, one big and two beside it.
        QPointer<VideoPlayer> removed(page->tiles()[0]->player());
        QTest::keyClick(page, Qt::Key_Delete);
        QVERIFY(!removed);
        QCOMPARE(page->tiles().size(), 3);
        QCOMPARE(set->count(), 3);
        QCOMPARE(set->indexOf(channel(108)), -1);
        const QRect big = page->tiles()[0]->geometry();
        const QRect side = page->tiles()[1]->geometry();
        QVERIFY(big.width() > side.width() && big.height() > side.height());
        QTRY_COMPARE_WITH_TIMEOUT(m_playback->openStreamCount(), 3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(tilesWithAudio(page) == 1 && hasAudio(page->focusedTile()), 5000);
        QVERIFY(allPlaying(page));

        // Escape leaves the page; the set stays for the next visit, the streams do not.
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_COMPARE(m_stack->depth(), 0);
        QCOMPARE(set->count(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(m_playback->openStreamCount(), 0, 5000);
    }

    void fourthTileRefusedAtTheAccountsLimit()
    {
        // The demo's three-stream account says so when it logs in (the streams of the tests
        // before are gone from the server first: it counts them as active while they last).
        QTRY_COMPARE_WITH_TIMEOUT(m_demo->activeLiveStreams(), 0, 10000);
        QNetworkAccessManager network;
        const QString api = m_demo->baseUrl() + QStringLiteral("/player_api.php?username=trio&password=trio");
        const XtreamAccount::LoginResult login = QCoro::waitFor(XtreamAccount::login(network, api));
        QVERIFY(login.ok);
        QCOMPARE(login.maxConnections, 3);
        QCOMPARE(login.activeConnections, 0);
        m_limit.max = login.maxConnections;

        // A preview elsewhere counts: with it open, only two tiles fit.
        auto preview = std::unique_ptr<VideoPlayer>(m_playback->makePlayer());
        m_playback->open(*preview, channel(109)->m3uUrl.toString(), ContentsType::channel);
        auto set = std::make_shared<MultiviewSet>();
        MultiviewScreen *page = showPage(set);
        QVERIFY(page->addChannel(channel(110)));
        QVERIFY(page->addChannel(channel(111)));
        QVERIFY(!page->addChannel(channel(112)));
        QVERIFY2(page->lastMessage().contains(QLatin1String("3 streams")), qPrintable(page->lastMessage()));
        QCOMPARE(set->count(), 2);

        // Without it, three tiles, and the fourth is refused with the limit named.
        preview->stop();
        QVERIFY(page->addChannel(channel(112)));
        QVERIFY(!page->addChannel(channel(113)));
        QVERIFY2(page->lastMessage().contains(QLatin1String("3 streams")), qPrintable(page->lastMessage()));
        QCOMPARE(page->tiles().size(), 3);
        QCOMPARE(set->count(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(allPlaying(page), 120000);
        QCOMPARE(m_playback->openStreamCount(), 3);
        preview->dispose();
    }

    void refusedStreamSaysSo()
    {
        auto set = std::make_shared<MultiviewSet>();
        set->add(channel(101));
        set->add(channel(102, QStringLiteral("wrong"))); // the demo answers 403
        set->setFocus(0);
        MultiviewScreen *page = showPage(set);
        MultiviewTile *refused = page->tiles()[1];
        QTRY_VERIFY_WITH_TIMEOUT(refused->statusText().contains(QLatin1String("HTTP 403")), 30000);
        QVERIFY(refused->statusText().contains(QLatin1String("refused")));
        QCOMPARE(refused->session()->status(), PlayerStatus::error);
        // The other tile plays on, and says nothing over its picture.
        QTRY_VERIFY_WITH_TIMEOUT(page->tiles()[0]->recovery()->state() == LiveRecovery::State::playing, 60000);
        QVERIFY(page->tiles()[0]->statusText().isEmpty());
        // The refused tile keeps trying by itself, at its back-off.
        QVERIFY(refused->recovery()->state() == LiveRecovery::State::reconnecting);
    }

    void cleanupTestCase()
    {
        m_stack.reset();
        m_playback.reset();
        m_demo.reset();
    }
};

QTEST_MAIN(MultiviewTest)
#include "MultiviewTest.moc"
