// Live channels that drop, stall or go down, played headless by the real libmpv through the
// recovery layer. Checks go by the player's reports and the server's request log, never by how
// fast something happened.
#include "player/LiveRecovery.h"
#include "FaultStreams.h"
#include "player/VideoPlayer.h"
#include "support/LoopbackServer.h"
#include "support/MediaFixtures.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <memory>
#include <mutex>

namespace {

constexpr int kLongWaitMs = 60000;

std::vector<std::string> fixtureSegments()
{
    std::vector<std::string> segments;
    const QString folder = MediaFixtures::hlsFolder();
    for (const QString &name : QDir(folder).entryList({QStringLiteral("seg*.ts")}, QDir::Files, QDir::Name)) {
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            segments.push_back(file.readAll().toStdString());
    }
    return segments;
}

std::unique_ptr<VideoPlayer> headlessPlayer()
{
    VideoPlayer::Config config;
    config.videoOutput = QStringLiteral("null");
    config.audioOutput = QStringLiteral("null");
    return std::make_unique<VideoPlayer>(config);
}

int requestsTo(const std::vector<FaultStreams::Request> &log, const std::string &part)
{
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const FaultStreams::Request &r) {
        return r.path.find(part) != std::string::npos;
    }));
}

// The largest number of requests that fall in any window of one second.
int busiestSecond(const std::vector<FaultStreams::Request> &requests)
{
    int most = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        int n = 0;
        for (size_t j = i; j < requests.size() && requests[j].seconds < requests[i].seconds + 1.0; ++j)
            ++n;
        most = std::max(most, n);
    }
    return most;
}

// Waits until the player's position has moved on by seconds from its next report (a stream
// opened again starts counting anew).
bool advances(VideoPlayer &player, double seconds, int timeoutMs = kLongWaitMs)
{
    QSignalSpy reports(&player, &VideoPlayer::positionChanged);
    if (!reports.wait(timeoutMs))
        return false;
    double last = reports.last().at(0).toDouble();
    double moved = 0;
    return QTest::qWaitFor(
        [&] {
            const double now = player.state().position;
            // Forward steps add up; a jump back (a reopen) is not counted against it.
            if (now > last && now - last < 5)
                moved += now - last;
            last = now;
            return moved >= seconds;
        },
        timeoutMs);
}

} // namespace

class LiveRecoveryTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(!fixtureSegments().empty());
    }

    void init()
    {
        m_server = std::make_unique<LoopbackServer>();
        m_streams = std::make_unique<FaultStreams>(fixtureSegments, 2.0);
        m_streams->route(m_server->server());
        m_server->start();
        m_player = headlessPlayer();
        QVERIFY(!m_player->isDisposed());
        m_recovery = std::make_unique<LiveRecovery>(m_player.get());
    }

    void cleanup()
    {
        m_gone.clear();
        m_recovery.reset();
        m_streams->release();
        m_player->dispose();
        m_player.reset();
        m_server.reset();
        m_streams.reset();
    }

    // A connection that drops every 3 s is taken up again by the network layer: the picture goes
    // on across several drops without the stream ever ending.
    void droppedConnectionsResume()
    {
        QSignalSpy errors(m_player.get(), &VideoPlayer::errorOccurred);
        m_recovery->play(m_server->url(FaultStreams::dropPath(3)));
        QTRY_COMPARE_WITH_TIMEOUT(m_recovery->state(), LiveRecovery::State::playing, kLongWaitMs);
        QVERIFY(QTest::qWaitFor([&] { return requestsTo(m_streams->log(), "/fault/drop/") >= 4; }, kLongWaitMs));
        // After the third drop the position still moves on.
        QVERIFY(advances(*m_player, 2.0));
        QCOMPARE(m_recovery->state(), LiveRecovery::State::playing);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(m_recovery->totalReopens(), 0);
    }

    // A server that keeps the connection open and sends nothing: the frozen picture is noticed
    // and the stream opened again, and plays on.
    void stallIsNoticedAndRecovered()
    {
        // Noticed by the recovery before the network layer's own 10 s time-out would end the read.
        LiveRecovery::Config config;
        config.stallMs = 4000;
        m_recovery = std::make_unique<LiveRecovery>(m_player.get(), config);
        QSignalSpy reconnecting(m_recovery.get(), &LiveRecovery::reconnecting);
        QSignalSpy recovered(m_recovery.get(), &LiveRecovery::recovered);
        m_recovery->play(m_server->url(FaultStreams::stallPath(3)));
        QTRY_COMPARE_WITH_TIMEOUT(m_recovery->state(), LiveRecovery::State::playing, kLongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(recovered.count() >= 1, kLongWaitMs);
        QCOMPARE(reconnecting.first().at(0).toInt(), 1);
        QCOMPARE(m_recovery->attempts(), 0); // reset by the new frame
        QVERIFY(requestsTo(m_streams->log(), "/fault/stall/") >= 2);
        QVERIFY(advances(*m_player, 0.5));
    }

    // HLS whose playlist and segments answer 503 for 10 s: playback resumes once the server is
    // back, and while it is down it is asked about once a second at most.
    void hlsOutageRecoversAfterTheServerIsBack()
    {
        m_recovery->play(m_server->url(FaultStreams::outagePath(8, 10)));
        QTRY_COMPARE_WITH_TIMEOUT(m_recovery->state(), LiveRecovery::State::playing, kLongWaitMs);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_streams->outageOrigin() >= 0 && m_streams->now() > m_streams->outageOrigin() + 10.5; },
            kLongWaitMs));
        // Frames again after the outage.
        QVERIFY(advances(*m_player, 2.0));
        const double origin = m_streams->outageOrigin();
        std::vector<FaultStreams::Request> during;
        for (const FaultStreams::Request &r : m_streams->log())
            if (r.seconds >= origin && r.seconds < origin + 10)
                during.push_back(r);
        QVERIFY(!during.empty());
        for (const FaultStreams::Request &r : during)
            QCOMPARE(r.status, 503);
        qInfo("requests while down: %d in 10 s, busiest second %d", int(during.size()), busiestSecond(during));
        QVERIFY2(int(during.size()) <= 10, m_streams->logText().c_str());
        QVERIFY2(busiestSecond(during) <= 2, m_streams->logText().c_str());
    }

    // A channel that is not there: reopened with back-off, at least a second apart, and given up
    // after the limit the user set.
    void backoffUntilTheLimit()
    {
        m_server->server().Get("/gone.ts", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard lock(m_goneMutex);
            m_gone.push_back(m_streams->now());
            res.status = 404;
        });
        const auto gone = [this] {
            std::lock_guard lock(m_goneMutex);
            return m_gone;
        };
        m_recovery->setRetryLimit(3);
        QSignalSpy reconnecting(m_recovery.get(), &LiveRecovery::reconnecting);
        QSignalSpy rounds(m_recovery.get(), &LiveRecovery::roundFailed);
        m_recovery->play(m_server->url(QStringLiteral("/gone.ts")));
        QTRY_COMPARE_WITH_TIMEOUT(m_recovery->state(), LiveRecovery::State::failed, kLongWaitMs);
        QCOMPARE(reconnecting.count(), 3);
        QCOMPARE(rounds.count(), 1);
        const std::vector<double> times = gone();
        QCOMPARE(int(times.size()), 4);
        // Waits of 1, 2 and 4 s between the requests.
        for (size_t i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] >= 0.95 * (1 << (i - 1)),
                     qPrintable(QString::number(times[i] - times[i - 1])));
        // Nothing more once failed.
        QTest::qWait(1500);
        QCOMPARE(int(gone().size()), 4);
    }

    // A movie whose connection ends early stops there: it is never reopened at its end, while
    // the same answer as a live channel is taken up again.
    void aMovieIsNeverReopenedAtItsEnd()
    {
        const auto segments = fixtureSegments();
        const auto body = std::make_shared<std::string>(segments.at(0) + segments.at(1));
        auto requests = std::make_shared<std::atomic<int>>(0);
        m_server->server().Get("/short.ts", [body, requests](const httplib::Request &, httplib::Response &res) {
            ++*requests;
            // No length, as a server that cuts the transfer short sends it.
            res.set_chunked_content_provider("video/mp2t", [body](size_t offset, httplib::DataSink &sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                return sink.write(body->data() + offset, std::min<size_t>(188 * 64, body->size() - offset));
            });
        });
        m_recovery->play(m_server->url(QStringLiteral("/short.ts")), StreamKind::movie);
        QTRY_VERIFY_WITH_TIMEOUT(m_recovery->state() == LiveRecovery::State::ended ||
                                     m_recovery->state() == LiveRecovery::State::failed,
                                 kLongWaitMs);
        // However the player names the early end, nobody asks the server again.
        QTest::qWait(1500);
        QCOMPARE(requests->load(), 1);
        QCOMPARE(m_recovery->totalReopens(), 0);

        // The contrast: as a live channel, the end is a drop and the network layer asks again.
        *requests = 0;
        m_recovery->play(m_server->url(QStringLiteral("/short.ts")), StreamKind::live);
        QTRY_VERIFY_WITH_TIMEOUT(requests->load() >= 2, kLongWaitMs);
    }

    // tavrel-cli play: one JSON object a line, with exactly the four fields, through a dropping
    // channel; it plays, and the drops never show as anything else.
    void commandLinePlayPrintsItsStates()
    {
        QProcess cli;
        cli.start(TestEnv::executable("tavrel-cli"), {QStringLiteral("play"), m_server->url(FaultStreams::dropPath(2)),
                                                      QStringLiteral("--seconds"), QStringLiteral("7")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        const QList<QByteArray> lines = cli.readAllStandardOutput().trimmed().split('\n');
        QVERIFY(lines.size() >= 6); // the states and one a second
        QStringList states;
        double lastT = -1, lastPosition = 0;
        for (const QByteArray &line : lines) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            QCOMPARE(object.keys(), (QStringList{"position", "reconnects", "state", "t"}));
            QVERIFY(object.value("t").toDouble() >= lastT);
            lastT = object.value("t").toDouble();
            lastPosition = object.value("position").toDouble();
            states.append(object.value("state").toString());
        }
        QCOMPARE(states.first(), QStringLiteral("reconnecting")); // connecting at first
        QCOMPARE(states.last(), QStringLiteral("playing"));
        QCOMPARE(states.count(QStringLiteral("failed")) + states.count(QStringLiteral("ended")), 0);
        QVERIFY(lastPosition > 1);
        QVERIFY(requestsTo(m_streams->log(), "/fault/drop/") >= 3);
    }

private:
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<FaultStreams> m_streams;
    std::unique_ptr<VideoPlayer> m_player;
    std::unique_ptr<LiveRecovery> m_recovery;
    std::mutex m_goneMutex;
    std::vector<double> m_gone;
};

QTEST_GUILESS_MAIN(LiveRecoveryTest)
#include "LiveRecoveryTest.moc"
