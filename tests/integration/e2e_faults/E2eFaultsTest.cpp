#include "support/E2eWatchWalk.h"
#include "support/TestEnv.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

// A movie from tavrel-demo whose server misbehaves (its fault injection), opened with real key
// presses: Home -> Movies -> the first poster -> Watch Now. A movie answering 500 ends on the
// no-signal picture with the reason; a movie whose connection drops half-way keeps its place,
// and the grid shows that place afterwards; an episode cut half-way stays on its episode.
class E2eFaultsTest final : public QObject {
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
    void takeShotOf(const QString &name) { QVERIFY2(m_walk.shot(name), qPrintable(name)); }
    static double progressOf(const QString &list, const QString &title)
    {
        return E2eWatchWalk::progressOf(list).value(title, -1);
    }
    // Whether the playback report shows a stream cut mid-way: the no-signal picture with the
    // reason, after no reopen at the kept place got further.
    static bool cutMidway(const Report &v)
    {
        return v.value("status") == "3" && v.value("nosignal") == "1" &&
               v.value("failure").startsWith(QStringLiteral("The_connection_was_lost"));
    }

    // From the home screen to the first movie playing (or failing) in the player; its title.
    QString openFirstMovie()
    {
        if (!m_walk.openFirstPoster({"Down", "Right"}))
            return {};
        const QString title = E2eWatchWalk::firstTitle(m_session.report("grid").value("items"));
        press("Return");
        if (!waitScreen(QStringLiteral("contentDetailScreen")) ||
            !waitReport("detail", [](const Report &v) { return v.value("loading") == "0"; }))
            return {};
        press("Return"); // Watch Now
        return waitScreen(QStringLiteral("playerScreen")) ? title : QString();
    }

