#include "support/E2eWatchWalk.h"

#include <QRegularExpression>
#include <QtTest>

// Watching as a person does on a desktop, with real key presses only, against tavrel-demo (its
// movies and episodes are one-minute clips): Home -> Movies -> a poster -> Watch Now -> it plays,
// F fills the screen, Escape and Enter leave -> the poster and "Resume to Watch" show how far it
// got, in a framed 1280 x 720 window again -> reopened from "Resume to Watch" and watched to the
// end, it leaves that list; Home -> Series -> a series -> Watch Season -> an
// episode plays -> leave -> the episode shows its progress.
class E2eWatchTest final : public QObject {
    Q_OBJECT

    using Report = E2eWatchWalk::Report;
    E2eWatchWalk m_walk;
    E2eSession &m_session = m_walk.session();

    void press(const QString &key, int settleMs = 250) { m_walk.press(key, settleMs); }
    bool waitScreen(const QString &name, int timeoutMs = 15000) { return m_walk.waitScreen(name, timeoutMs); }
    bool waitReport(const QString &command, const std::function<bool(const Report &)> &test, int timeoutMs = 30000)
    {
        return m_walk.waitReport(command, test, timeoutMs);
    }
    void takeShot(const QString &name, int settleMs = 600) { QVERIFY2(m_walk.shot(name, settleMs), qPrintable(name)); }
    static QHash<QString, double> progressOf(const QString &list) { return E2eWatchWalk::progressOf(list); }
    static QString firstTitle(const QString &list) { return E2eWatchWalk::firstTitle(list); }
    // Whether the list shows title watched part of the way (progress that is kept).
    static bool partlyWatched(const QString &list, const QString &title)
    {
        const double progress = progressOf(list).value(title);
        return progress > 0.05 && progress < 0.99;
    }
    // Plays until the position passes 20 s (an arrow seeks 30 s ahead), then asks to leave and
    // answers YES with Enter; the window is framed and 1280 x 720 again afterwards.
    void watchAndLeave(const QString &shotName)
    {
        QVERIFY2(waitScreen(QStringLiteral("playerScreen")), qPrintable(m_session.output()));
        QVERIFY2(waitReport(
                     "playback",
                     [](const Report &v) { return v.value("playing") == "1" && v.value("frames").toInt() > 2; }, 60000),
                 qPrintable(m_session.output()));
        press("Right");
        QVERIFY2(waitReport("playback", [](const Report &v) { return v.value("position").toInt() >= 20; }),
                 qPrintable(m_session.output()));

        // F: full screen fills the screen, and the video goes on drawing.
        press("f");
        QVERIFY2(waitReport(
                     "playback",
                     [](const Report &v) { return v.value("window") == "1920x1080" && v.value("fullscreen") == "1"; }),
                 qPrintable(m_session.output()));
        const int frames = m_session.report("playback").value("frames").toInt();
        QVERIFY(waitReport("playback", [frames](const Report &v) { return v.value("frames").toInt() > frames + 5; }));
        takeShot(shotName);

        press("Escape", 400);
        takeShot(shotName + "-stop-question", 200);
        QVERIFY2(m_session.send("top").contains("top yesNoDialog"), qPrintable(m_session.output()));
        press("Return");
        QVERIFY(waitReport("playback", [](const Report &v) {
            return v.value("window") == "1280x720" && v.value("framed") == "1" && v.value("fullscreen") == "0";
        }));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(
            m_walk.start(e2eTestOptions(),
                         {QStringLiteral("/movie/demo/demo/201.mkv"), QStringLiteral("/series/demo/demo/301101.mp4")},
                         &error),
            qPrintable(error));
    }

