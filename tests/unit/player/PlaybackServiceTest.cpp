/*
 * The tests drive PlaybackService on real libmpv with null video and audio outputs, against a
 * loopback HTTP host whose routes each stage one case: a stream that drops halfway, a server error
 * and a body that is no video. initTestCase reads the clip and registers the routes once, before
 * the server starts. init builds a fresh service for each test whose progress sink records every
 * resume point into m_saved, and cleanup destroys it, so points never carry over between tests.
 * Players come from the service through newPlayer and sessions from makeSession, so style changes
 * and the progress sink reach them.
 */
#include "player/PlaybackService.h"
#include "core/AppValues.h"
#include "models/ContentModel.h"
#include "player/PlaybackSession.h"
#include "player/PlayerRepository.h"
#include "player/VideoPlayer.h"
#include "repositories/util/UtilRepository.h"
#include "store/BoxStore.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"
#include "support/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <clocale>
#include <memory>

namespace {

// One call of the progress sink as init records it; a fraction of 0 is what the end-of-playback
// test waits for once the item is finished.
struct SavedPoint {
    ContentsType kind;
    QString key;
    double fraction;
};

// Gives the whole file as bytes, or an empty string when it cannot be opened, which initTestCase
// treats as missing test media.
std::string readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The id becomes the key the progress sink reports, checked as "m1" and "m2"; the address goes
// into m3uUrl, which the isM3uPlaylist flag set in initTestCase makes the one played.
PlaybackItem movieAt(const QString &url, const QString &id = QStringLiteral("m1"))
{
    auto movie = std::make_shared<ContentModel>(ContentModel{.id = id, .m3uUrl = url});
    PlaybackItem item;
    item.kind = ContentsType::movie;
    item.movie = movie;
    return item;
}

} // namespace

// The playback policy on real libmpv (no picture, no sound) against a loopback media host: how
// an end is told apart from a dropped stream, failures a person can read, resume points, and the
// subtitle look of running players.
class PlaybackServiceTest final : public QObject {
    Q_OBJECT

    LoopbackServer m_server;
    // Bytes of the fixture clip, filled once in initTestCase and served by the /cut.mkv route.
    std::string m_clip;
    // Atomic because the server handler increments it while the test resets and reads it.
    std::atomic<int> m_brokenRequests{0};
    // Rebuilt in init and dropped in cleanup, so each test starts with no players, style changes
    // or saved points.
    std::unique_ptr<PlaybackService> m_service;
    QList<SavedPoint> m_saved;

