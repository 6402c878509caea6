/*
 * Runs VideoPlayer through Qt Test with null video and audio outputs, against fixture media from
 * MediaFixtures and a local HTTP server from LoopbackServer. Each test builds its own player and
 * opens a file or URL. Because libmpv reports arrive asynchronously, the tests wait with QTRY_*
 * macros on the player's state and record signals with QSignalSpy. Some tests read libmpv
 * properties straight through handle() to compare the core with the player's state. Other tests
 * release the player from inside its own signals to check that dispose ends all later activity.
 */
#include "player/VideoPlayer.h"
#include "support/LoopbackServer.h"
#include "support/MediaFixtures.h"

#include <mpv/client.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <clocale>
#include <memory>
#include <thread>

namespace {

// Null outputs let the player run with no window and no sound device.
std::unique_ptr<VideoPlayer> headlessPlayer()
{
    VideoPlayer::Config config;
    config.videoOutput = QStringLiteral("null");
    config.audioOutput = QStringLiteral("null");
    return std::make_unique<VideoPlayer>(config);
}

// Reads the property from libmpv itself, bypassing the player's cached state; a null reply becomes
// an empty QString.
QString mpvProperty(VideoPlayer &player, const char *name)
{
    char *value = mpv_get_property_string(player.handle(), name);
    const QString text = value ? QString::fromUtf8(value) : QString();
    mpv_free(value);
    return text;
}

// Special tracks such as "auto" and "no" are listed by id and real tracks by language, which gives
// lists like {"auto", "no", "eng", "fra"}.
QStringList languages(const QList<MediaTrack> &tracks)
{
    QStringList out;
    for (const MediaTrack &track : tracks)
        out << (track.isSpecial() ? track.id : track.language);
    return out;
}

// Three seconds of a live channel, sent at its own pace and without a length, as a live server
// does, and then the connection ends.
void serveDroppedLiveStream(LoopbackServer &server)
{
    QFile file(MediaFixtures::mpegTs());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Bytes for one six-hundredth of the file, rounded up to whole 188-byte MPEG-TS packets. For
    // example, a 1,128,000-byte file gives 1128000 / 600 / 188 = 10, plus 1, times 188 = 2068
    // bytes.
    const qint64 perTenth = (file.size() / 600 / 188 + 1) * 188;
    // Thirty chunks at one per 100 ms make the three seconds. The shared_ptr keeps the body alive
    // in every copy of the handler and provider lambdas.
    const auto body = std::make_shared<std::string>(file.read(perTenth * 30).toStdString());
    server.server().Get("/live.ts", [body, perTenth](const httplib::Request &, httplib::Response &response) {
        // A chunked response carries no Content-Length, so the player cannot learn a length from
        // the server.
        response.set_chunked_content_provider("video/mp2t", [body, perTenth](size_t offset, httplib::DataSink &sink) {
            // Once every byte has been sent, done() ends the response and the connection closes in
            // mid-stream.
            if (offset >= body->size()) {
                sink.done();
                return true;
            }
            // The first chunk goes out at once, and each later one waits 100 ms to imitate
            // real-time pacing.
            if (offset > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // The last chunk may be shorter than perTenth when the body is not a whole multiple of
            // it.
            const size_t n = std::min<size_t>(perTenth, body->size() - offset);
            sink.write(body->data() + offset, n);
            return true;
        });
    });
}

} // namespace

class VideoPlayerTest final : public QObject {
    Q_OBJECT

private slots:
    // The fixtures are generated on demand, and an empty path means generation failed. Checking
    // here fails the run once instead of failing every test.
    void initTestCase()
    {
        QVERIFY2(!MediaFixtures::multiTrackMkv().isEmpty(), "ffmpeg could not make the test media");
        QVERIFY(!MediaFixtures::multiTrackMp4().isEmpty());
        QVERIFY(!MediaFixtures::mpegTs().isEmpty());
        QVERIFY(!MediaFixtures::corruptFile().isEmpty());
    }

