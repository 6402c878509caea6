#include "support/TestEnv.h"
#include "support/XServer.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The real program on a private X display against tavrel-demo on 127.0.0.1, driven through
// the settings menu and the playlist screens as a person would: clicks on tiles and rows, keys.
class E2eSettingsTest final : public QObject {
    Q_OBJECT

    XServer m_x;
    QTemporaryDir m_demoData;

    struct Program {
        QProcess process;
        QString output;

        bool waitFor(const QString &line, int timeoutMs)
        {
            return QTest::qWaitFor(
                [&] {
                    process.waitForReadyRead(20);
                    output += QString::fromUtf8(process.readAllStandardOutput());
                    return output.contains(line + QLatin1Char('\n'));
                },
                timeoutMs);
        }
        // Sends a command and lets what it started settle for a moment.
        QString send(const QString &command, int settleMs = 300)
        {
            output.clear();
            process.write((command + QLatin1Char('\n')).toUtf8());
            waitFor(QStringLiteral("done ") + command.section(QLatin1Char(' '), 0, 0), 5000);
            const QString answer = output;
            QTest::qWait(settleMs);
            return answer;
        }
        QString answer(const QString &command)
        {
            const QString out = send(command, 0);
            const QString word = command.section(QLatin1Char(' '), 0, 0);
            const auto m = QRegularExpression(QStringLiteral("(?:^|\n)%1 ([^\n]*)\n").arg(word)).match(out);
            return m.hasMatch() ? m.captured(1) : QString();
        }
        // Clicks the widget once it is there (a dialog may still be opening); false when it
        // never shows.
        bool click(const QString &name, int settleMs = 300)
        {
            return QTest::qWaitFor([&] { return !send("click " + name, settleMs).contains("missing " + name); }, 15000);
        }
        QString tile(const QString &name) { return answer("tile " + name).section(QLatin1Char(' '), 1); }
        QStringList categories() { return answer("categories").split(QLatin1Char('|'), Qt::SkipEmptyParts); }
        ~Program()
        {
            if (process.state() != QProcess::NotRunning) {
                process.terminate();
                process.waitForFinished(5000);
            }
        }
    };

    void start(Program &program, const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_CONFIG_HOME");
        env.insert("DISPLAY", m_x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TAVREL_E2E_ENV", TAVREL_E2E_TEST_ENV);
        program.process.setProcessEnvironment(env);
        program.process.start(TestEnv::executable("tavrel-e2e"), {});
        QVERIFY(program.process.waitForStarted());
    }

    void startDemo(QProcess &demo)
    {
        demo.start(TestEnv::executable("tavrel-demo"),
                   {"--port", QString::number(TAVREL_E2E_TEST_PORT), "--data", m_demoData.path(), "--media",
                    m_demoData.filePath("media"), "--no-prepare"});
        QVERIFY(demo.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [&] {
                demo.waitForReadyRead(20);
                return demo.readAllStandardOutput().contains("listening");
            },
            10000));
    }

    static QString shot(const QString &name) { return QDir(TAVREL_E2E_SHOTS).filePath(name + ".png"); }

