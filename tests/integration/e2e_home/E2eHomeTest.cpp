/*
 * Runs the real tavrel-e2e program as a child process on a private X display started by XServer,
 * against a tavrel-demo child process, and drives it through the line protocol the program prints
 * and reads on stdin. Program wraps one run: it gathers stdout into output, waits for whole lines,
 * sends commands and waits for their "done" reply, and reads label texts. Each test gives the
 * program a fresh temporary folder as HOME, so anything the program stores lives only there and
 * carries over only between runs that share it. Screenshots go under TAVREL_E2E_SHOTS and are
 * checked to load at 1280x720.
 */
#include "support/TestEnv.h"
#include "support/XServer.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// The real program on a private X display, with a temporary home folder, against tavrel-demo on
// 127.0.0.1: from the splash screen to the home screen online, from the stored copy offline, and
// through the no-connection view when there is neither.
class E2eHomeTest final : public QObject {
    Q_OBJECT

    XServer m_x;
    // Passed to the demo as its --data folder, with its "media" subfolder as --media.
    QTemporaryDir m_demoData;

    struct Program {
        QProcess process;
        QString output;

        // Polls every 20 ms and appends what arrived. Because output is only cleared by send, a
        // line printed before this call still counts. Requiring the trailing newline keeps a
        // half-received line from matching.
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
        QString send(const QString &command)
        {
            output.clear();
            process.write((command + QLatin1Char('\n')).toUtf8());
            // The program answers "done" plus the first word only, so "shot /x.png" waits for
            // "done shot". After 5 s it gives up without failing, and whatever arrived is
            // returned.
            waitFor(QStringLiteral("done ") + command.section(QLatin1Char(' '), 0, 0), 5000);
            return output;
        }
        QString text(const QString &name)
        {
            // The program prints "-" for a missing or hidden label. An empty string here means no
            // reply line matched.
            const QString out = send(QStringLiteral("text ") + name);
            const auto m = QRegularExpression(QStringLiteral("text %1 (.*)\n").arg(name)).match(out);
            return m.hasMatch() ? m.captured(1) : QString();
        }
        // Stops a still-running program when the object leaves scope, waiting up to 5 s.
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
        // With the XDG variables gone, Qt derives the data, cache and config paths from HOME, so
        // each temporary home starts with an empty store.
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_CONFIG_HOME");
        env.insert("DISPLAY", m_x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        program.process.setProcessEnvironment(env);
        program.process.start(TestEnv::executable("tavrel-e2e"), {});
        QVERIFY(program.process.waitForStarted());
    }

    void startDemo(QProcess &demo)
    {
        demo.start(TestEnv::executable("tavrel-demo"),
                   {"--port", QString::number(TAVREL_E2E_PORT), "--data", m_demoData.path(), "--media",
                    m_demoData.filePath("media"), "--no-prepare"});
        QVERIFY(demo.waitForStarted());
        // Ready once the demo's stdout reports "listening", within 10 s.
        QVERIFY(QTest::qWaitFor(
            [&] {
                demo.waitForReadyRead(20);
                return demo.readAllStandardOutput().contains("listening");
            },
            10000));
    }

    static void stop(QProcess &process)
    {
        process.terminate();
        // A child that has not exited 10 s after terminate fails the test.
        QVERIFY(process.waitForFinished(10000));
    }

    static QString shot(const QString &name) { return QDir(TAVREL_E2E_SHOTS).filePath(name + ".png"); }
    static void checkShot(const QString &path)
    {
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        // 1280x720 is the program's normal window size.
        QCOMPARE(image.size(), QSize(1280, 720));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_x.start(), "Xvfb did not start");
        // A desktop: frames, activation and keyboard focus come from a window manager.
        QVERIFY2(m_x.startWindowManager(), "the window manager did not start");
        m_x.run("xdotool", {"mousemove", "1919", "1079"}); // the pointer off the window
        QVERIFY(m_demoData.isValid());
        QVERIFY(QDir().mkpath(TAVREL_E2E_SHOTS));
        QVERIFY2(!TestEnv::executable("tavrel-e2e").isEmpty(), "tavrel-e2e not built");
    }