    // With no media opened, only the two special entries are listed for audio and subtitles.
    void newPlayerIsIdle()
    {
        auto player = headlessPlayer();
        QVERIFY(player->handle());
        const PlayerState &state = player->state();
        QVERIFY(!state.playing);
        QVERIFY(!state.completed);
        QVERIFY(state.playlist.isEmpty());
        QCOMPARE(languages(state.audioTracks), (QStringList{"auto", "no"}));
        QCOMPARE(languages(state.subtitleTracks), (QStringList{"auto", "no"}));
    }

    // Opening new media tells the listeners at once that the old one no longer plays: a failing
    // open after a playing one must not leave a pause glyph or a held display behind.
    void openingReportsTheEndOfThePreviousMedia()
    {
        auto player = headlessPlayer();
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position > 0, 10000);
        // Waits for the real tracks so the test can see the list shrink back to the two special
        // entries.
        QTRY_VERIFY_WITH_TIMEOUT(player->state().audioTracks.size() > 2, 10000);
        QSignalSpy playing(player.get(), &VideoPlayer::playingChanged);
        QSignalSpy position(player.get(), &VideoPlayer::positionChanged);
        QSignalSpy tracks(player.get(), &VideoPlayer::tracksChanged);
        QSignalSpy errors(player.get(), &VideoPlayer::errorOccurred);
        player->open({QStringLiteral("/nonexistent/missing.mkv")});
        // Synchronously, before libmpv has said anything about the new file.
        QCOMPARE(playing.size(), 1);
        QCOMPARE(playing.first().first().toBool(), false);
        QCOMPARE(position.size(), 1);
        QCOMPARE(position.first().first().toDouble(), 0.0);
        QCOMPARE(tracks.size(), 1);
        // Only "auto" and "no" remain after the reset.
        QCOMPARE(player->state().audioTracks.size(), 2);
        // The failure itself comes later, from libmpv.
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
        QVERIFY(!player->state().playing);
        // Nothing claimed playback again on the way to the failure.
        for (const QList<QVariant> &report : playing)
            QVERIFY(!report.first().toBool());
    }

    void opensPlaysPausesAndSeeks()
    {
        auto player = headlessPlayer();
        QSignalSpy playing(player.get(), &VideoPlayer::playingChanged);
        QSignalSpy buffering(player.get(), &VideoPlayer::bufferingChanged);
        const QString url = MediaFixtures::multiTrackMkv();
        player->open({url});
        // open() sets the playlist synchronously, before any libmpv report arrives.
        QCOMPARE(player->state().playlist, QStringList{url});
        QCOMPARE(player->state().playlistIndex, 0);

        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 10000);
        QVERIFY(!playing.isEmpty() && playing.last().at(0).toBool());
        // The mkv fixture is 60 seconds long.
        QTRY_COMPARE_WITH_TIMEOUT(qRound(player->state().duration), 60, 5000);
        // Buffering is reported while opening and cleared once frames flow.
        QVERIFY(!buffering.isEmpty() && buffering.first().at(0).toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!player->state().buffering, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position > 0.3, 5000);

        player->pause();
        QTRY_VERIFY_WITH_TIMEOUT(!player->state().playing, 3000);
        const double pausedAt = player->state().position;
        // While paused, the position must not drift more than 50 ms over 400 ms.
        QTest::qWait(400);
        QVERIFY(qAbs(player->state().position - pausedAt) < 0.05);

