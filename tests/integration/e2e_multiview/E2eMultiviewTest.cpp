#include "support/E2eSession.h"

#include <QtTest>

// The multiview page as a person uses it, with real key presses only on a desktop with a window
// manager: from the live channels, M adds the previewed channel; Escape goes back to the
// channels and keeps the set; four channels make 1+1, one big and two, then 2x2; the arrows move
// the focus and the sound with it; Enter swaps the focused tile into the big place, Delete removes
// it, F fills the screen and Escape leaves full screen, then the page.
class E2eMultiviewTest final : public QObject {
    Q_OBJECT

    E2eSession m_session;

    using Report = QHash<QString, QString>;
    void press(const QString &key, int settleMs = 300)
    {
        m_session.pressKey(key);
        QTest::qWait(settleMs);
    }
    bool waitMultiview(const std::function<bool(const Report &)> &test, int timeoutMs = 60000)
    {
        return m_session.waitReport(QStringLiteral("multiview"), test, timeoutMs);
    }
    bool waitLive(const std::function<bool(const Report &)> &test, int timeoutMs = 60000)
    {
        return m_session.waitReport(QStringLiteral("live"), test, timeoutMs);
    }
    // All n tiles play and have drawn frames, exactly one has the sound: the focused one.
    static bool playingWithOneSound(const Report &v, int n)
    {
        const QStringList playing = v.value("playing").split(',');
        const QStringList sound = v.value("sound").split(',');
        if (v.value("tiles").toInt() != n || playing.size() != n || playing.contains("0"))
            return false;
        return v.value("frames").toInt() > 5 && sound.count("1") == 1 && sound.value(v.value("focus").toInt()) == "1";
    }
    QString previewChannel() { return m_session.report("live").value("channel"); }
    void backToChannels()
    {
        press("Escape");
        QVERIFY2(m_session.waitFor("screen contentsScreen", 10000), qPrintable(m_session.output()));
        QVERIFY2(waitLive([](const Report &v) { return v.value("playing") == "1"; }),
                 qPrintable(m_session.send("live")));
    }
    void shot(const QString &name)
    {
        QTest::qWait(600);
        QVERIFY2(!m_session.shot(name).isEmpty(), qPrintable(name));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_session.start(e2eTestOptions(), &error), qPrintable(error));
        QVERIFY2(m_session.waitReport(
                     "window", [](const Report &w) { return w.value("active") == "1"; }, 20000),
                 qPrintable(m_session.output()));
    }

    void keyboardWalkThroughTheLayouts()
    {
        // Home -> Live; the preview plays; Right goes to the channel list.
        press("Down");
        press("Return");
        QVERIFY2(m_session.waitFor("screen contentsScreen", 10000), qPrintable(m_session.output()));
        QVERIFY2(waitLive([](const Report &v) { return v.value("playing") == "1" && v.value("frames").toInt() > 2; }),
                 qPrintable(m_session.send("live")));
        press("Right");

        // M: the previewed channel alone on the page.
        QStringList added{previewChannel()};
        press("m");
        QVERIFY2(m_session.waitFor("screen multiviewScreen", 10000), qPrintable(m_session.output()));
        QVERIFY2(waitMultiview([](const Report &v) { return playingWithOneSound(v, 1); }),
                 qPrintable(m_session.send("multiview")));
        QCOMPARE(m_session.report("multiview").value("ids"), added.join(','));
        shot("multiview-one");

        // Back on the channels the preview plays again; the next channel joins the kept set.
        const QStringList shapes{"multiview-1+1", "multiview-1-big-2", "multiview-2x2"};
        for (int n = 2; n <= 4; ++n) {
            backToChannels();
            press("Down", 800);
            QVERIFY2(waitLive([&](const Report &v) { return !added.contains(v.value("channel")); }),
                     qPrintable(m_session.send("live")));
            added << previewChannel();
            press("m");
            QVERIFY2(waitMultiview([n](const Report &v) { return playingWithOneSound(v, n); }, 90000),
                     qPrintable(m_session.send("multiview")));
            const Report v = m_session.report("multiview");
            QCOMPARE(v.value("ids"), added.join(','));
            QCOMPARE(v.value("focus").toInt(), n - 1); // the channel just added
            shot(shapes[n - 2]);
        }

        // 2x2, focus bottom right. Up: top right has the focus and the sound.
        press("Up");
        QVERIFY2(waitMultiview([](const Report &v) { return v.value("focus") == "1" && v.value("sound") == "0,1,0,0"; },
                               5000),
                 qPrintable(m_session.send("multiview")));
        shot("multiview-focus-moved");

        // Enter: the top right channel changes places with the big (first) one.
        press("Return");
        QVERIFY2(waitMultiview(
                     [&](const Report &v) {
                         return v.value("focus") == "0" &&
                                v.value("ids") == QStringList{added[1], added[0], added[2], added[3]}.join(',') &&
                                v.value("sound") == "1,0,0,0";
                     },
                     5000),
                 qPrintable(m_session.send("multiview")));
        shot("multiview-swapped");

        // Delete: three left, one big and two beside it, still one sound.
        press("Delete");
        QVERIFY2(waitMultiview([](const Report &v) { return playingWithOneSound(v, 3); }, 30000),
                 qPrintable(m_session.send("multiview")));
        QCOMPARE(m_session.report("multiview").value("ids"), QStringList({added[0], added[2], added[3]}).join(','));
        shot("multiview-removed");

        // F fills the screen; Escape leaves full screen, then the page.
        press("f", 800);
        QVERIFY2(waitMultiview([](const Report &v) { return v.value("full") == "1" && playingWithOneSound(v, 3); }),
                 qPrintable(m_session.send("multiview")));
        shot("multiview-full-screen");
        press("Escape", 800);
        QVERIFY2(waitMultiview([](const Report &v) { return v.value("full") == "0"; }, 10000),
                 qPrintable(m_session.send("multiview")));
        backToChannels();

        // The set is kept: M on a channel already in it opens the page on the same three.
        press("m");
        QVERIFY2(m_session.waitFor("screen multiviewScreen", 10000), qPrintable(m_session.output()));
        QVERIFY2(waitMultiview([](const Report &v) { return playingWithOneSound(v, 3); }, 90000),
                 qPrintable(m_session.send("multiview")));
        QCOMPARE(m_session.report("multiview").value("ids"), QStringList({added[0], added[2], added[3]}).join(','));
        backToChannels();
    }
};

QTEST_MAIN(E2eMultiviewTest)
#include "E2eMultiviewTest.moc"
