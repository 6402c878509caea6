// The scheduled recordings kept in the store: what a run schedules, the next run reads back;
// what has ended meanwhile is gone; a damaged stored list reads as empty.
#include "core/AppValues.h"
#include "player/RecordingSchedule.h"
#include "store/BoxStore.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QDateTime kMorning(QDate(2026, 3, 1), QTime(10, 0));

ScheduledRecording programme(const QString &channel, const QString &title, const QDateTime &start, int minutes)
{
    ScheduledRecording recording;
    recording.channel = channel;
    recording.url = QStringLiteral("http://127.0.0.1:9/live/%1.ts").arg(channel);
    recording.programme = title;
    recording.start = start;
    recording.end = start.addSecs(minutes * 60);
    return recording;
}

QStringList titles(const RecordingSchedule &schedule)
{
    QStringList list;
    for (const ScheduledRecording &entry : schedule.entries())
        list.append(entry.programme);
    return list;
}

} // namespace

class RecordingScheduleStoreTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Settings> m_settings;
    QDateTime m_now = kMorning;

    RecordingSchedule::Clock clock()
    {
        return [this] { return m_now; };
    }

    // Opens the core box of the folder again, as the next run of the program does.
    void reopen()
    {
        if (m_storage)
            m_storage->flush();
        m_settings.reset();
        m_storage.reset();
        BoxStore::closeAll();
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        m_settings = std::make_shared<Settings>(m_storage);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        AppValues::instance().localDataPath = m_dir->filePath(QStringLiteral("localData"));
        QVERIFY(QDir().mkpath(AppValues::instance().localDataPath));
        m_now = kMorning;
        reopen();
    }
    void cleanup()
    {
        m_settings.reset();
        m_storage.reset();
        BoxStore::closeAll();
    }

    // Scheduled in one run, the same entries after a restart; one ended by the next start is
    // dropped, and a removal reaches the store at once.
    void scheduleSurvivesARestart()
    {
        {
            RecordingSchedule schedule(nullptr, clock(), m_settings);
            QVERIFY(!schedule.add(programme("News", "Headlines", kMorning.addSecs(30 * 60), 30)).isEmpty());
            QVERIFY(!schedule.add(programme("Sport", "Final", kMorning.addDays(1).addSecs(9 * 3600), 120)).isEmpty());
            QVERIFY(!schedule.add(programme("Film", "Late Film", kMorning.addSecs(12 * 3600), 90)).isEmpty());
        }
        reopen();
        {
            RecordingSchedule next(nullptr, clock(), m_settings);
            QCOMPARE(titles(next), (QStringList{"Headlines", "Final", "Late Film"}));
            const ScheduledRecording &final = next.entries().at(1);
            QCOMPARE(final.channel, QStringLiteral("Sport"));
            QCOMPARE(final.url, QStringLiteral("http://127.0.0.1:9/live/Sport.ts"));
            QCOMPARE(final.start, kMorning.addDays(1).addSecs(9 * 3600));
            QCOMPARE(final.end, kMorning.addDays(1).addSecs(11 * 3600));
            QCOMPARE(final.state, ScheduledRecording::State::waiting);
            // Fresh ids that tell the entries apart.
            QCOMPARE(QSet<QString>({next.entries().at(0).id, final.id, next.entries().at(2).id}).size(), 3);
        }
        // The next start is after the headlines ended.
        m_now = kMorning.addSecs(3600);
        reopen();
        RecordingSchedule later(nullptr, clock(), m_settings);
        QCOMPARE(titles(later), (QStringList{"Final", "Late Film"}));
        later.remove(later.entries().first().id);
        RecordingSchedule sameStore(nullptr, clock(), m_settings);
        QCOMPARE(titles(sameStore), QStringList{"Late Film"});
        later.remove(later.entries().first().id);
        QCOMPARE(m_storage->getCoreData(StorageKeys::scheduledRecordings), QString());
    }

    // An account's stream address is stored without its user name and password; the recording
    // opens with the account as it is when it starts.
    void storedAddressHoldsNoPassword()
    {
        QPair<QString, QString> account{QStringLiteral("viewer"), QStringLiteral("p&ss #1")};
        {
            RecordingSchedule schedule(nullptr, clock(), m_settings);
            schedule.setAccountSecrets([&account] { return account; });
            ScheduledRecording recording = programme("News", "Headlines", kMorning.addSecs(1800), 30);
            recording.url = QStringLiteral("http://127.0.0.1:9/live/viewer/p%26ss%20%231/7.ts");
            QVERIFY(!schedule.add(recording).isEmpty());
            QCOMPARE(schedule.openAddress(schedule.entries().first()), recording.url);
        }
        const QString stored = m_storage->getCoreData(StorageKeys::scheduledRecordings);
        QVERIFY2(!stored.contains(QStringLiteral("p%26ss")) && !stored.contains(QStringLiteral("viewer")),
                 qPrintable(stored));
        reopen();
        RecordingSchedule next(nullptr, clock(), m_settings);
        account = {QStringLiteral("other"), QStringLiteral("new/pass")};
        next.setAccountSecrets([&account] { return account; });
        QCOMPARE(next.openAddress(next.entries().first()),
                 QStringLiteral("http://127.0.0.1:9/live/other/new%2Fpass/7.ts"));
        // Addresses without the account's segments (an M3U channel's) are kept as they are.
        QCOMPARE(RecordingSchedule::sealAddress(QStringLiteral("http://h/x/live.ts"), "viewer", "p"),
                 QStringLiteral("http://h/x/live.ts"));
    }

    // A recording under way when the program ended is taken up again; one that failed keeps its
    // reason.
    void statesAfterARestart()
    {
        ScheduledRecording running = programme("News", "Headlines", kMorning.addSecs(-600), 60);
        running.state = ScheduledRecording::State::recording;
        running.path = QStringLiteral("/videos/News.ts");
        ScheduledRecording failed = programme("Sport", "Final", kMorning.addSecs(-300), 60);
        failed.state = ScheduledRecording::State::failed;
        failed.note = QStringLiteral("The channel could not be opened");
        m_settings->setScheduledRecordingsJson(RecordingSchedule::toJson({running, failed}));
        RecordingSchedule schedule(nullptr, clock(), m_settings);
        QCOMPARE(schedule.entries().size(), 2);
        QCOMPARE(schedule.entries().at(0).state, ScheduledRecording::State::waiting);
        QCOMPARE(schedule.entries().at(1).state, ScheduledRecording::State::failed);
        QCOMPARE(schedule.entries().at(1).note, failed.note);
    }

    // Stored words no run wrote read as an empty schedule (or as just the readable entries), and
    // the next change writes a sound list over them.
    void damagedStoredList_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("readable");
        const QString good = RecordingSchedule::toJson({programme("News", "Headlines", kMorning.addSecs(600), 30)});
        QTest::newRow("not JSON") << QStringLiteral("[{\"channel\":") << 0;
        QTest::newRow("an object") << QStringLiteral("{\"channel\":\"News\"}") << 0;
        QTest::newRow("not objects") << QStringLiteral("[1, \"x\", null, []]") << 0;
        QTest::newRow("no stream or times") << QStringLiteral("[{\"channel\":\"News\"}]") << 0;
        QTest::newRow("unreadable times")
            << QStringLiteral("[{\"url\":\"http://127.0.0.1/a.ts\",\"start\":\"soon\",\"end\":7}]") << 0;
        QTest::newRow("end before start") << QStringLiteral("[{\"url\":\"http://127.0.0.1/a.ts\",\"start\":\"2026-03-"
                                                            "01T12:00:00Z\",\"end\":\"2026-03-01T11:00:00Z\"}]")
                                          << 0;
        QTest::newRow("one good among bad") << QString(good).replace(QStringLiteral("[{"), QStringLiteral("[7,{")) << 1;
        QTest::newRow("unknown state reads as waiting")
            << QString(good).replace(QStringLiteral("\"waiting\""), QStringLiteral("\"paused\"")) << 1;
    }
    void damagedStoredList()
    {
        QFETCH(QString, words);
        QFETCH(int, readable);
        m_storage->saveCoreData(StorageKeys::scheduledRecordings, words);
        RecordingSchedule schedule(nullptr, clock(), m_settings);
        QCOMPARE(schedule.entries().size(), readable);
        for (const ScheduledRecording &entry : schedule.entries())
            QCOMPARE(entry.state, ScheduledRecording::State::waiting);
        QVERIFY(!schedule.add(programme("Film", "Late Film", kMorning.addSecs(3600), 90)).isEmpty());
        RecordingSchedule next(nullptr, clock(), m_settings);
        QCOMPARE(next.entries().size(), readable + 1);
        QCOMPARE(next.entries().last().programme, QStringLiteral("Late Film"));
    }
};

QTEST_GUILESS_MAIN(RecordingScheduleStoreTest)
#include "RecordingScheduleStoreTest.moc"
