#include "support/E2eSession.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtTest>

// The real program on a private X display against tavrel-demo on 127.0.0.1: Home -> Live with a
// playing preview, full screen with its controls, zapping, back to the preview and Home; a
// failing stream ends on the no-signal picture; nothing of the player outlives the screen.
class E2eLiveTest final : public QObject {
    Q_OBJECT

    E2eSession m_session;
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

    // The "live" report as a map: players, and for the shown channel player its channel,
    // compact, playing, frames, status, reloads, nosignal, controls, drawer, picture, window.
    QHash<QString, QString> live() { return m_session.report(QStringLiteral("live")); }

    bool waitLive(const std::function<bool(const QHash<QString, QString> &)> &test, int timeoutMs)
    {
        return m_session.waitReport(QStringLiteral("live"), test, timeoutMs);
    }

    QStringList threads()
    {
        const QString out = send(QStringLiteral("threads"));
        const auto m =
            QRegularExpression(QStringLiteral("^threads (.*)$"), QRegularExpression::MultilineOption).match(out);
        return m.hasMatch() ? m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
    }

    void takeShot(const QString &name) { QVERIFY2(!m_session.shot(name).isEmpty(), qPrintable(name)); }

    void setFaults(const QByteArray &lines)
    {
        QNetworkAccessManager net;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/demo/faults").arg(TAVREL_E2E_TEST_PORT));
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        QNetworkReply *reply = lines.isEmpty() ? net.deleteResource(request) : net.post(request, lines);
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        reply->deleteLater();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_session.start(e2eTestOptions(), &error), qPrintable(error));
    }

    void homeLiveFullScreenZapAndBack()
    {
        const QStringList before = threads();
        QVERIFY(!before.isEmpty());
        QCOMPARE(live().value("players"), QStringLiteral("0"));

        send("click homeTile0"); // Live
        QVERIFY2(waitFor("screen contentsScreen", 10000), qPrintable(m_output));

        // The preview plays the first channel of "all" and draws frames; it shows no controls.
        QVERIFY2(
            waitLive([](const auto &v) { return v.value("playing") == "1" && v.value("frames").toInt() > 2; }, 60000),
            qPrintable(m_output));
        auto state = live();
        QCOMPARE(state.value("players"), QStringLiteral("1"));
        QCOMPARE(state.value("compact"), QStringLiteral("1"));
        QCOMPARE(state.value("controls"), QStringLiteral("0"));
        const QString first = state.value("channel");
        QVERIFY(!first.isEmpty() && first != "-");
        QTest::qWait(500);
        takeShot("channels-list");

        // Full screen: a new player view on the same player, with controls.
        send("preview");
        QVERIFY(waitLive([](const auto &v) { return v.value("compact") == "0"; }, 10000));
        QCOMPARE(live().value("channel"), first);
        QVERIFY(waitLive([](const auto &v) { return v.value("playing") == "1"; }, 30000));
        const int framesAtEntry = live().value("frames").toInt();
        QVERIFY(waitLive([&](const auto &v) { return v.value("frames").toInt() > framesAtEntry + 2; }, 30000));
        send("bar show");
        QVERIFY(waitLive([](const auto &v) { return v.value("controls") == "1"; }, 5000));
        QTest::qWait(300);
        takeShot("full-screen-controls");

        send("bar settings");
        QVERIFY(waitLive([](const auto &v) { return v.value("drawer") == "1"; }, 5000));
        QTest::qWait(400);
        takeShot("settings-drawer");
        send("bar close");
        QVERIFY(waitLive([](const auto &v) { return v.value("drawer") == "0"; }, 5000));

        send("bar audio");
        QTest::qWait(400);
        takeShot("track-dialog");
        send("key Escape"); // closes the dialog only
        QTest::qWait(300);
        QCOMPARE(live().value("compact"), QStringLiteral("0"));

        send("bar picture");
        QVERIFY(
            waitLive([](const auto &v) { return v.value("picture") == "1" && v.value("window") != "1280x720"; }, 5000));
        QTest::qWait(400);
        takeShot("picture-in-picture");
        send("bar window");
        QVERIFY(
            waitLive([](const auto &v) { return v.value("picture") == "0" && v.value("window") == "1280x720"; }, 5000));

        // Escape returns to the preview; Right moves to the channel list, Enter plays the
        // previewed channel full screen again, and Down zaps to the next one.
        send("key Escape");
        QVERIFY(waitLive([](const auto &v) { return v.value("compact") == "1"; }, 10000));
        QVERIFY(!m_output.contains("screen homeScreen"));
        QTest::qWait(200);
        send("key Right");
        QTest::qWait(200);
        send("key Return");
        QVERIFY(waitLive([](const auto &v) { return v.value("compact") == "0"; }, 10000));
        QCOMPARE(live().value("channel"), first);
        send("key Down");
        QVERIFY(
            waitLive([&](const auto &v) { return v.value("channel") != first && v.value("channel") != "-"; }, 10000));
        const QString second = live().value("channel");
        QVERIFY(waitLive([](const auto &v) { return v.value("playing") == "1" && v.value("compact") == "0"; }, 30000));
        const int framesOnSecond = live().value("frames").toInt();
        QVERIFY(waitLive([&](const auto &v) { return v.value("frames").toInt() > framesOnSecond + 2; }, 30000));

        // Escape returns to the preview of that channel and stays on the contents screen.
        send("key Escape");
        QVERIFY(waitLive([](const auto &v) { return v.value("compact") == "1"; }, 10000));
        QCOMPARE(live().value("channel"), second);
        QVERIFY(!m_output.contains("screen homeScreen"));
        QVERIFY(waitLive([](const auto &v) { return v.value("playing") == "1"; }, 30000));

        // While Live is open the player runs threads of its own ("mpv/..."); once the screen is
        // gone so are they, and so is the player. (The GL driver's threads stay with the
        // process once a GL context has existed, and are not the player's.)
        const auto playerThreads = [this] { return threads().filter(QRegularExpression(QStringLiteral("^mpv/"))); };
        QVERIFY2(!playerThreads().isEmpty(), qPrintable(threads().join(' ')));
        QVERIFY(before.filter(QRegularExpression(QStringLiteral("^mpv/"))).isEmpty());
        send("key Escape");
        QVERIFY2(waitFor("screen homeScreen", 10000), qPrintable(m_output));
        QVERIFY(waitLive([](const auto &v) { return v.value("players") == "0" && !v.contains("channel"); }, 10000));
        QStringList left;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         left = playerThreads();
                         return left.isEmpty();
                     },
                     10000),
                 qPrintable(left.join(' ')));
    }

    void failingChannelReconnectsUntilItPlaysAgain()
    {
        send("click homeTile0");
        QVERIFY2(waitFor("screen contentsScreen", 10000), qPrintable(m_output));
        QVERIFY(waitLive([](const auto &v) { return v.value("playing") == "1"; }, 60000));
        QTest::qWait(300);
        send("key Right");
        QTest::qWait(200);
        send("key Return");
        QVERIFY(waitLive([](const auto &v) { return v.value("compact") == "0" && v.value("playing") == "1"; }, 30000));
        const QString playing = live().value("channel");

        // Every live stream now fails: the channel being watched is not given up. It is reopened
        // again and again, "Reconnecting (n)" over the picture, and no no-signal picture comes.
        setFaults("live=error");
        send("key Down");
        QVERIFY(waitLive([&](const auto &v) { return v.value("channel") != playing; }, 10000));
        const auto attempts = [](const auto &v) {
            const QString text = v.value("reconnect");
            if (!text.startsWith(QLatin1String("Reconnecting_(")))
                return 0;
            return text.mid(14).chopped(1).toInt();
        };
        QVERIFY2(waitLive([&](const auto &v) { return attempts(v) >= 3; }, 60000), qPrintable(send("live")));
        auto state = live();
        QCOMPARE(state.value("playing"), QStringLiteral("0"));
        QCOMPARE(state.value("nosignal"), QStringLiteral("0"));
        send("bar show");
        QTest::qWait(300);
        takeShot("reconnecting");

        // The server is back: the channel plays again by itself, with nothing pressed.
        setFaults(QByteArray());
        QVERIFY2(waitLive([](const auto &v) { return v.value("playing") == "1" && v.value("reconnect") == "-"; },
                          60000),
                 qPrintable(send("live")));
        setFaults(QByteArray());
        send("key Escape");
        QVERIFY(waitLive([](const auto &v) { return v.value("compact") == "1"; }, 10000));
        QTest::qWait(300);
        send("key Escape");
        QVERIFY2(waitFor("screen homeScreen", 10000), qPrintable(m_output));
        QVERIFY(waitLive([](const auto &v) { return v.value("players") == "0"; }, 10000));
    }
};

QTEST_GUILESS_MAIN(E2eLiveTest)
#include "E2eLiveTest.moc"