    // Waits for a screen to come on top (the machine may be busy: generous limits).
    static bool reached(Program &program, const QString &screen, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return program.answer("top") == screen; }, timeoutMs);
    }
    // From home into the settings menu, and one item's dialog.
    [[nodiscard]] static bool openSetting(Program &program, int item)
    {
        return program.click("homeTile5") && reached(program, "settingScreen") &&
               program.click(QStringLiteral("settingItem%1").arg(item));
    }
    // Escape, as a person would; where the keyboard is held elsewhere (the contents screen's
    // search field), the app bar's Home.
    [[nodiscard]] static bool backHome(Program &program)
    {
        program.send("key Escape");
        if (reached(program, "homeScreen", 8000))
            return true;
        if (program.answer("top") == QLatin1String("contentsScreen") && program.click("appBarHome") &&
            reached(program, "homeScreen", 8000))
            return true;
        program.send("shot " + shot("failed-to-reach-home"));
        return false;
    }
    // Opens a kind from home (0 live, 1 movies) and answers its category list; empty when it
    // does not open.
    static QStringList categoriesOf(Program &program, int tile)
    {
        if (!program.click(QStringLiteral("homeTile%1").arg(tile)))
            return {};
        if (!reached(program, "contentsScreen"))
            return {};
        QStringList rows;
        (void)QTest::qWaitFor(
            [&] {
                rows = program.categories();
                return !rows.isEmpty();
            },
            30000);
        return rows;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_x.start(), "Xvfb did not start");
        QVERIFY(m_demoData.isValid());
        QVERIFY(QDir().mkpath(TAVREL_E2E_SHOTS));
        QVERIFY2(!TestEnv::executable("tavrel-e2e").isEmpty(), "tavrel-e2e not built");
    }

    void settingsTakeEffect()
    {
        QTemporaryDir home;
        QProcess demo;
        startDemo(demo);
        Program program;
        start(program, home.path());
        QVERIFY2(program.waitFor("screen homeScreen", 60000), qPrintable(program.output));

        // Hide the first live category that can be hidden; Live then shows one category less.
        const QStringList liveBefore = categoriesOf(program, 0);
        QVERIFY(!liveBefore.isEmpty());
        QVERIFY(backHome(program));
        QVERIFY(openSetting(program, 4));
        program.send("shot " + shot("hide-live-dialog"));
        QVERIFY(program.click("checkRow0"));
        QVERIFY(program.click("okButton"));
        QVERIFY(backHome(program));
        const QStringList liveAfter = categoriesOf(program, 0);
        QCOMPARE(liveAfter.size(), liveBefore.size() - 1);
        QStringList gone = liveBefore;
        for (const QString &row : liveAfter)
            gone.removeOne(row);
        QCOMPARE(gone.size(), 1);
        QVERIFY(backHome(program));

        // A half-watched movie in "Resume to Watch" leaves it when cleared from the history.
        program.send("seed watched-movies 201");
        program.send("seed continue-watch-movies 201-0.50");
        QVERIFY(program.click("homeTile6")); // Reload: the catalogue is read again with its marks
        QVERIFY2(program.waitFor("screen homeScreen", 60000), qPrintable(program.output));
        const QStringList moviesBefore = categoriesOf(program, 1);
        QVERIFY2(moviesBefore.contains("Resume to Watch=1"), qPrintable(moviesBefore.join('|')));
        QVERIFY(backHome(program));
        QVERIFY(openSetting(program, 8));
        QVERIFY(program.click("checkRow0"));
        program.send("shot " + shot("clear-movies-dialog"));
        QVERIFY(program.click("okButton"));
        QVERIFY(backHome(program));
        const QStringList moviesAfter = categoriesOf(program, 1);
        QVERIFY2(!moviesAfter.contains("Resume to Watch=1"), qPrintable(moviesAfter.join('|')));

        // List, then grid: the contents screen follows the layout setting when it opens.
        QCOMPARE(program.answer("contents"), QStringLiteral("grid=0"));
        QVERIFY(backHome(program));
        QVERIFY(openSetting(program, 3));
        QVERIFY(program.click("checkRow1"));
        QVERIFY(program.click("okButton"));
        QVERIFY(backHome(program));
        QVERIFY(program.click("homeTile1"));
        QTRY_COMPARE_WITH_TIMEOUT(program.answer("contents"), QStringLiteral("grid=1"), 5000);
        program.send("shot " + shot("movies-grid-layout"));
        QVERIFY(backHome(program));

        // Another language of the demo: the settings and home texts follow.
        QCOMPARE(program.tile("homeTile5"), QStringLiteral("Settings"));
        QVERIFY(openSetting(program, 2));
        QVERIFY(program.click("checkRow1")); // Deutsch
        QVERIFY(program.click("okButton", 800));
        QCOMPARE(program.tile("settingItem10"), QStringLiteral("Sortierung der Sender"));
        program.send("shot " + shot("settings-in-german"));
        QVERIFY(backHome(program));
        QCOMPARE(program.tile("homeTile5"), QStringLiteral("Einstellungen"));
        QCOMPARE(program.tile("homeTile1"), QStringLiteral("Filme"));
        program.send("shot " + shot("home-in-german"));
        demo.terminate();
        demo.waitForFinished(5000);
    }

    void playlistsAddSwitchEditDelete()
    {
        QTemporaryDir home;
        QProcess demo;
        startDemo(demo);
        Program program;
        start(program, home.path());
        QVERIFY2(program.waitFor("screen homeScreen", 60000), qPrintable(program.output));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(TAVREL_E2E_TEST_PORT);
        QVERIFY(program.answer("playlists").startsWith("selected=0 "));

        // Add an M3U playlist; the demo playlist was selected, so the program starts over.
        QVERIFY(program.click("homeTile4"));
        QVERIFY(reached(program, "playlistScreen"));
        program.send("shot " + shot("playlist-screen"));
        QVERIFY(program.click("addPlaylistItem"));
        QVERIFY(reached(program, "editPlaylistScreen"));
        program.send("focus nameField");
        program.send("type Extra");
        program.send("focus urlField");
        program.send("type " + base + "/lists/tavrel.m3u");
        program.send("shot " + shot("edit-playlist-filled"));
        QVERIFY(program.click("submitButton", 0));
        QVERIFY2(program.waitFor("screen splashScreen", 20000), qPrintable(program.output));
        QVERIFY2(program.waitFor("screen homeScreen", 60000), qPrintable(program.output));
        const QString listed = program.answer("playlists");
        const auto added = QRegularExpression(QStringLiteral("\\|([0-9]+)=Extra ")).match(listed);
        QVERIFY2(added.hasMatch(), qPrintable(listed));
        const QString id = added.captured(1);

        // Switch to it: its catalogue loads and Live shows its channels.
        QVERIFY(program.click("homeTile4"));
        QVERIFY(program.click("playlistItem3"));
        program.send("shot " + shot("playlist-actions"));
        QVERIFY(program.click("connectButton", 0));
        QVERIFY2(program.waitFor("screen homeScreen", 40000), qPrintable(program.output));
        QVERIFY(program.answer("playlists").startsWith("selected=" + id + " "));
        QVERIFY(!categoriesOf(program, 0).isEmpty());
        QVERIFY(backHome(program));

        // Edit its name.
        QVERIFY(program.click("homeTile4"));
        QVERIFY(program.click("playlistItem3"));
        QVERIFY(program.click("editButton"));
        QVERIFY(reached(program, "editPlaylistScreen"));
        program.send("focus nameField");
        program.send("type Renamed");
        QVERIFY(program.click("submitButton", 0));
        QVERIFY2(program.waitFor("screen playlistScreen", 20000), qPrintable(program.output));
        QTRY_VERIFY_WITH_TIMEOUT(program.answer("playlists").contains("|" + id + "=ExtraRenamed "), 5000);

        // Switch back to the demo playlist, then delete the added one.
        QVERIFY(program.click("playlistItem0"));
        QVERIFY(program.click("connectButton", 0));
        QVERIFY2(program.waitFor("screen homeScreen", 40000), qPrintable(program.output));
        QVERIFY(program.answer("playlists").startsWith("selected=0 "));
        QVERIFY(program.click("homeTile4"));
        QVERIFY(program.click("playlistItem3"));
        QVERIFY(program.click("deleteButton"));
        program.send("shot " + shot("delete-confirmation"));
        QVERIFY(program.click("yesButton", 1000));
        QTRY_VERIFY_WITH_TIMEOUT(!program.answer("playlists").contains(id + "="), 10000);
        QVERIFY(backHome(program));

        demo.terminate();
        demo.waitForFinished(5000);
    }

    void fiveQuickSwitchesShowTheLastChosen()
    {
        QTemporaryDir home;
        QProcess demo;
        startDemo(demo);
        Program program;
        start(program, home.path());
        QVERIFY2(program.waitFor("screen homeScreen", 60000), qPrintable(program.output));
        // Five quick switches between two playlists: the one chosen last is the one shown.
        for (int i = 0; i < 5; ++i) {
            program.send("select 2", 0);
            program.send("select 1", 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(program.answer("playlists").startsWith("selected=1 "), 30000);
        QTest::qWait(3000);
        // The Xtream account of playlist 1, not the M3U of playlist 2, is what the session holds.
        const QString last = program.answer("playlists");
        QVERIFY2(last.startsWith("selected=1 ") && last.endsWith(" recent=1 m3u=0"), qPrintable(last));
        const QStringList live = categoriesOf(program, 0);
        program.send("shot " + shot("live-after-quick-switches"));
        QVERIFY(!live.isEmpty());
        demo.terminate();
        demo.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(E2eSettingsTest)
#include "E2eSettingsTest.moc"
