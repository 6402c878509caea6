#include "support/MediaFixtures.h"
#include "support/TestEnv.h"
#include "support/XServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The real program on a private X display with a window manager, against tavrel-demo on
// 127.0.0.1: Home -> File -> a local video plays, fills the screen and leaves to a framed
// 1280 x 720 window again; Live -> Catch Up -> yesterday -> a programme plays from the archive
// and leaves back to the guide and the live preview.
class E2ePlaybackTest final : public QObject {
    Q_OBJECT

    XServer m_x;
    QTemporaryDir m_demoData;
    QTemporaryDir m_home;
    QTemporaryDir m_videos;
    QProcess m_demo;
    QProcess m_program;
    QString m_output;

    bool waitFor(const QString &line, int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] {
                m_program.waitForReadyRead(20);
                m_output += QString::fromUtf8(m_program.readAllStandardOutput());
                return m_output.contains(line + QLatin1Char('\n'));
            },
            timeoutMs);
    }

    QString send(const QString &command)
    {
        m_output.clear();
        m_program.write((command + QLatin1Char('\n')).toUtf8());
        waitFor(QStringLiteral("done ") + command.section(QLatin1Char(' '), 0, 0), 10000);
        return m_output;
    }

    // A report ("live", "playback", "catchup") as key=value pairs.
    QHash<QString, QString> report(const QString &command)
    {
        const QString out = send(command);
        const QString name = command.section(QLatin1Char(' '), 0, 0);
        const auto m =
            QRegularExpression(QStringLiteral("^%1 (.*)$").arg(name), QRegularExpression::MultilineOption).match(out);
        QHash<QString, QString> values;
        if (!m.hasMatch())
            return values;
        for (const QString &pair : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            values.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        return values;
    }

    bool waitReport(const QString &command, const std::function<bool(const QHash<QString, QString> &)> &test,
                    int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] {
                QTest::qWait(150);
                return test(report(command));
            },
            timeoutMs);
    }

    // A key pressed on the display's keyboard; the program reports when it has handled it.
    void key(const QString &name)
    {
        m_x.pressKey(name);
        QTest::qWait(150);
        send(QStringLiteral("catchup")); // a round trip: the key's events are handled by now
    }

    static QString shot(const QString &name) { return QDir(TAVREL_E2E_SHOTS).filePath(name + ".png"); }
    void takeShot(const QString &name)
    {
        send("shot " + shot(name));
        QVERIFY2(!QImage(shot(name)).isNull(), qPrintable(shot(name)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_x.start(), "Xvfb did not start");
        QVERIFY2(m_x.startWindowManager(), "the window manager did not start");
        m_x.run("xdotool", {"mousemove", "1919", "1079"}); // the pointer off the window
        QProcessEnvironment display = QProcessEnvironment::systemEnvironment();
        display.insert("DISPLAY", m_x.display());

        QVERIFY(QDir().mkpath(TAVREL_E2E_SHOTS));
        QVERIFY2(!TestEnv::executable("tavrel-e2e").isEmpty(), "tavrel-e2e not built");
        m_demo.start(TestEnv::executable("tavrel-demo"),
                     {"--port", QString::number(TAVREL_E2E_PLAYBACK_PORT), "--data", m_demoData.path(), "--media",
                      m_demoData.filePath("media"), "--no-prepare"});
        QVERIFY(m_demo.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [&] {
                m_demo.waitForReadyRead(20);
                return m_demo.readAllStandardOutput().contains("listening");
            },
            20000));

        QProcessEnvironment env = display;
        env.insert("HOME", m_home.path());
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_CONFIG_HOME");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TAVREL_E2E_ENV", TAVREL_E2E_PLAYBACK_ENV);
        m_program.setProcessEnvironment(env);
        m_program.start(TestEnv::executable("tavrel-e2e"), {});
        QVERIFY(m_program.waitForStarted());
        QVERIFY2(waitFor("screen homeScreen", 60000), qPrintable(m_output));
    }

    void cleanupTestCase()
    {
        for (QProcess *process : {&m_program, &m_demo}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(10000);
            }
        }
    }

    void localFilePlaysFullScreenAndLeaves()
    {
        const QString clip = MediaFixtures::multiTrackMp4();
        QVERIFY(!clip.isEmpty());
        const QString path = m_videos.filePath(QStringLiteral("holiday.mp4"));
        QVERIFY(QFile::copy(clip, path));
        QVERIFY(QFile::copy(clip, m_videos.filePath(QStringLiteral("second.mp4"))));

        const auto framed = report("playback");
        QCOMPARE(framed.value("window"), QStringLiteral("1280x720"));
        QCOMPARE(framed.value("framed"), QStringLiteral("1"));

        // The File tile opens the file dialog; the path is typed as a person would.
        send("click homeTile7");
        QTest::qWait(1500);
        send("type " + path);
        send("key Return");
        QVERIFY2(waitFor("screen playerScreen", 15000), qPrintable(m_output));
        QVERIFY2(waitReport(
                     "playback",
                     [](const auto &v) { return v.value("playing") == "1" && v.value("frames").toInt() > 2; }, 60000),
                 qPrintable(m_output));
        QCOMPARE(report("playback").value("title"), QStringLiteral("holiday.mp4"));

        // Full screen fills the screen.
        send("playback full");
        QVERIFY(waitReport(
            "playback", [](const auto &v) { return v.value("window") == "1920x1080"; }, 10000));
        QTest::qWait(600);
        takeShot("file-full-screen");

        // Leaving asks first, then the window is 1280 x 720 with its frame again.
        send("key Escape");
        QTest::qWait(400);
        takeShot("file-stop-question");
        send("click yesButton");
        QVERIFY2(waitFor("screen homeScreen", 10000), qPrintable(m_output));
        const bool normal = waitReport(
            "playback",
            [](const auto &v) {
                return v.value("window") == "1280x720" && v.value("framed") == "1" && v.value("fullscreen") == "0";
            },
            10000);
        QVERIFY2(normal, qPrintable(send("playback")));
    }

    void catchUpPlaysYesterdaysProgramme()
    {
        send("click homeTile0"); // Live
        QVERIFY2(waitFor("screen contentsScreen", 10000), qPrintable(m_output));
        QVERIFY2(waitReport(
                     "live", [](const auto &v) { return v.value("playing") == "1"; }, 60000),
                 qPrintable(m_output));

        send("click catchup");
        QVERIFY2(waitFor("screen catchUpScreen", 10000), qPrintable(m_output));
        QVERIFY(waitReport(
            "catchup", [](const auto &v) { return v.value("loaded") == "1"; }, 30000));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(report("catchup").value("day"), today);
        QTest::qWait(400);
        takeShot("catch-up-today");

        // Real key presses from here on, to the window the manager made active.
        key("Up");
        QCOMPARE(report("catchup").value("day"), QDate::currentDate().addDays(-1).toString(Qt::ISODate));
        key("Right");
        key("Down");
        QTRY_COMPARE(report("catchup").value("program"), QStringLiteral("1"));
        QTest::qWait(300);
        takeShot("catch-up-yesterday");
        key("Return");
        QVERIFY2(waitFor("screen catchUpPlayerPage", 10000), qPrintable(m_output));
        QVERIFY2(waitReport(
                     "live", [](const auto &v) { return v.value("playing") == "1" && v.value("frames").toInt() > 2; },
                     60000),
                 qPrintable(m_output));
        send("bar show");
        QTest::qWait(600);
        takeShot("catch-up-playing");

        // Escape asks "Stop Playback?"; YES goes back to the guide, Escape again to the live
        // preview, which plays again.
        key("Escape");
        QTest::qWait(400);
        send("click yesButton");
        QVERIFY2(waitFor("screen catchUpScreen", 10000), qPrintable(m_output));
        key("Escape");
        QVERIFY2(waitFor("screen contentsScreen", 10000), qPrintable(m_output));
        QVERIFY(waitReport(
            "live", [](const auto &v) { return v.value("playing") == "1"; }, 30000));
    }
};

QTEST_MAIN(E2ePlaybackTest)
#include "E2ePlaybackTest.moc"
