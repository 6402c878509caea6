// A live channel kept on disk: paused, rewound, brought back to live, recorded, and its buffer
// cleaned up, with the real libmpv against the demo's live MPEG-TS. Every wait is on the
// player's reports (the stream clock of the buffer), never on how fast something happened.
#include "player/TimeShift.h"
#include "DemoServer.h"
#include "player/LiveRecording.h"
#include "player/LiveRecovery.h"
#include "player/PlaybackService.h"
#include "player/RecordingSchedule.h"
#include "player/VideoPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLongWaitMs = 120000;
// The demo channel: 600 kbit/s of video, paced like a broadcast.
constexpr int kRateKbps = 600;

VideoPlayer::Config headless()
{
    VideoPlayer::Config config;
    config.videoOutput = QStringLiteral("null");
    config.audioOutput = QStringLiteral("null");
    return config;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// The length libmpv finds in a file (0 when it cannot open it).
double playedLength(const QString &path)
{
    VideoPlayer player(headless());
    QSignalSpy durations(&player, &VideoPlayer::durationChanged);
    QSignalSpy errors(&player, &VideoPlayer::errorOccurred);
    player.open({path});
    player.pause();
    (void)QTest::qWaitFor([&] { return player.state().duration > 0 || errors.count() > 0; }, 30000);
    const double length = player.state().duration;
    player.dispose();
    return length;
}

// Waits until the player's buffer reaches `seconds` on the stream clock.
bool bufferReaches(VideoPlayer &player, double seconds, int timeoutMs = kLongWaitMs)
{
    return QTest::qWaitFor([&] { return player.state().bufferEnd >= seconds; }, timeoutMs);
}

// The child mode of this program: plays the channel with time-shift into folder, says "ready"
// once the buffer's files are on disk, and waits to be killed (a crash as far as disk goes).
int childPlay(const QString &url, const QString &folder)
{
    PlaybackService service(nullptr, headless());
    service.setTimeShift(TimeShiftConfig{true, 1800, qint64(1) << 30, folder});
    VideoPlayer *player = service.makePlayer(&service);
    service.enableTimeShift(player);
    service.open(*player, url, ContentsType::channel);
    QObject::connect(player, &VideoPlayer::bufferChanged, player, [&] {
        static bool told = false;
        if (!told && player->state().bufferBytes > 0 && !filesIn(folder).isEmpty()) {
            told = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    });
    return QCoreApplication::exec();
}

} // namespace

class TimeShiftTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(m_demoDir.isValid() && m_work.isValid());
        DemoOptions options = DemoOptions::inFolder(m_demoDir.path());
        m_demo = std::make_unique<DemoServer>(options);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
        m_url = m_demo->baseUrl() + QStringLiteral("/rate/%1/live.ts").arg(kRateKbps);
        m_folder = m_work.filePath(QStringLiteral("timeshift"));
        m_recordings = m_work.filePath(QStringLiteral("Videos/Tavrel"));
    }

    void init()
    {
        m_service = std::make_unique<PlaybackService>(nullptr, headless());
        m_service->setTimeShift(TimeShiftConfig{true, 1800, qint64(1) << 30, m_folder});
        m_service->setRecordingFolder(m_recordings);
        m_player = m_service->makePlayer(m_service.get());
        QVERIFY(!m_player->isDisposed());
        m_service->enableTimeShift(m_player);
    }

    void cleanup()
    {
        m_recovery.reset();
        if (m_player)
            m_player->dispose();
        m_service.reset();
        TimeShift::clearFolder(m_folder);
    }

    void cleanupTestCase()
    {
        if (m_demo)
            m_demo->stop();
    }

    // Paused for 24 s of the stream, the channel resumes where it stopped, with no jump, while
    // the recovery (with a stall limit far shorter than the pause) leaves it alone. Then 15 s
    // back in the buffer, and forward to the live edge.
    void pauseRewindAndLive()
    {
        LiveRecovery::Config config;
        config.stallMs = 3000;
        m_recovery = std::make_unique<LiveRecovery>(m_player, config);
        m_recovery->setOpener([this](VideoPlayer &player, const QString &url, StreamKind, const StreamHeaders &) {
            m_service->open(player, url, ContentsType::channel);
        });
        m_recovery->play(m_url);
        QTRY_COMPARE_WITH_TIMEOUT(m_recovery->state(), LiveRecovery::State::playing, kLongWaitMs);
        QVERIFY(bufferReaches(*m_player, 3));
        QVERIFY(!filesIn(m_folder).isEmpty()); // the window is on disk

        m_player->pause();
        QVERIFY(QTest::qWaitFor([&] { return !m_player->state().playing; }, kLongWaitMs));
        const double pausedAt = m_player->propertyText(QStringLiteral("time-pos")).toDouble();
        QVERIFY(pausedAt > 0);
        // 24 s of the stream (eight stall limits) arrive while the picture stands still.
        QVERIFY(bufferReaches(*m_player, pausedAt + 24, 150000));
        QCOMPARE(m_recovery->totalReopens(), 0);
        QVERIFY(m_player->state().bufferStart <= pausedAt);

        QSignalSpy positions(m_player, &VideoPlayer::positionChanged);
        m_player->play();
        QVERIFY(QTest::qWaitFor([&] { return m_player->state().position > pausedAt + 3; }, kLongWaitMs));
        // Every report after the resume follows the one before it: no jump to live, no gap.
        double previous = pausedAt;
        for (const QList<QVariant> &report : std::as_const(positions)) {
            const double at = report.at(0).toDouble();
            if (at == 0)
                continue;
            QVERIFY2(at >= previous - 0.05 && at - previous < 1.0,
                     qPrintable(QStringLiteral("%1 after %2").arg(at).arg(previous)));
            previous = at;
        }
        QVERIFY(m_player->state().bufferEnd - m_player->state().position > 15); // still behind live

        // To the live edge, 15 s back from there, and to the live edge again.
        const auto atLive = [&] {
            return QTest::qWaitFor([&] { return m_player->state().bufferEnd - m_player->state().position < 2.5; },
                                   kLongWaitMs);
        };
        m_player->seekToLive();
        QVERIFY(atLive());
        const double before = m_player->state().position;
        m_player->seek(before - 15);
        const bool back = QTest::qWaitFor(
            [&] { return std::abs(m_player->state().position - (before - 15)) < 2 && m_player->state().playing; },
            kLongWaitMs);
        QVERIFY2(back, qPrintable(QStringLiteral("at %1 from %2, buffer %3..%4")
                                      .arg(m_player->state().position)
                                      .arg(before)
                                      .arg(m_player->state().bufferStart)
                                      .arg(m_player->state().bufferEnd)));
        QVERIFY(m_player->state().bufferEnd - m_player->state().position > 12);
        m_player->seekToLive();
        QVERIFY(atLive());
        QCOMPARE(m_recovery->totalReopens(), 0);
    }

    // 10 s of the stream recorded from the live edge play back as 10 s.
    void recordingPlaysBack()
    {
        m_service->open(*m_player, m_url, ContentsType::channel);
        QVERIFY(bufferReaches(*m_player, 2));
        const QDateTime at(QDate(2026, 3, 1), QTime(21, 5, 9));
        LiveRecording *recording = m_service->startRecording(*m_player, QStringLiteral("News: 24/7"), false, at);
        QVERIFY(recording);
        QCOMPARE(QFileInfo(recording->path()).fileName(), QStringLiteral("News_ 24_7 2026-03-01 21.05.09.ts"));
        QCOMPARE(QFileInfo(recording->path()).absolutePath(), m_recordings);
        const double from = m_player->state().bufferEnd;
        QVERIFY(bufferReaches(*m_player, from + 10));
        QSignalSpy ended(recording, &LiveRecording::ended);
        recording->stop();
        QVERIFY(ended.count() > 0 || ended.wait(30000));
        QCOMPARE(recording->state(), LiveRecording::State::finished);
        QVERIFY(recording->message().isEmpty());
        const double length = playedLength(recording->path());
        QVERIFY2(std::abs(length - 10) <= 2, qPrintable(QString::number(length)));
    }

    // Recording from the start of the buffer takes what was kept before the key was pressed.
    void recordingFromBufferStart()
    {
        m_service->open(*m_player, m_url, ContentsType::channel);
        QVERIFY(bufferReaches(*m_player, 8));
        LiveRecording *recording = m_service->startRecording(*m_player, QStringLiteral("Sport"), true,
                                                             QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        QVERIFY(recording);
        const double from = m_player->state().bufferEnd;
        QVERIFY(bufferReaches(*m_player, from + 5));
        QSignalSpy ended(recording, &LiveRecording::ended);
        recording->stop();
        QVERIFY(ended.count() > 0 || ended.wait(30000));
        // At least the 8 s held before plus the 5 s after.
        QVERIFY2(playedLength(recording->path()) >= 11.5, qPrintable(QString::number(playedLength(recording->path()))));
    }

    // A full disk (the size limit standing in for it) stops the recording with the message and
    // leaves a file that plays.
    void fullDiskStopsRecording()
    {
        LiveRecording::Limits limits;
        limits.maxBytes = 400 * 1024;
        m_service->setRecordingLimits(limits);
        m_service->open(*m_player, m_url, ContentsType::channel);
        QVERIFY(bufferReaches(*m_player, 2));
        LiveRecording *recording = m_service->startRecording(*m_player, QStringLiteral("Films"), false,
                                                             QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        QVERIFY(recording);
        QSignalSpy ended(recording, &LiveRecording::ended);
        QVERIFY(ended.wait(kLongWaitMs));
        QCOMPARE(recording->state(), LiveRecording::State::failed);
        QCOMPARE(recording->message(), QString::fromLatin1(LiveRecording::kDiskFullText));
        QVERIFY(recording->bytes() >= limits.maxBytes);
        QVERIFY(!m_player->isDumpingCache());
        QVERIFY(playedLength(recording->path()) > 1);
        // The channel itself plays on.
        const double end = m_player->state().bufferEnd;
        QVERIFY(bufferReaches(*m_player, end + 2));
    }

    // The recording's folder taken away stops it with its own message.
    void folderGoneStopsRecording()
    {
        m_service->setRecordingFolder(m_work.filePath(QStringLiteral("gone")));
        m_service->open(*m_player, m_url, ContentsType::channel);
        QVERIFY(bufferReaches(*m_player, 2));
        LiveRecording *recording = m_service->startRecording(*m_player, QStringLiteral("Gone"), false,
                                                             QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        QVERIFY(recording);
        QSignalSpy ended(recording, &LiveRecording::ended);
        // The recorder may be making its file while the folder is taken: take it until it is gone.
        QTRY_VERIFY(QDir(m_work.filePath(QStringLiteral("gone"))).removeRecursively());
        QVERIFY(ended.wait(kLongWaitMs));
        QCOMPARE(recording->message(), QString::fromLatin1(LiveRecording::kFolderGoneText));
    }

    // A programme scheduled ahead is recorded at its time on a connection of its own, and its file
    // ends at the programme's end; a second one at the same time clashes with a one-connection
    // account and says so.
    void scheduledRecording()
    {
        QDateTime now(QDate(2026, 3, 1), QTime(23, 59, 0));
        RecordingSchedule schedule(m_service.get(), [&now] { return now; });
        schedule.setConnectionLimit(2);
        ScheduledRecording programme;
        programme.channel = QStringLiteral("Late News");
        programme.url = m_url;
        programme.programme = QStringLiteral("Headlines");
        programme.start = now.addSecs(60);
        programme.end = now.addSecs(120);
        const QString id = schedule.add(programme);
        QVERIFY(!id.isEmpty());
        QCOMPARE(schedule.entries().first().state, ScheduledRecording::State::waiting);
        QVERIFY(schedule.clashText(schedule.entries().first()).isEmpty());
        ScheduledRecording other = programme;
        other.channel = QStringLiteral("Sport");
        QVERIFY(!schedule.add(other).isEmpty());
        QCOMPARE(schedule.clashText(schedule.entries().first()), QStringLiteral("Exceeds the account's 2 connections"));
        schedule.remove(schedule.entries().last().id);
        QVERIFY(schedule.clashText(schedule.entries().first()).isEmpty());

        // Its time comes (past midnight, on the given clock).
        now = programme.start;
        schedule.tick();
        QCOMPARE(schedule.entries().first().state, ScheduledRecording::State::recording);
        QVERIFY(QTest::qWaitFor([&] { return !schedule.entries().first().path.isEmpty(); }, kLongWaitMs));
        const QString path = schedule.entries().first().path;
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Late News 2026-03-02 00.00.00.ts"));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(path).size() > 200 * 1024; }, kLongWaitMs));
        now = programme.end;
        schedule.tick();
        QVERIFY(QTest::qWaitFor([&] { return schedule.entries().first().state == ScheduledRecording::State::done; },
                                kLongWaitMs));
        QVERIFY(playedLength(path) > 1);
    }

    // Leaving the channel takes the buffer's files with it.
    void bufferGoneAfterLeaving()
    {
        m_service->open(*m_player, m_url, ContentsType::channel);
        QVERIFY(QTest::qWaitFor([&] { return m_player->state().bufferBytes > 0; }, kLongWaitMs));
        QVERIFY(!filesIn(m_folder).isEmpty());
        m_player->dispose();
        m_service->clearTimeShift();
        QVERIFY2(filesIn(m_folder).isEmpty(), qPrintable(filesIn(m_folder).join(u',')));
    }

    // A run that dies with its buffer on disk leaves files; the next start removes them.
    void bufferGoneAfterCrash()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-play"), m_url, m_folder});
        QVERIFY(child.waitForStarted());
        QVERIFY(
            QTest::qWaitFor([&] { return child.canReadLine() || child.state() != QProcess::Running; }, kLongWaitMs));
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        child.kill();
        QVERIFY(child.waitForFinished());
        QVERIFY(!filesIn(m_folder).isEmpty());
        // Start-up: the first rules given to the service clear the folder.
        PlaybackService next(nullptr, headless());
        next.setTimeShift(TimeShiftConfig{true, 1800, qint64(1) << 30, m_folder});
        QVERIFY(filesIn(m_folder).isEmpty());
    }

private:
    QTemporaryDir m_demoDir;
    QTemporaryDir m_work;
    std::unique_ptr<DemoServer> m_demo;
    std::unique_ptr<PlaybackService> m_service;
    QPointer<VideoPlayer> m_player;
    std::unique_ptr<LiveRecovery> m_recovery;
    QString m_url;
    QString m_folder;
    QString m_recordings;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--child-play"))
        return childPlay(args.at(2), args.at(3));
    TimeShiftTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TimeShiftTest.moc"
