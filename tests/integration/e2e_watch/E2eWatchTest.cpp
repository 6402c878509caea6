#include "support/E2eSession.h"

#include <QtTest>

// Watching as a person does on a desktop, with real key presses only, against tavrel-demo (its
// movies and episodes are one-minute clips): Home -> Movies -> a poster -> Watch Now -> it plays,
// F fills the screen, Escape and Enter leave -> the poster and "Resume to Watch" show how far it
// got, in a framed 1280 x 720 window again; Home -> Series -> a series -> Watch Season -> an
// episode plays -> leave -> the episode shows its progress.
class E2eWatchTest final : public QObject {
    Q_OBJECT

    using Report = QHash<QString, QString>;
    E2eSession m_session;

    void press(const QString &key, int settleMs = 250)
    {
        m_session.pressKey(key);
        QTest::qWait(settleMs); // selections move the focus 50 ms later
    }
    bool waitScreen(const QString &name, int timeoutMs = 15000)
    {
        return m_session.waitFor(QStringLiteral("screen ") + name, timeoutMs);
    }
    bool waitReport(const QString &command, const std::function<bool(const Report &)> &test, int timeoutMs = 30000)
    {
        return m_session.waitReport(command, test, timeoutMs);
    }
    void takeShot(const QString &name, int settleMs = 600)
    {
        QTest::qWait(settleMs);
        QVERIFY2(!m_session.shot(name).isEmpty(), qPrintable(name));
    }
    // TITLE:PROGRESS pairs of a report's list.
    static QHash<QString, double> progressOf(const QString &list)
    {
        QHash<QString, double> out;
        for (const QString &pair : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            out.insert(pair.section(QLatin1Char(':'), 0, -2), pair.section(QLatin1Char(':'), -1).toDouble());
        return out;
    }
    // The title of a report list's first pair.
    static QString firstTitle(const QString &list)
    {
        return list.section(QLatin1Char(','), 0, 0).section(QLatin1Char(':'), 0, -2);
    }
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
        QVERIFY2(m_session.start(e2eTestOptions(), &error), qPrintable(error));
        QVERIFY(waitReport(
            "window", [](const Report &w) { return w.value("active") == "1"; }, 20000));
        // The demo encodes a clip on its first request, which on a busy machine can outlast the
        // player's network timeout: the two clips the walks play are made before they start.
        QVERIFY(m_session.fetchFromDemo(QStringLiteral("/movie/demo/demo/201.mkv"), 240000));
        QVERIFY(m_session.fetchFromDemo(QStringLiteral("/series/demo/demo/301101.mp4"), 240000));
    }

    void movieWatchedShowsItsProgress()
    {
        // Home: the first arrow selects Live, Right moves to Movies, Enter opens them.
        press("Down");
        press("Right");
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("contentsScreen")), qPrintable(m_session.output()));
        QTest::qWait(1500); // the grid's first layout and its focus
        // The category column: "Resume to Watch" (empty so far), then "all"; Right to the first poster.
        press("Down");
        press("Down");
        press("Right");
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

    void episodeWatchedShowsItsProgress()
    {
        // Home again with Movies focused: Right to Series.
        press("Right");
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("contentsScreen")), qPrintable(m_session.output()));
        QTest::qWait(1500);
        press("Down");
        press("Down");
        press("Right");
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
