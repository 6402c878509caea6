/*
 * Starts a private dbus-daemon, points the session bus at it, and registers a recording object
 * under the inhibitor's service name and path, so every Inhibit and UnInhibit the program sends
 * lands as a line of text in a list. One PlaybackService with null video and audio outputs is
 * built for the whole case. Each test makes its own player and session from it and checks the
 * exact order of calls. The cookie counter is never reset between tests, so the preview test
 * checks call counts and prefixes, not cookie numbers.
 */
#include "models/ContentModel.h"
#include "player/PlaybackService.h"
#include "player/PlaybackSession.h"
#include "player/ScreenSaverInhibitor.h"
#include "player/VideoPlayer.h"
#include "support/MediaFixtures.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

#include <clocale>
#include <memory>

// Stands in for the desktop's screen saver on a private session bus: records every Inhibit and
// UnInhibit and answers cookies 1, 2, ...
class ScreenSaverStandIn final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Kept in arrival order; tests index into it, so an unexpected extra call shifts every later
    // check.
    QStringList calls;
    uint nextCookie = 1;

public slots:
    // Hands out the current cookie, then counts up, so the first Inhibit answers 1 and the next
    // one 2.
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit %1 (%2) -> %3").arg(application, reason).arg(nextCookie);
        return nextCookie++;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

// Playing a movie holds off the screen saver through the freedesktop D-Bus interface; pausing,
// stopping and a preview let it go.
class ScreenSaverTest final : public QObject {
    Q_OBJECT

    QProcess m_bus;
    ScreenSaverStandIn m_standIn;
    std::unique_ptr<PlaybackService> m_service;

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        // A session bus of the test's own; the program's connection reads its address on first use.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // --print-address=1 makes the daemon write its address to standard output, which is read
        // as the first line below.
        QVERIFY2(m_bus.waitForStarted(5000), "dbus-daemon is not installed");
        QVERIFY(m_bus.waitForReadyRead(5000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(address.startsWith("unix:"));
        // Must be set before the first use of sessionBus() below, or the program's connection
        // would go to the desktop's own bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // A second, named connection, so the service is owned by a client other than the program's
        // own session connection.
        QDBusConnection standIn = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("standIn"));
        QVERIFY(standIn.isConnected());
        // ExportAllSlots makes Inhibit and UnInhibit callable as D-Bus methods.
        QVERIFY(standIn.registerObject(QString::fromLatin1(ScreenSaverInhibitor::kPath), &m_standIn,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(standIn.registerService(QString::fromLatin1(ScreenSaverInhibitor::kService)));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        m_service = std::make_unique<PlaybackService>(
            nullptr, VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
    }

    void cleanupTestCase()
    {
        m_service.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("standIn"));
        m_bus.terminate();
        m_bus.waitForFinished(3000);
    }

    void playingMovieHoldsTheScreenSaver()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));
        auto player = std::unique_ptr<VideoPlayer>(m_service->makePlayer());
        PlaybackSession *session = m_service->makeSession(player.get(), player.get());
        PlaybackItem item;
        item.kind = ContentsType::file;
        item.filePath = MediaFixtures::multiTrackMkv();
        session->play(item);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 15000);
        // The inhibit call arrives asynchronously, so the count is polled until it reaches one.
        QTRY_COMPARE(m_standIn.calls.size(), 1);
        QVERIFY2(m_standIn.calls.at(0).startsWith(QStringLiteral("Inhibit ")), qPrintable(m_standIn.calls.at(0)));
        QVERIFY(m_standIn.calls.at(0).endsWith(QStringLiteral("-> 1")));

        player->pause();
        // value() returns an empty string until the entry exists, so polling never reads past the
        // end of the list.
        QTRY_COMPARE(m_standIn.calls.value(1), QStringLiteral("UnInhibit 1"));
        player->play();
        // Resuming inhibits again and gets the next cookie.
        QTRY_VERIFY(m_standIn.calls.value(2).endsWith(QStringLiteral("-> 2")));
        session->stop(); // leaving the player
        QTRY_COMPARE(m_standIn.calls.value(3), QStringLiteral("UnInhibit 2"));
        // Waits a little, then checks that stopping sent no second UnInhibit or stray Inhibit.
        QTest::qWait(300);
        QCOMPARE(m_standIn.calls.size(), 4);
    }

    void previewDoesNotHoldIt()
    {
        // Only the log is cleared; cookies go on from 3.
        m_standIn.calls.clear();
        auto player = std::unique_ptr<VideoPlayer>(m_service->makePlayer());
        PlaybackSession *session = m_service->makeSession(player.get(), player.get());
        session->setKeepAwake(false); // a channel in the preview
        m_service->open(*player, MediaFixtures::mpegTs(), ContentsType::channel);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 15000);
        QTest::qWait(300);
        QVERIFY(m_standIn.calls.isEmpty());
        session->setKeepAwake(true); // the same channel over the whole page
        // Turning keep-awake on while already playing inhibits at once, with no new play call.
        QTRY_COMPARE(m_standIn.calls.size(), 1);
        player->dispose(); // the page goes
        QTRY_COMPARE(m_standIn.calls.size(), 2);
        QVERIFY(m_standIn.calls.at(1).startsWith(QStringLiteral("UnInhibit")));
    }
};

QTEST_MAIN(ScreenSaverTest)
#include "ScreenSaverTest.moc"
