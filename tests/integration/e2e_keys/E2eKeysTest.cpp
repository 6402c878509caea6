#include "support/E2eSession.h"

#include <QtTest>

// Live TV as a person uses it on a desktop, with real key presses only: Home -> Live, a previewed
// channel with its guide, full screen over the whole screen with the banner's now/next, and back
// to a normal framed 1280 x 720 window.
class E2eKeysTest final : public QObject {
    Q_OBJECT

    E2eSession m_session;

    using Report = QHash<QString, QString>;
    bool waitLive(const std::function<bool(const Report &)> &test, int timeoutMs = 30000)
    {
        return m_session.waitReport(QStringLiteral("live"), test, timeoutMs);
    }
    bool waitWindow(const std::function<bool(const Report &)> &test, int timeoutMs = 10000)
    {
        return m_session.waitReport(QStringLiteral("window"), test, timeoutMs);
    }
    void press(const QString &key, int settleMs = 250)
    {
        m_session.pressKey(key);
        QTest::qWait(settleMs);
    }
    static bool normalWindow(const Report &w)
    {
        return w.value("w") == "1280" && w.value("h") == "720" && w.value("full") == "0" && w.value("framed") == "1" &&
               w.value("fixed") == "1";
    }
    static bool fillsScreen(const Report &w)
    {
        return w.value("full") == "1" && w.value("x") == "0" && w.value("y") == "0" &&
               w.value("w") + "x" + w.value("h") == w.value("screen");
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_session.start(e2eTestOptions(), &error), qPrintable(error));
        // The window manager gives the program's window the focus and a frame.
        QVERIFY2(waitWindow([](const Report &w) { return w.value("active") == "1" && normalWindow(w); }, 20000),
                 qPrintable(m_session.output()));
    }

    void keyboardWalkThroughLiveTv()
    {
        // Home: the first arrow selects Live, Enter opens it.
        press("Down");
        press("Return");
        QVERIFY2(m_session.waitFor("screen contentsScreen", 10000), qPrintable(m_session.output()));
        QVERIFY2(
            waitLive([](const Report &v) { return v.value("playing") == "1" && v.value("frames").toInt() > 2; }, 60000),
            qPrintable(m_session.output()));
        const QString first = m_session.report("live").value("channel");
        QVERIFY(m_session.waitReport(
            "guide", [](const Report &g) { return g.value("rows").toInt() > 0; }, 20000));
        m_session.shot("preview-with-guide");

        // Enter on the category that is already selected: the preview keeps playing the same
        // channel and its guide comes back.
        press("Return", 600);
        QVERIFY2(m_session.waitReport(
                     "guide", [](const Report &g) { return g.value("rows").toInt() > 0; }, 15000),
                 qPrintable(m_session.send("guide")));
        QCOMPARE(m_session.report("live").value("channel"), first);

        // Right moves to the channel list on the previewed channel; Enter plays it over the whole
        // screen without reopening the stream (the stream clock goes on).
        press("Right");
        const double before = m_session.report("live").value("position").toDouble();
        press("Return");
        QVERIFY2(waitWindow(fillsScreen), qPrintable(m_session.send("window") + m_session.send("live")));
        QVERIFY(waitLive([](const Report &v) { return v.value("compact") == "0" && v.value("playing") == "1"; }));
        QCOMPARE(m_session.report("live").value("channel"), first);
        QVERIFY2(m_session.report("live").value("position").toDouble() >= before, qPrintable(m_session.send("live")));
        QVERIFY(waitLive([](const Report &v) { return v.value("frames").toInt() > 5; }));
        QVERIFY(m_session.waitReport(
            "guide", [](const Report &g) { return g.value("now") != "-"; }, 15000));

        // Down zaps to the next channel, never previewed: its banner fills in once its guide is in.
        press("Down");
        QVERIFY(waitLive([&](const Report &v) { return v.value("channel") != first && v.value("channel") != "-"; }));
        QVERIFY2(m_session.waitReport(
                     "guide", [](const Report &g) { return g.value("now") != "-" && g.value("next") != "-"; }, 20000),
                 qPrintable(m_session.send("guide")));
        const QString second = m_session.report("live").value("channel");
        m_session.send("bar show");
        QTest::qWait(400);
        m_session.shot("full-screen-banner");

        // Escape: back to the preview of that channel, in the normal window again.
        press("Escape");
        QVERIFY(waitLive([](const Report &v) { return v.value("compact") == "1"; }));
        QVERIFY2(waitWindow(normalWindow), qPrintable(m_session.send("window")));
        QCOMPARE(m_session.report("live").value("channel"), second);
        QVERIFY(!m_session.output().contains("screen homeScreen"));

        // The control bar's own full-screen toggle fills the screen as well, and leaving the
        // player with Escape brings the window back the same way.
        press("Return"); // the previewed channel again: full screen
        QVERIFY(waitLive([](const Report &v) { return v.value("compact") == "0"; }));
        QVERIFY(waitWindow(fillsScreen));
        m_session.send("bar fullscreen"); // leave native full screen from the bar
        QVERIFY2(waitWindow(normalWindow), qPrintable(m_session.send("window")));
        m_session.send("bar fullscreen");
        QVERIFY2(waitWindow(fillsScreen), qPrintable(m_session.send("window")));
        press("Escape");
        QVERIFY(waitLive([](const Report &v) { return v.value("compact") == "1"; }));
        QVERIFY2(waitWindow(normalWindow), qPrintable(m_session.send("window")));

        // Escape again: home, in a normal framed window centred as at the start.
        press("Escape");
        QVERIFY2(m_session.waitFor("screen homeScreen", 10000), qPrintable(m_session.output()));
        QVERIFY2(waitWindow(normalWindow), qPrintable(m_session.send("window")));
        m_session.shot("home-after-live");
    }
};

QTEST_GUILESS_MAIN(E2eKeysTest)
#include "E2eKeysTest.moc"