    // One home folder is used for three runs: the first fills the store online, the second reads
    // the stored identity, and the third runs with the demo stopped.
    void onlineThenOffline()
    {
        QTemporaryDir home;
        QProcess demo;
        startDemo(demo);
        {
            Program first;
            start(first, home.path());
            QVERIFY(first.waitFor("screen splashScreen", 20000));
            first.send("shot " + shot("splash-first-start"));
            checkShot(shot("splash-first-start"));
            // First start: nothing stored, so no identity lines.
            QCOMPARE(first.text("macAddressLine"), QStringLiteral("-"));
            QVERIFY2(first.waitFor("screen homeScreen", 40000), qPrintable(first.output));
            QTest::qWait(300);
            first.send("shot " + shot("home"));
            checkShot(shot("home"));

            // The demo's Xtream account expires at 00:00 UTC 90 days from today.
            const QDate day = QDateTime::currentDateTimeUtc().date().addDays(90);
            // Midnight UTC converted to local time. For example, at UTC-5 it becomes 19:00 on the
            // previous day, so the expected date is one day earlier than the UTC date.
            const QString expected =
                QDateTime(day, QTime(0, 0), Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
            QTRY_COMPARE_WITH_TIMEOUT(first.text("expiryHeader"),
                                      QStringLiteral("Current playlist expires: ") + expected, 10000);

            // No window manager gives the window the keyboard focus here, so the tile is clicked.
            first.send("click homeTile2"); // Account
            QTest::qWait(200);
            QCOMPARE(first.text("accountValue2"), expected);
            const QString mac = first.text("accountValue0");
            const QString key = first.text("accountValue1");
            QVERIFY(!mac.isEmpty() && mac != "-");
            QVERIFY(!key.isEmpty() && key != "-");
            first.send("shot " + shot("account-dialog"));
            first.send("key Escape"); // closes the dialog
            QTest::qWait(200);
            first.send("key Escape"); // asks to exit
            QTest::qWait(200);
            first.send("shot " + shot("exit-dialog"));
            // Written directly instead of through send. Return confirms the exit, and the test
            // then waits for the process to end with code 0.
            first.process.write("key Return\n");
            QVERIFY(first.process.waitForFinished(10000));
            QCOMPARE(first.process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(first.process.exitCode(), 0);

            // Next start: the splash shows what the service issued last time.
            Program second;
            start(second, home.path());
            QVERIFY(second.waitFor("screen splashScreen", 20000));
            QCOMPARE(second.text("macAddressLine"), QStringLiteral("Mac Address : ") + mac);
            QCOMPARE(second.text("deviceKeyLine"), QStringLiteral("Device Key : ") + key);
            second.send("shot " + shot("splash-with-identity"));
            checkShot(shot("splash-with-identity"));
        }
        // The inner block has ended, so first and second were destroyed (second terminated) before
        // the demo stops.
        stop(demo);

        // The service is gone; the stored copy still leads home.
        Program offline;
        start(offline, home.path());
        QVERIFY2(offline.waitFor("screen homeScreen", 40000), qPrintable(offline.output));
    }

    // Starts with no demo and an empty home, so the program has neither a service nor a stored
    // copy.
    void noServiceNoCopyThenReload()
    {
        QTemporaryDir home;
        Program program;
        start(program, home.path());
        QVERIFY2(program.waitFor("screen noConnectView", 30000), qPrintable(program.output));
        // output holds everything printed since start, so this shows the home screen never
        // appeared before the no-connection view.
        QVERIFY(!program.output.contains("screen homeScreen"));
        program.send("shot " + shot("no-connection"));

        QProcess demo;
        startDemo(demo);
        // The demo is up only now, so reaching home proves that Reload retried the connection.
        program.send("click reload");
        QVERIFY2(program.waitFor("screen homeScreen", 40000), qPrintable(program.output));
        stop(demo);
    }
};

QTEST_GUILESS_MAIN(E2eHomeTest)
#include "E2eHomeTest.moc"