    // Takes ownership of the raw pointer makePlayer returns, so each test's player is destroyed at
    // the end of the test.
    std::unique_ptr<VideoPlayer> newPlayer() { return std::unique_ptr<VideoPlayer>(m_service->makePlayer()); }

private slots:
    void initTestCase()
    {
        // libmpv needs the C numeric locale; without it number parsing can depend on the machine's
        // locale.
        std::setlocale(LC_NUMERIC, "C");
        m_clip = readAll(MediaFixtures::multiTrackMkv());
        QVERIFY2(!m_clip.empty(), "ffmpeg could not make the test media");
        // The whole file announced, but the connection drops after half of it, on every request.
        m_server.server().Get("/cut.mkv", [this](const httplib::Request &, httplib::Response &res) {
            // The header promises m_clip.size() bytes, but no byte at or past cutAt is ever sent.
            const size_t cutAt = m_clip.size() / 2;
            res.set_content_provider(m_clip.size(), "video/x-matroska",
                                     [this, cutAt](size_t offset, size_t length, httplib::DataSink &sink) {
                                         // Returning false ends the provider, so the connection
                                         // closes short of the announced length, which the player
                                         // must read as a cut and not as the end.
                                         if (offset >= cutAt)
                                             return false;
                                         // Chunks of at most 64 KiB that never cross cutAt; for a
                                         // 1,000,000-byte clip the last byte sent is byte 499,999.
                                         const size_t n = std::min({length, cutAt - offset, size_t(64 * 1024)});
                                         sink.write(m_clip.data() + offset, n);
                                         return true;
                                     });
        });
        // Answers 500 on every request and counts each one, so failedOpenSaysWhy can bound how
        // often the player retried.
        m_server.server().Get("/broken.mkv", [this](const httplib::Request &, httplib::Response &res) {
            ++m_brokenRequests;
            res.status = 500;
            res.set_content("internal error", "text/plain");
        });
        // A 4096-byte body of 'x' that is not media, for the not-a-video message.
        m_server.server().Get("/page.mkv", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(std::string(4096, 'x'), "application/octet-stream");
        });
        m_server.start();
        AppValues::instance().isM3uPlaylist = true; // each movie plays its own address
    }

    void init()
    {
        // No util repository or settings behind the repository, so the style starts from its
        // defaults.
        m_service = std::make_unique<PlaybackService>(
            std::make_shared<PlayerRepository>(nullptr, nullptr, &AppValues::instance()),
            VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
        m_saved.clear();
        // Every save is appended in call order; tests read first() for the earliest place and
        // last() for the final one.
        m_service->setProgressSink([this](ContentsType kind, const QString &key, double fraction) {
            m_saved.append({kind, key, fraction});
        });
    }

    void cleanup() { m_service.reset(); }

    // A row is cut when classifyEnd must return EndKind::cut: 99.5 % counts as the end for one
    // minute and for two hours, 97 % of two hours is a cut, an unknown length that is not live is
    // an end, and live is always a cut.
    void endRule_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("cut");
        QTest::newRow("half of a minute") << 30.0 << 60.0 << false << true;
        QTest::newRow("99.5 % of a minute") << 59.7 << 60.0 << false << false;
        QTest::newRow("99.5 % of two hours") << 7164.0 << 7200.0 << false << false;
        QTest::newRow("97 % of two hours") << 6984.0 << 7200.0 << false << true;
        QTest::newRow("unknown length") << 12.0 << 0.0 << false << false;
        QTest::newRow("live") << 12.0 << 0.0 << true << true;
    }
    void endRule()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(bool, live);
        QFETCH(bool, cut);
        QCOMPARE(VideoPlayer::classifyEnd(position, duration, live) == VideoPlayer::EndKind::cut, cut);
    }

    void subtitleColourReachesTheRunningPlayer()
    {
        auto player = newPlayer();
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 15000);
        // The look before any change, as the running libmpv instance reports it.
        QCOMPARE(player->propertyText(QStringLiteral("sub-color")).toUpper(), QStringLiteral("#FFFFFFFF"));
        SubtitleStyle style = m_service->subtitleStyle();
        style.color = QColor::fromRgba(0xFFFFCC00u);
        style.size = 55;
        m_service->setSubtitleStyle(style);
        // QTRY because the new style reaches the player asynchronously, without reopening the
        // media.
        QTRY_COMPARE(player->propertyText(QStringLiteral("sub-color")).toUpper(), QStringLiteral("#FFFFCC00"));
        QCOMPARE(player->propertyText(QStringLiteral("sub-font-size")).toDouble(), 55.0);
        // Restyling must not interrupt playback.
        QVERIFY(player->state().playing);
        // A player made afterwards starts with the new look.
        auto later = newPlayer();
        QTRY_COMPARE(later->propertyText(QStringLiteral("sub-color")).toUpper(), QStringLiteral("#FFFFCC00"));
    }

    // The settings object is the one road: a colour stored there restyles what plays, as the
    // running libmpv instance reports it, without reopening anything.
    void subtitleSettingReachesTheRunningPlayer()
    {
        QTemporaryDir dir;
        const QString before = AppValues::instance().localDataPath;
        // Storage goes into a temporary directory for this test only; the old path is restored at
        // the end.
        AppValues::instance().localDataPath = dir.filePath(QStringLiteral("localData"));
        QVERIFY(QDir().mkpath(AppValues::instance().localDataPath));
        auto storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
        auto settings = std::make_shared<Settings>(storage);
        auto repository = std::make_shared<PlayerRepository>(std::make_shared<UtilRepository>(storage), settings,
                                                             &AppValues::instance());
        {
            PlaybackService service(repository, VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
            // Without this link the settings writes below would never reach the service or its
            // players.
            service.followSettings(settings);
            std::unique_ptr<VideoPlayer> player(service.makePlayer());
            player->open({MediaFixtures::multiTrackMkv()});
            QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 15000);
            // Only the settings object is written to; nothing calls the service directly.
            settings->setSubtitleColor(0xFF00FF80u);
            settings->setSubtitleSize(22);
            QTRY_COMPARE(player->propertyText(QStringLiteral("sub-color")).toUpper(), QStringLiteral("#FF00FF80"));
            QTRY_COMPARE(player->propertyText(QStringLiteral("sub-font-size")).toDouble(), 22.0);
            QVERIFY(player->state().playing);
            // The player is disposed while the service that made it is still alive.
            player->dispose();
        }
        // Storage is released and its boxes closed before the temporary directory is removed at
        // the end of the function.
        storage.reset();
        BoxStore::closeAll();
        AppValues::instance().localDataPath = before;
    }

    void cutStreamKeepsItsPlace()
    {
        auto player = newPlayer();
        PlaybackSession *session = m_service->makeSession(player.get(), player.get());
        bool completed = false, cut = false;
        // The |= keeps a true report even if the flag later turns false again.
        connect(player.get(), &VideoPlayer::completedChanged, this, [&completed](bool c) { completed |= c; });
        connect(player.get(), &VideoPlayer::streamCut, this, [&cut] { cut = true; });
        // Started 20 s in, so that the cut near the middle comes soon.
        session->play(movieAt(m_server.url(QStringLiteral("/cut.mkv"))), 20);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(cut, 40000);
        // The long timeout leaves room for the reloads that come before the final error.
        QTRY_COMPARE_WITH_TIMEOUT(session->status(), PlayerStatus::error, 90000);
        QVERIFY2(!completed, "a cut stream was taken for a finished one");
        QVERIFY2(session->failureText().startsWith(QStringLiteral("The connection was lost")),
                 qPrintable(session->failureText()));
        // The last position stays near the cut, neither at the start nor at the end.
        QVERIFY(session->lastPosition() > 20 && session->lastPosition() < 50);
        QVERIFY(!m_saved.isEmpty());
        const SavedPoint last = m_saved.last();
        QCOMPARE(last.key, QStringLiteral("m1"));
        // The kept place lies around the middle of the clip, where the cut was, and was not
        // cleared as a finished item would be.
        QVERIFY2(last.fraction > 0.3 && last.fraction < 0.8, qPrintable(QString::number(last.fraction)));
        for (const SavedPoint &point : std::as_const(m_saved))
            QVERIFY(point.fraction > 0);
    }

    void failedOpenSaysWhy_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("server error") << "/broken.mkv"
                                      << "The server refused to send the video (HTTP 500)";
        QTest::newRow("not a video") << "/page.mkv" << QString::fromLatin1(PlaybackSession::kNotVideoText);
        QTest::newRow("nothing listening") << "" << QString::fromLatin1(PlaybackSession::kUnreachableText);
    }
    void failedOpenSaysWhy()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QString url = m_server.url(path);
        if (path.isEmpty()) {
            // Listening takes a free port, and the server is destroyed when the block ends, so
            // nothing answers there when the player connects.
            QTcpServer closed; // a port that was free a moment ago
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url = QStringLiteral("http://127.0.0.1:%1/gone.mkv").arg(closed.serverPort());
        }
        m_brokenRequests = 0;
        auto player = newPlayer();
        PlaybackSession *session = m_service->makeSession(player.get(), player.get());
        session->play(movieAt(url));
        QTRY_COMPARE_WITH_TIMEOUT(session->status(), PlayerStatus::error, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(session->failureText(), text, 10000);
        // The error is reported only after every reload the policy allows has been tried.
        QCOMPARE(session->reloadCount(), ReloadPolicy::kLimit);
        if (path == QLatin1String("/broken.mkv")) {
            // The first open and each reload, each retried by the network layer for about a
            // second (at most twice), and the one look that finds the reason.
            const int opens = 1 + ReloadPolicy::kLimit;
            // Gives requests still in flight time to reach the counter before it is read.
            QTest::qWait(500);
            // With opens tries, each one reaches the server at least once and at most three times,
            // plus one request that learns the reason.
            QVERIFY2(m_brokenRequests.load() >= opens + 1 && m_brokenRequests.load() <= opens * 3 + 1,
                     qPrintable(QString::number(m_brokenRequests.load())));
        }
        // A failed open must never write a resume point.
        QVERIFY(m_saved.isEmpty()); // nothing played: no place to keep
    }

    void placeIsSavedWhileItMovesAndClearedAtTheEnd()
    {
        // Saves every 300 ms, so the first point arrives quickly and a pause can be shown to stop
        // them.
        m_service->setProgressSaveInterval(300);
        auto player = newPlayer();
        PlaybackSession *session = m_service->makeSession(player.get(), player.get());
        session->play(movieAt(QUrl::fromLocalFile(MediaFixtures::multiTrackMkv()).toString(), QStringLiteral("m2")),
                      12);
        QTRY_VERIFY_WITH_TIMEOUT(!m_saved.isEmpty(), 15000);
        QCOMPARE(m_saved.first().key, QStringLiteral("m2"));
        // 12 s into a clip of about one minute gives a fraction near 0.2.
        QVERIFY(m_saved.first().fraction >= 0.2 && m_saved.first().fraction < 0.3);
        // Paused, the place does not move: nothing more is written.
        player->pause();
        // Lets a save already pending land before the count is taken.
        QTest::qWait(400);
        const qsizetype whilePaused = m_saved.size();
        QTest::qWait(1000);
        QCOMPARE(m_saved.size(), whilePaused);
        // Past 99 %: the item leaves the continue-watching list, once.
        player->play();
        // Past 99 % of the clip, which the end rule counts as finished.
        player->seek(59.8);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().completed, 15000);
        // A fraction of 0 removes the item from the continue-watching list.
        QTRY_COMPARE(m_saved.last().fraction, 0.0);
        const qsizetype atEnd = m_saved.size();
        session->stop();
        // Stopping after the end must not write a second point.
        QCOMPARE(m_saved.size(), atEnd);
    }
};

QTEST_MAIN(PlaybackServiceTest)
#include "PlaybackServiceTest.moc"
