#include "support/E2eSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

// Live TV as a person zaps with the keyboard, on a display with a window manager: Live -> the
// guide grid (G) -> a later programme of another channel -> Enter plays that channel; "3" ->
// channel number 3; Backspace -> the channel before; "1" and the wait -> channel number 1. Pictures of the grid in the
// normal window and over the whole screen; the provider never sees two streams at once.
class E2eGridTest final : public QObject {
    Q_OBJECT

    E2eSession m_session;

    using Report = QHash<QString, QString>;
    bool waitLive(const std::function<bool(const Report &)> &test, int timeoutMs = 30000)
    {
        return m_session.waitReport(QStringLiteral("live"), test, timeoutMs);
    }
    bool waitEpg(const std::function<bool(const Report &)> &test, int timeoutMs = 20000)
    {
        return m_session.waitReport(QStringLiteral("epg"), test, timeoutMs);
    }
    bool waitWindow(const std::function<bool(const Report &)> &test, int timeoutMs = 10000)
    {
        return m_session.waitReport(QStringLiteral("window"), test, timeoutMs);
    }
    void press(const QString &key, int settleMs = 300)
    {
        m_session.pressKey(key);
        QTest::qWait(settleMs);
    }
    static bool normalWindow(const Report &w) { return w.value("w") == "1280" && w.value("h") == "720"; }
    static bool fillsScreen(const Report &w)
    {
        return w.value("full") == "1" && w.value("w") + "x" + w.value("h") == w.value("screen");
    }
    // The demo's count of live streams each account had open at once.
    QJsonObject accounts()
    {
        QNetworkAccessManager net;
        QNetworkReply *reply =
            net.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/demo/status").arg(TAVREL_E2E_TEST_PORT))));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
            return {};
        const QJsonObject status = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return status.value(QLatin1String("accounts")).toObject();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_session.start(e2eTestOptions(), &error), qPrintable(error));
        QVERIFY2(waitWindow([](const Report &w) { return w.value("active") == "1" && normalWindow(w); }, 20000),
                 qPrintable(m_session.output()));
        // The demo makes a channel's clip on its first request, which on a busy machine outlasts
        // the player's patience: the channels of the walk (the first few of the list) are made
        // first, through their archive segments.
        QNetworkAccessManager net;
        QNetworkReply *reply = net.get(QNetworkRequest(QUrl(
            QStringLiteral("http://127.0.0.1:%1/player_api.php?username=demo&password=demo&action=get_live_streams")
                .arg(TAVREL_E2E_TEST_PORT))));
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 20000));
        const QJsonArray channels = QJsonDocument::fromJson(reply->readAll()).array();
        reply->deleteLater();
        QVERIFY(channels.size() >= 5);
        for (int i = 0; i < 5; ++i) {
            const int id = channels.at(i).toObject().value(QLatin1String("stream_id")).toInt();
            QVERIFY2(m_session.fetchFromDemo(QStringLiteral("/live/demo/demo/%1/0.ts").arg(id), 240000),
                     qPrintable(QString::number(id)));
        }
    }

    void gridNumberAndPreviousChannel()
    {
        // Home: the first arrow selects Live, Enter opens it; the preview plays the first channel.
        press("Down");
        press("Return");
        QVERIFY2(m_session.waitFor("screen contentsScreen", 10000), qPrintable(m_session.output()));
        QVERIFY2(
            waitLive([](const Report &v) { return v.value("playing") == "1" && v.value("frames").toInt() > 2; }, 60000),
            qPrintable(m_session.send("live") + QJsonDocument(accounts()).toJson(QJsonDocument::Compact)));
        const QString first = m_session.report("live").value("channel");

        // G: the grid, on the previewed channel at the present moment, its programmes in.
        press("g", 600);
        QVERIFY2(m_session.waitFor("screen guideScreen", 10000), qPrintable(m_session.output()));
        QVERIFY2(waitEpg([&](const Report &e) { return e.value("channel") == first && e.value("title") != "-"; }),
                 qPrintable(m_session.send("epg")));
        QCOMPARE(m_session.report("epg").value("future"), QStringLiteral("0"));
        QTest::qWait(800); // logos
        QVERIFY(!m_session.shot("guide-grid").isEmpty());

        // Four channels down, then the next programme: one still to come.
        for (int i = 0; i < 4; ++i)
            press("Down");
        press("Right", 600);
        Report epg = m_session.report("epg");
        QVERIFY2(epg.value("channel") != first && epg.value("future") == "1", qPrintable(m_session.send("epg")));
        QVERIFY2(waitEpg([](const Report &e) { return e.value("title") != "-"; }), qPrintable(m_session.send("epg")));
        const QString chosen = epg.value("channel");

        // The same grid over the whole screen: more rows and more hours, the focus where it was.
        m_session.send("fullscreen on");
        QVERIFY2(waitWindow(fillsScreen), qPrintable(m_session.send("window")));
        QTest::qWait(800);
        QVERIFY(!m_session.shot("guide-grid-full-screen").isEmpty());
        QCOMPARE(m_session.report("epg").value("channel"), chosen);
        m_session.send("fullscreen off");
        QVERIFY2(waitWindow(normalWindow), qPrintable(m_session.send("window")));

        // Enter: that channel plays live over the whole screen.
        press("Return", 600);
        QVERIFY2(m_session.waitFor("screen contentsScreen", 10000), qPrintable(m_session.output()));
        QVERIFY2(waitLive([&](const Report &v) {
                     return v.value("channel") == chosen && v.value("compact") == "0" && v.value("playing") == "1";
                 }),
                 qPrintable(m_session.send("live")));

        // "3": channel number 3 plays (no longer number of the list starts with 3, so it needs no
        // wait).
        const auto channelNumbered = [this](int number) {
            return m_session.send(QStringLiteral("number %1").arg(number))
                .section(QLatin1Char('\n'), 0, 0)
                .section(QLatin1Char(' '), 2);
        };
        const QString three = channelNumbered(3);
        QVERIFY2(!three.isEmpty() && three != "-" && three != chosen, qPrintable(three));
        press("3", 200);
        QVERIFY2(
            waitLive([&](const Report &v) { return v.value("channel") == three && v.value("playing") == "1"; }, 15000),
            qPrintable(m_session.send("live")));

        // Backspace: the channel before.
        press("BackSpace");
        QVERIFY2(waitLive([&](const Report &v) { return v.value("channel") == chosen && v.value("playing") == "1"; }),
                 qPrintable(m_session.send("live")));

        // "1" may still become 10 to 15: the digit shows in the corner and the channel plays on
        // until the wait is over; then number 1 plays.
        const QString one = channelNumbered(1);
        press("1", 300);
        QVERIFY(!m_session.shot("number-typed").isEmpty());
        QCOMPARE(m_session.report("live").value("channel"), chosen);
        QVERIFY2(
            waitLive([&](const Report &v) { return v.value("channel") == one && v.value("playing") == "1"; }, 15000),
            qPrintable(m_session.send("live")));

        // The provider never had two streams of the account open at once.
        const QJsonObject counted = accounts();
        QVERIFY2(!counted.isEmpty(), "no live stream counted");
        for (auto it = counted.begin(); it != counted.end(); ++it)
            QVERIFY2(it.value().toObject().value(QLatin1String("most")).toInt() == 1,
                     qPrintable(QJsonDocument(counted).toJson(QJsonDocument::Compact)));
    }
};

QTEST_MAIN(E2eGridTest)
#include "E2eGridTest.moc"