    void movieWatchedShowsItsProgress()
    {
        // Home: the first arrow selects Live, Right moves to Movies; "Resume to Watch" is empty so far.
        QVERIFY2(m_walk.openFirstPoster({"Down", "Right"}), qPrintable(m_session.output()));
        const Report before = m_session.report("grid");
        QCOMPARE(before.value("item"), QStringLiteral("0"));
        const QString title = firstTitle(before.value("items"));
        QVERIFY2(!title.isEmpty(), qPrintable(m_session.output()));
        QCOMPARE(progressOf(before.value("items")).value(title, -1), 0.0);

        const QString players = m_session.report("live").value("players");
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("contentDetailScreen")), qPrintable(m_session.output()));
        QVERIFY(waitReport("detail", [](const Report &v) { return v.value("loading") == "0"; }));
        QCOMPARE(m_session.report("detail").value("title"), title);
        press("Return"); // Watch Now
        watchAndLeave(QStringLiteral("movie-full-screen"));
        QVERIFY2(waitScreen(QStringLiteral("contentDetailScreen")), qPrintable(m_session.output()));

        // Back in the grid, the poster carries its progress bar...
        press("Escape");
        QVERIFY2(waitScreen(QStringLiteral("contentsScreen")), qPrintable(m_session.output()));
        QVERIFY2(waitReport("grid", [title](const Report &v) { return partlyWatched(v.value("items"), title); }),
                 qPrintable(m_session.output()));
        takeShot(QStringLiteral("movie-progress-in-grid"));
        // The player page went with its player: nothing decodes behind the grid.
        QVERIFY2(waitReport("live", [players](const Report &v) { return v.value("players") == players; }),
                 qPrintable(m_session.output()));
        // ... and "Resume to Watch", at the top of the category column, holds the movie.
        press("Left");
        press("Up");
        QVERIFY2(waitReport("grid",
                            [title](const Report &v) {
                                return v.value("category") == QStringLiteral("Resume_to_Watch") &&
                                       progressOf(v.value("items")).value(title) > 0.05;
                            }),
                 qPrintable(m_session.output()));
        takeShot(QStringLiteral("movie-resume-to-watch"));
        const Report window = m_session.report("window");
        QCOMPARE(m_session.report("playback").value("window"), QStringLiteral("1280x720"));
        QVERIFY2(window.value("framed") == "1", qPrintable(m_session.output()));

        press("Escape");
        QVERIFY2(waitScreen(QStringLiteral("homeScreen")), qPrintable(m_session.output()));
    }

    void movieWatchedToTheEndLeavesResumeToWatch()
    {
        // Home with Movies focused: the movie of the walk above waits in "Resume to Watch", the
        // first category; Right reaches its poster.
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("contentsScreen")), qPrintable(m_session.output()));
        QTest::qWait(1500);
        press("Down");
        press("Right");
        const Report resume = m_session.report("grid");
        QCOMPARE(resume.value("category"), QStringLiteral("Resume_to_Watch"));
        const QString title = firstTitle(resume.value("items"));
        QVERIFY2(partlyWatched(resume.value("items"), title), qPrintable(m_session.output()));
        press("Return"); // a movie of "Resume to Watch" plays at once
        QVERIFY2(waitScreen(QStringLiteral("playerScreen")), qPrintable(m_session.output()));
        QVERIFY2(waitReport(
                     "playback", [](const Report &v) { return v.value("playing") == "1"; }, 60000),
                 qPrintable(m_session.output()));
        // YES to the offer to resume (past 0:20), then 30 s ahead: the last seconds play out.
        QVERIFY2(QTest::qWaitFor([&] { return m_session.send("top").contains("top yesNoDialog"); }, 10000),
                 qPrintable(m_session.output()));
        press("Return");
        QVERIFY(waitReport("playback", [](const Report &v) { return v.value("position").toInt() >= 15; }));
        press("Right");
        QVERIFY2(waitReport(
                     "playback", [](const Report &v) { return v.value("position").toInt() >= 59; }, 60000),
                 qPrintable(m_session.output()));
        takeShot(QStringLiteral("movie-watched-to-the-end"));

        press("Escape", 400);
        if (m_session.send("top").contains("top yesNoDialog"))
            press("Return");
        QVERIFY2(waitScreen(QStringLiteral("contentsScreen")), qPrintable(m_session.output()));
        // "Resume to Watch" no longer holds the movie.
        const auto resumeCount = [this] {
            const QString out = m_session.send(QStringLiteral("categories"));
            const auto m = QRegularExpression(QStringLiteral("[ |]Resume to Watch=([0-9]+)")).match(out);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        };
        QVERIFY2(QTest::qWaitFor([&] { return resumeCount() == 0; }, 15000),
                 qPrintable(m_session.send(QStringLiteral("categories"))));
        takeShot(QStringLiteral("movie-finished-not-in-resume"));

        press("Escape");
        QVERIFY2(waitScreen(QStringLiteral("homeScreen")), qPrintable(m_session.output()));
    }

    void episodeWatchedShowsItsProgress()
    {
        // Home again with Movies focused: Right to Series.
        QVERIFY2(m_walk.openFirstPoster({"Right"}), qPrintable(m_session.output()));
        const QString series = firstTitle(m_session.report("grid").value("items"));
        QVERIFY2(!series.isEmpty(), qPrintable(m_session.output()));
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("contentDetailScreen")), qPrintable(m_session.output()));
        QVERIFY(waitReport("detail", [](const Report &v) { return v.value("loading") == "0"; }));
        QCOMPARE(m_session.report("detail").value("title"), series);
        press("Return"); // Watch Season
        QVERIFY2(waitScreen(QStringLiteral("seriesSeasonScreen")), qPrintable(m_session.output()));
        QVERIFY2(waitReport("season",
                            [](const Report &v) { return v.value("season") == "0" && !v.value("episods").isEmpty(); }),
                 qPrintable(m_session.output()));
        takeShot(QStringLiteral("season-screen"));

        // Right enters the episode column on its first episode; Enter plays it.
        press("Right");
        QVERIFY2(waitReport("season", [](const Report &v) { return v.value("episod") == "0"; }),
                 qPrintable(m_session.output()));
        const QString episod = firstTitle(m_session.report("season").value("episods"));
        QCOMPARE(progressOf(m_session.report("season").value("episods")).value(episod, -1), 0.0);
        press("Return");
        watchAndLeave(QStringLiteral("episode-full-screen"));
        QVERIFY2(waitScreen(QStringLiteral("seriesSeasonScreen")), qPrintable(m_session.output()));
        QVERIFY2(waitReport("season", [episod](const Report &v) { return partlyWatched(v.value("episods"), episod); }),
                 qPrintable(m_session.output()));
        takeShot(QStringLiteral("episode-progress"));
    }
};

QTEST_MAIN(E2eWatchTest)
#include "E2eWatchTest.moc"