    // Leaves the player (Escape, YES) and the detail page, back to the grid.
    void backToGrid()
    {
        press("Escape", 400);
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("contentDetailScreen")), qPrintable(m_session.output()));
        press("Escape");
        QVERIFY2(waitScreen(QStringLiteral("contentsScreen")), qPrintable(m_session.output()));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(
            m_walk.start(e2eTestOptions(),
                         {QStringLiteral("/movie/demo/demo/201.mkv"), QStringLiteral("/series/demo/demo/301102.mkv")},
                         &error),
            qPrintable(error));
    }

    void movieCutHalfwayKeepsItsPlace()
    {
        QVERIFY(m_session.setDemoFaults({QStringLiteral("movie=truncate")}));
        const QString title = openFirstMovie();
        QVERIFY2(!title.isEmpty(), qPrintable(m_session.output()));
        QVERIFY2(waitReport(
                     "playback", [](const Report &v) { return v.value("playing") == "1"; }, 60000),
                 qPrintable(m_session.output()));
        // The demo's clips last a minute; the connection drops near the middle, and no reopen at
        // that place gets further.
        QVERIFY2(waitReport("playback", cutMidway, 150000), qPrintable(m_session.output()));
        const Report failed = m_session.report("playback");
        const int kept = failed.value("kept").toInt();
        QVERIFY2(kept >= 10 && kept <= 50, qPrintable(m_session.output()));
        QVERIFY(!m_session.shot(QStringLiteral("movie-cut")).isEmpty());
        backToGrid();
        // The poster shows the place where the stream broke: not 0, not the end.
        QVERIFY2(waitReport("grid",
                            [title](const Report &v) {
                                const double progress = progressOf(v.value("items"), title);
                                return progress > 0.15 && progress < 0.85;
                            }),
                 qPrintable(m_session.output()));
    }
    void movieAnswering500ShowsNoSignalAndWhy()
    {
        QVERIFY(m_session.setDemoFaults({QStringLiteral("movie=error")}));
        // From the grid the cut movie left us on: the same poster, its page, Watch Now.
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("contentDetailScreen")), qPrintable(m_session.output()));
        QVERIFY(waitReport("detail", [](const Report &v) { return v.value("loading") == "0"; }));
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("playerScreen")), qPrintable(m_session.output()));
        // The first open and three reloads fail fast; then the picture and the reason show.
        QVERIFY2(waitReport(
                     "playback",
                     [](const Report &v) {
                         return v.value("status") == "3" && v.value("nosignal") == "1" &&
                                v.value("failure").contains(QStringLiteral("HTTP_500"));
                     },
                     60000),
                 qPrintable(m_session.output()));
        QTest::qWait(500);
        QVERIFY(!m_session.shot(QStringLiteral("movie-server-error")).isEmpty());
        backToGrid();
        QVERIFY(m_session.setDemoFaults({}));
    }

    void episodeCutHalfwayStaysOnItsEpisode()
    {
        QVERIFY(m_session.setDemoFaults({QStringLiteral("series=truncate")}));
        // From the movies grid: home, Right to Series, the first series, Watch Season, its second
        // episode (a Matroska file, which plays from its first bytes as the movie does).
        press("Escape");
        QVERIFY2(waitScreen(QStringLiteral("homeScreen")), qPrintable(m_session.output()));
        QTest::qWait(500);
        QVERIFY2(m_walk.openFirstPoster({"Right"}), qPrintable(m_session.output()));
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("contentDetailScreen")), qPrintable(m_session.output()));
        QVERIFY(waitReport("detail", [](const Report &v) { return v.value("loading") == "0"; }));
        press("Return"); // Watch Season
        QVERIFY2(waitScreen(QStringLiteral("seriesSeasonScreen")), qPrintable(m_session.output()));
        QVERIFY(waitReport("season", [](const Report &v) { return !v.value("episods").isEmpty(); }));
        press("Right");
        press("Down");
        QVERIFY(waitReport("season", [](const Report &v) { return v.value("episod") == "1"; }));
        const QStringList episodes = m_session.report("season").value("episods").split(QLatin1Char(','));
        QVERIFY2(episodes.size() > 2, qPrintable(m_session.output()));
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("playerScreen")), qPrintable(m_session.output()));
        QVERIFY2(waitReport(
                     "playback", [](const Report &v) { return v.value("playing") == "1"; }, 60000),
                 qPrintable(m_session.output()));
        const QString episode = m_session.report("playback").value("title");
        QVERIFY(!episode.isEmpty());

        // The cut ends on the no-signal picture over the same episode, its place kept; the next
        // episode is not started, then or a while later.
        QVERIFY2(waitReport("playback", cutMidway, 150000), qPrintable(m_session.output()));
        const Report failed = m_session.report("playback");
        QVERIFY2(failed.value("title") == episode,
                 qPrintable(QStringLiteral("started %1, cut on %2\n").arg(episode, failed.value("title")) +
                            m_session.output()));
        const int kept = failed.value("kept").toInt();
        QVERIFY2(kept >= 10 && kept <= 50, qPrintable(m_session.output()));
        QTest::qWait(5000);
        const Report later = m_session.report("playback");
        QCOMPARE(later.value("title"), episode);
        QVERIFY2(cutMidway(later), qPrintable(m_session.output()));
        takeShotOf(QStringLiteral("episode-cut"));

        // Back on the season: the episode shows its place, the next one was never played.
        press("Escape", 400);
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("seriesSeasonScreen")), qPrintable(m_session.output()));
        const QString cut = E2eWatchWalk::firstTitle(episodes.value(1));
        const QString next = E2eWatchWalk::firstTitle(episodes.value(2));
        QVERIFY2(waitReport("season",
                            [&](const Report &v) {
                                const auto progress = E2eWatchWalk::progressOf(v.value("episods"));
                                return progress.value(cut) > 0.15 && progress.value(cut) < 0.85 &&
                                       progress.value(next, -1) == 0.0;
                            }),
                 qPrintable(m_session.output()));
        QVERIFY(m_session.setDemoFaults({}));

        // Back to the movies grid on the first poster, where the last walk starts.
        press("Escape");
        QVERIFY2(waitScreen(QStringLiteral("contentDetailScreen")), qPrintable(m_session.output()));
        press("Escape");
        QVERIFY2(waitScreen(QStringLiteral("contentsScreen")), qPrintable(m_session.output()));
        press("Escape");
        QVERIFY2(waitScreen(QStringLiteral("homeScreen")), qPrintable(m_session.output()));
        QTest::qWait(500);
        QVERIFY2(m_walk.openFirstPoster({"Left"}), qPrintable(m_session.output()));
    }

    // Last: the program ends here.
    void closingTheWindowMidMovieKeepsThePlace()
    {
        const QString playlist = m_session.report("playlists").value("selected");
        QVERIFY2(!playlist.isEmpty() && playlist != "-", qPrintable(m_session.output()));
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("contentDetailScreen")), qPrintable(m_session.output()));
        QVERIFY(waitReport("detail", [](const Report &v) { return v.value("loading") == "0"; }));
        press("Return");
        QVERIFY2(waitScreen(QStringLiteral("playerScreen")), qPrintable(m_session.output()));
        // The earlier cut left a place: YES resumes there (about 0:30); without the question the
        // right arrow goes 30 s ahead.
        QVERIFY(waitReport(
            "playback", [](const Report &v) { return v.value("playing") == "1"; }, 60000));
        QTest::qWait(2500);
        if (m_session.send("top").contains("yesNoDialog"))
            press("Return");
        else
            press("Right");
        QVERIFY2(waitReport(
                     "playback", [](const Report &v) { return v.value("position").toInt() >= 36; }, 40000),
                 qPrintable(m_session.output()));
        // The window manager's close (Alt+F4), as a person closes a window, and YES to "Exit?".
        press("alt+F4", 600);
        takeShotOf(QStringLiteral("close-question"));
        press("Return", 100);
        QVERIFY2(m_session.waitForProgramEnd(20000), qPrintable(m_session.output()));

        // The playlist's store, read with the command-line tool: the place near 0:36-0:45.
        QString dataDir;
        QDirIterator it(m_session.homePath(), {QStringLiteral("localData")},
                        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        if (it.hasNext())
            dataDir = it.next();
        QVERIFY2(!dataDir.isEmpty(), "no stored data");
        QProcess cli;
        cli.start(TestEnv::executable(QStringLiteral("tavrel-cli")),
                  {QStringLiteral("box"), QStringLiteral("get"), dataDir, QStringLiteral("tavrel-") + playlist,
                   QStringLiteral("continue-watch-movies")});
        QVERIFY2(cli.waitForStarted(10000) && cli.waitForFinished(20000), qPrintable(cli.errorString()));
        const QString stored = QString::fromUtf8(cli.readAllStandardOutput()).trimmed();
        const double fraction = stored.section(QLatin1Char(','), 0, 0).section(QLatin1Char('-'), -1).toDouble();
        QVERIFY2(fraction >= 0.55 && fraction <= 0.9, qPrintable(stored + " " + cli.readAllStandardError()));
    }
};

QTEST_MAIN(E2eFaultsTest)
#include "E2eFaultsTest.moc"
