#include "support/E2eSession.h"

#include <QtTest>

// The demo's plain M3U playlist names the demo's XMLTV guide in its header. With it selected,
// the live preview lists the channel's programmes and the full-screen banner shows now and next,
// both from that guide.
class E2eGuideTest final : public QObject {
    Q_OBJECT

    E2eSession m_session;
    using Report = QHash<QString, QString>;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_session.start(e2eTestOptions(), &error), qPrintable(error));
    }

    void m3uGuideInPreviewAndBanner()
    {
        m_session.send("select 2"); // "Tavrel M3U"
        QVERIFY2(
            m_session.waitReport(
                "playlists", [](const Report &p) { return p.value("m3u") == "1" && p.value("recent") == "2"; }, 30000),
            qPrintable(m_session.output()));
        // The home screen stays on top while the new playlist loads.
        QVERIFY2(m_session.send("top").contains("top homeScreen"), qPrintable(m_session.output()));
        QTest::qWait(1500);

        m_session.send("click homeTile0"); // Live
        QVERIFY2(m_session.waitFor("screen contentsScreen", 15000), qPrintable(m_session.output()));
        QVERIFY2(m_session.waitReport(
                     "guide", [](const Report &g) { return g.value("rows").toInt() >= 2; }, 60000),
                 qPrintable(m_session.send("guide") + m_session.send("live")));
        QTest::qWait(400);
        QVERIFY(!m_session.shot("m3u-preview-guide").isEmpty());

        m_session.send("preview"); // full screen
        QVERIFY2(m_session.waitReport(
                     "guide", [](const Report &g) { return g.value("now") != "-" && g.value("next") != "-"; }, 30000),
                 qPrintable(m_session.send("guide")));
        m_session.send("bar show");
        QTest::qWait(400);
        QVERIFY(!m_session.shot("m3u-banner").isEmpty());
    }
};

QTEST_GUILESS_MAIN(E2eGuideTest)
#include "E2eGuideTest.moc"
