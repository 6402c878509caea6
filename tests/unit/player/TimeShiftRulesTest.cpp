// The rules of the back buffer and of recording names, without a player.
#include "player/PlaybackService.h"
#include "player/TimeShift.h"
#include "player/VideoPlayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 64-bit so products such as 100 * GiB do not overflow an int.
constexpr qint64 MiB = qint64(1) << 20;
constexpr qint64 GiB = qint64(1) << 30;

} // namespace

class TimeShiftRulesTest final : public QObject {
    Q_OBJECT

private slots:
    // The window is the smallest of the limit, the disk (half of what may be used, as much may
    // wait ahead of a paused picture) and thirty minutes of the stream once its rate is known.
    void budget_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("expected");
        // A rate of 0 counts as unknown, so only the limit and the disk bound the window.
        QTest::newRow("limit, rate unknown") << true << 2 * GiB << 100 * GiB << qint64(0) << 0.0 << 2 * GiB;
        // Free space of -1 means the disk could not be measured; the limit alone decides.
        QTest::newRow("unknown disk") << true << 2 * GiB << qint64(-1) << qint64(0) << 0.0 << 2 * GiB;
        // 5 Mbit/s: 625,000 B/s x 1800 s x 1.25.
        QTest::newRow("thirty minutes of 5 Mbit/s")
            << true << 2 * GiB << 100 * GiB << qint64(0) << 625000.0 << qint64(1406250000);
        // 1 GiB free minus a 512 MiB reserve leaves 512 MiB, halved to 256 MiB, well under the 2
        // GiB limit.
        QTest::newRow("small disk") << true << 2 * GiB << GiB << qint64(0) << 0.0 << (GiB - 512 * MiB) / 2;
        // The 1 GiB already in own files is added to the 1 GiB free: 2 GiB minus 512 MiB is 1.5
        // GiB, halved to 768 MiB.
        QTest::newRow("own files count as room") << true << 2 * GiB << GiB << GiB << 0.0 << (2 * GiB - 512 * MiB) / 2;
        // The halving would leave 4 MiB here, yet zero is expected, so a window this small counts
        // as none.
        QTest::newRow("disk nearly full") << true << 2 * GiB << 520 * MiB << qint64(0) << 0.0 << qint64(0);
        // Disabled gives zero whatever the disk and limit.
        QTest::newRow("off") << false << 2 * GiB << 100 * GiB << qint64(0) << 0.0 << qint64(0);
        QTest::newRow("no size") << true << qint64(0) << 100 * GiB << qint64(0) << 0.0 << qint64(0);
    }
    void budget()
    {
        QFETCH(bool, enabled);
        QFETCH(qint64, limit);
        QFETCH(qint64, free);
        QFETCH(qint64, used);
        QFETCH(double, rate);
        QFETCH(qint64, expected);
        const TimeShiftConfig config{enabled, 1800, limit, QStringLiteral("/tmp/x")};
        QCOMPARE(TimeShift::budgetBytes(config, free, used, rate), expected);
    }

    void behindText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Under a second behind reads as at live, and a negative value as unknown; both give no
        // text.
        QTest::newRow("at live") << 0.4 << QString();
        QTest::newRow("nothing known") << -3.0 << QString();
        QTest::newRow("one second") << 1.0 << QStringLiteral("-00:01");
        // 252.9 is cut down to 252 seconds, 4:12, not rounded to 4:13.
        QTest::newRow("four minutes") << 252.9 << QStringLiteral("-04:12");
        // 3723 s is 1 h 2 min 3 s; past an hour the hours lead, unpadded.
        QTest::newRow("an hour and more") << 3723.0 << QStringLiteral("-1:02:03");
    }
    void behindText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(TimeShift::behindText(seconds), text);
    }

    // Steps stay inside the window and never pass the live edge.
    void steps()
    {
        PlayerState state;
        // A default state has no buffer, and -1 means there is no target.
        QCOMPARE(TimeShift::stepTarget(state, -10), -1.0);
        state.bufferStart = 100;
        state.bufferEnd = 400;
        state.position = 395;
        // 395 + 10 would pass the end at 400, so the step stops half a second short of the live
        // edge.
        QCOMPARE(TimeShift::stepTarget(state, 10), 399.5);
        QCOMPARE(TimeShift::stepTarget(state, -10), 385.0);
        state.position = 104;
        // 104 - 10 = 94 lies before the window, so it is held at its start, 100.
        QCOMPARE(TimeShift::stepTarget(state, -10), 100.0);
        // Position 104 is 4 s into a window of 400 - 100 = 300 s.
        QCOMPARE(TimeShift::windowShare(state), 4.0 / 300.0);
    }

    void recordingNames_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("BBC One HD") << QStringLiteral("BBC One HD 2026-03-01 21.05.09.ts");
        // The "../" prefix loses its dots and its slash becomes "_"; each ":", "/", "<", ">" and
        // "?" also becomes "_".
        QTest::newRow("path characters") << QStringLiteral("../News: 24/7 <HD>?")
                                         << QStringLiteral("_News_ 24_7 _HD__ 2026-03-01 21.05.09.ts");
        QTest::newRow("hidden file") << QStringLiteral(".hidden") << QStringLiteral("hidden 2026-03-01 21.05.09.ts");
        // A name that is only spaces falls back to "Recording".
        QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("Recording 2026-03-01 21.05.09.ts");
    }
    void recordingNames()
    {
        QFETCH(QString, channel);
        QFETCH(QString, name);
        // The time is written with dots, as 21.05.09, and ".ts" is added.
        QCOMPARE(PlaybackService::recordingFileName(channel, QDateTime(QDate(2026, 3, 1), QTime(21, 5, 9))), name);
    }

    // Start-up removes what a crashed run left; a service whose rules change later does not.
    void leftoversClearedOnce()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("timeshift"));
        QVERIFY(QDir().mkpath(folder));
        QFile left(folder + QStringLiteral("/mpv-cache-1.dat"));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        PlaybackService service(nullptr);
        service.setTimeShift(TimeShiftConfig{true, 1800, 2 * GiB, folder});
        // The first call empties the folder of the crashed run's cache file.
        QVERIFY(QDir(folder).isEmpty());
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        service.setTimeShift(TimeShiftConfig{true, 1800, GiB, folder});
        // The same file, written again, survives a later call with a new limit.
        QVERIFY(!QDir(folder).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TimeShiftRulesTest)
#include "TimeShiftRulesTest.moc"