        player->playOrPause();
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 3000);
        player->playOrPause();
        QTRY_VERIFY_WITH_TIMEOUT(!player->state().playing, 3000);

        // The spy is made after the pause, so it holds only the reports that follow the seek.
        QSignalSpy position(player.get(), &VideoPlayer::positionChanged);
        player->seek(40);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->state().position - 40) < 0.5, 5000);
        // A seek while paused is reported even when it falls inside the throttle interval.
        QTRY_VERIFY_WITH_TIMEOUT(!position.isEmpty() && qAbs(position.last().at(0).toDouble() - 40) < 0.5, 1000);
        player->play();
        // Playback resumes from the seek point, not from the position before it.
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position > 40.5, 5000);
    }

    void positionReportsAreThrottled()
    {
        auto player = headlessPlayer();
        QSignalSpy position(player.get(), &VideoPlayer::positionChanged);
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 10000);
        position.clear();
        // In a 2-second window, a limit of 4 reports a second allows at most 8. The range 3..10
        // leaves slack for scheduling.
        QTest::qWait(2000);
        // libmpv reports about 25 times a second; the player passes on at most 4 a second.
        QVERIFY2(position.size() >= 3 && position.size() <= 10, qPrintable(QString::number(position.size())));
    }

    void volumeUnmutesAndRateChangesSpeed()
    {
        auto player = headlessPlayer();
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 10000);
        // Mutes directly in libmpv, behind the player's back, so the test can check that setVolume
        // clears the mute.
        mpv_set_property_string(player->handle(), "mute", "yes");
        player->setVolume(150); // above libmpv's usual ceiling of 130
        QTRY_COMPARE_WITH_TIMEOUT(player->state().volume, 150.0, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(*player, "volume").toDouble(), 150.0, 3000);
        QCOMPARE(mpvProperty(*player, "mute"), QStringLiteral("no"));
        // 250 is clamped, and both libmpv and the player's state settle at 200.
        player->setVolume(250);
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(*player, "volume").toDouble(), 200.0, 3000);
        QCOMPARE(player->state().volume, 200.0);

        player->setRate(2);
        QTRY_COMPARE_WITH_TIMEOUT(player->state().rate, 2.0, 3000);
        const double start = player->state().position;
        QTest::qWait(1000);
        // At rate 2, one second of wall time should advance about 2 seconds of media; 1.5 leaves
        // margin.
        QVERIFY2(player->state().position - start > 1.5, qPrintable(QString::number(player->state().position - start)));
        // Volume and rate carry over to the next media.
        player->open({MediaFixtures::multiTrackMp4()});
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 10000);
        QCOMPARE(player->state().volume, 200.0);
        QCOMPARE(player->state().rate, 2.0);
    }

    // libmpv's report of a volume or speed set earlier can arrive after a newer set: it must not
    // take the state back, or a quick second step would start from the old level.
    void olderReportsDoNotUndoANewerSet()
    {
        auto player = headlessPlayer();
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 10000);
        QSignalSpy volumes(player.get(), &VideoPlayer::volumeChanged);
        QSignalSpy rates(player.get(), &VideoPlayer::rateChanged);
        // Both sets are issued without returning to the event loop.
        player->setVolume(150);
        player->setRate(1.5);
        // libmpv takes both sets while this thread handles none of its reports.
        const auto waitForCore = [&player](const char *name, const char *value) {
            for (int i = 0; i < 400 && mpvProperty(*player, name).toDouble() != QString::fromLatin1(value).toDouble();
                 ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        waitForCore("volume", "150");
        waitForCore("speed", "1.5");
        player->setVolume(160);
        player->setRate(1.25);
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(*player, "volume").toDouble(), 160.0, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(*player, "speed").toDouble(), 1.25, 3000);
        // Gives the queued older reports time to be delivered before the state is checked.
        QTest::qWait(300);
        QCOMPARE(player->state().volume, 160.0);
        QCOMPARE(player->state().rate, 1.25);
        QList<double> volumeSteps, rateSteps;
        for (const auto &args : volumes)
            volumeSteps.append(args.at(0).toDouble());
        for (const auto &args : rates)
            rateSteps.append(args.at(0).toDouble());
        // Each level is reported exactly once and in order: the late report of 150 does not
        // produce a step back after 160.
        QCOMPARE(volumeSteps, (QList<double>{150, 160}));
        QCOMPARE(rateSteps, (QList<double>{1.5, 1.25}));
    }

    void endOfMediaCompletesOrLoops()
    {
        auto player = headlessPlayer();
        QSignalSpy completed(player.get(), &VideoPlayer::completedChanged);
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 10000);
        // Seeking to 59 of the fixture's 60 seconds makes the end arrive quickly.
        player->seek(59);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().completed, 8000);
        QVERIFY(!player->state().playing);
        QCOMPARE(completed.last().at(0).toBool(), true);

        // Playing a completed media starts it again from the beginning.
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(!player->state().completed && player->state().playing, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position < 5, 5000);

        // With loop mode, the one-item playlist restarts instead of completing.
        player->setPlaylistMode(PlaylistMode::loop);
        QCOMPARE(player->state().playlistMode, PlaylistMode::loop);
        completed.clear();
        player->seek(59);
        // Confirms playback reached the end region before checking that it wrapped to the start.
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position > 58.5, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position < 5, 8000);
        QVERIFY(player->state().playing);
        QVERIFY(completed.isEmpty());
    }

    void listsTracksWithLanguages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("mkv") << MediaFixtures::multiTrackMkv();
        QTest::newRow("mp4") << MediaFixtures::multiTrackMp4();
    }

    void listsTracksWithLanguages()
    {
        QFETCH(QString, file);
        auto player = headlessPlayer();
        player->open({file});
        // Four subtitle entries means "auto", "no" and the two real tracks have all been reported.
        QTRY_COMPARE_WITH_TIMEOUT(player->state().subtitleTracks.size(), 4, 10000);
        const PlayerState &state = player->state();
        QCOMPARE(languages(state.audioTracks), (QStringList{"auto", "no", "eng", "fra"}));
        QCOMPARE(languages(state.subtitleTracks), (QStringList{"auto", "no", "eng", "fra"}));
        QCOMPARE(state.audioTracks.at(2).id, QStringLiteral("1"));
        QCOMPARE(state.audioTracks.at(3).id, QStringLiteral("2"));
        QCOMPARE(state.subtitleTracks.at(3).id, QStringLiteral("2"));
        QTRY_COMPARE_WITH_TIMEOUT(player->state().audioTrack.language, QStringLiteral("eng"), 3000);

        // Copies the track, because later track changes rebuild the player's state.
        const MediaTrack french = state.subtitleTracks.at(3);
        player->setSubtitleTrack(french);
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(*player, "sid"), french.id, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(player->state().subtitleTrack, french, 3000);

        const MediaTrack frenchAudio = player->state().audioTracks.at(3);
        player->setAudioTrack(frenchAudio);
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(*player, "aid"), frenchAudio.id, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(player->state().audioTrack, frenchAudio, 3000);

        // Choosing noTrack sets libmpv's "sid" to "no".
        player->setSubtitleTrack(MediaTrack::noTrack());
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(*player, "sid"), QStringLiteral("no"), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(player->state().subtitleTrack, MediaTrack::noTrack(), 3000);
        player->setSubtitleTrack(MediaTrack::autoTrack());
        // "auto" lets libmpv pick a subtitle, so with subtitles available "sid" is no longer "no".
        QTRY_VERIFY_WITH_TIMEOUT(mpvProperty(*player, "sid") != QStringLiteral("no"), 3000);
    }

    void failuresAreReportedAsErrors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("404") << QStringLiteral("/missing.ts");
        QTest::newRow("corrupt file") << QString();
        QTest::newRow("missing file") << QStringLiteral("file");
    }

    void failuresAreReportedAsErrors()
    {
        QFETCH(QString, path);
        LoopbackServer server;
        server.server().Get("/missing.ts",
                            [](const httplib::Request &, httplib::Response &response) { response.status = 404; });
        server.start();
        // The empty-path row uses the corrupt fixture, the "file" row a local path that does not
        // exist, and any other row a URL on the local server.
        QString url = path.isEmpty() ? MediaFixtures::corruptFile() : server.url(path);
        if (path == QLatin1String("file"))
            url = MediaFixtures::folder() + QStringLiteral("/does-not-exist.mkv");

        auto player = headlessPlayer();
        QSignalSpy errors(player.get(), &VideoPlayer::errorOccurred);
        player->open({url});
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 15000);
        // The error carries a message, and no playing, buffering or completed flag is left set.
        QVERIFY(!errors.first().at(0).toString().isEmpty());
        QVERIFY(!player->state().playing);
        QVERIFY(!player->state().buffering);
        QVERIFY(!player->state().completed);
    }

    void liveStreamDroppedByServerIsAnError()
    {
        LoopbackServer server;
        serveDroppedLiveStream(server);
        server.start();

        auto player = headlessPlayer();
        QSignalSpy errors(player.get(), &VideoPlayer::errorOccurred);
        QSignalSpy completed(player.get(), &VideoPlayer::completedChanged);
        player->open({server.url(QStringLiteral("/live.ts"))});
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 15000);
        // A live stream cut by the server counts as a failure, not as completion.
        QVERIFY(completed.isEmpty());
        QVERIFY(!player->state().playing);
        // A live channel has no length, whatever libmpv estimates from its buffer.
        QCOMPARE(player->state().duration, 0.0);
    }

    void disposeWhenTheStreamEndsIsSafe()
    {
        // The end of the stream makes the player stop playing; the screen that owns it may
        // release it right there. The player must then touch nothing of libmpv's event any more,
        // nor tell of the end it no longer plays.
        LoopbackServer server;
        serveDroppedLiveStream(server);
        server.start();
        auto player = headlessPlayer();
        VideoPlayer *raw = player.get();
        bool played = false;
        int afterDispose = 0;
        // Disposes on the first stop after playback has started, from inside the signal handler,
        // just as an owning screen might.
        connect(raw, &VideoPlayer::playingChanged, raw, [&played, raw](bool playing) {
            if (playing)
                played = true;
            else if (played && !raw->isDisposed())
                raw->dispose();
        });
        // Counts every report that arrives after dispose; the test expects zero.
        const auto countLate = [&afterDispose, raw] {
            if (raw->isDisposed())
                ++afterDispose;
        };
        connect(raw, &VideoPlayer::errorOccurred, raw, countLate);
        connect(raw, &VideoPlayer::completedChanged, raw, countLate);
        connect(raw, &VideoPlayer::positionChanged, raw, countLate);
        player->open({server.url(QStringLiteral("/live.ts"))});
        QTRY_VERIFY_WITH_TIMEOUT(raw->isDisposed(), 15000);
        QVERIFY(played);
        // Leaves time for any queued event to be delivered after dispose.
        QTest::qWait(200);
        QCOMPARE(afterDispose, 0);
    }

    void disposeWhileOpeningReturns()
    {
        std::atomic<bool> release{false};
        std::atomic<bool> requested{false};
        LoopbackServer server;
        // Accepts the request and then says nothing, like a provider that hangs.
        server.server().Get("/hang.ts", [&](const httplib::Request &, httplib::Response &response) {
            requested = true;
            for (int i = 0; i < 300 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            response.status = 503;
        });
        server.start();

        auto player = headlessPlayer();
        QSignalSpy errors(player.get(), &VideoPlayer::errorOccurred);
        player->open({server.url(QStringLiteral("/hang.ts"))});
        QTRY_VERIFY_WITH_TIMEOUT(requested.load(), 5000);
        // The player is still waiting for data when dispose is called.
        QVERIFY(player->state().buffering);
        // dispose must return even while libmpv is blocked on the hanging server.
        player->dispose();
        QVERIFY(player->isDisposed());
        QVERIFY(!player->state().playing);
        // Every call after dispose is ignored.
        player->play();
        player->seek(10);
        player->setVolume(10);
        player->open({MediaFixtures::multiTrackMkv()});
        QTest::qWait(200);
        QVERIFY(errors.isEmpty());
        // Lets the hanging handler finish, so the server can shut down when it goes out of scope.
        release = true;
    }

    void disposeFromItsOwnSignal()
    {
        auto player = headlessPlayer();
        VideoPlayer *raw = player.get();
        // Disposes from inside the player's own playingChanged emission.
        connect(raw, &VideoPlayer::playingChanged, raw, [raw](bool playing) {
            if (playing)
                raw->dispose();
        });
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(player->isDisposed(), 10000);
        QTest::qWait(100);
        // Destroys the already disposed player only after pending events have had time to run.
        player.reset();
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // libmpv works only with the C numeric locale. It is set after QCoreApplication is created and
    // before any player exists.
    std::setlocale(LC_NUMERIC, "C");
    VideoPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "VideoPlayerTest.moc"
