#include "support/E2eSession.h"
#include "support/MediaFixtures.h"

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

    E2eSession m_session;
    QTemporaryDir m_videos;
    QString m_output;

    bool waitFor(const QString &line, int timeoutMs)
    {
        const bool seen = m_session.waitFor(line, timeoutMs);
        m_output = m_session.output();
        return seen;
    }

    QString send(const QString &command)
    {
        m_output = m_session.send(command);
        return m_output;
    }

    // A report ("live", "playback", "catchup") as key=value pairs.
    QHash<QString, QString> report(const QString &command) { return m_session.report(command); }

    bool waitReport(const QString &command, const std::function<bool(const QHash<QString, QString> &)> &test,
                    int timeoutMs)
    {
        return m_session.waitReport(command, test, timeoutMs);
    }

    // A key pressed on the display's keyboard; the program reports when it has handled it.
    void key(const QString &name)
    {
        m_session.pressKey(name);
        QTest::qWait(150);
        send(QStringLiteral("catchup")); // a round trip: the key's events are handled by now
    }

    void takeShot(const QString &name) { QVERIFY2(!m_session.shot(name).isEmpty(), qPrintable(name)); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_session.start(e2eTestOptions(), &error), qPrintable(error));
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
        // The channels screen has the keyboard again: Escape goes home.
        key("Escape");
        QVERIFY2(waitFor("screen homeScreen", 10000), qPrintable(m_output));
    }
};

QTEST_MAIN(E2ePlaybackTest)
#include "E2ePlaybackTest.moc"
