// The typed settings: the stored words of a box written by the earlier settings dialogs read as
// the same values and are written back unchanged, defaults and unreadable words, one change
// signal per setting, and the PIN guard's waits.
#include "store/Settings.h"
#include "core/AppValues.h"
#include "store/BoxStore.h"
#include "store/PinGuard.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "support/TestEnv.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every core-box key the settings own, with the words the fixture holds for it.
const QList<QLatin1StringView> kCoreKeys{StorageKeys::contentCategoryViewMode,
                                         StorageKeys::sortChannelType,
                                         StorageKeys::timeFormat,
                                         StorageKeys::streamFormat,
                                         StorageKeys::contentUpdatePeriod,
                                         StorageKeys::subtitleEnabled,
                                         StorageKeys::subtitleSize,
                                         StorageKeys::subtitleColor,
                                         StorageKeys::subtitleBackgroundColor,
                                         StorageKeys::pipSize,
                                         StorageKeys::pipPosition,
                                         StorageKeys::languageCode,
                                         StorageKeys::lockCode};
const QList<QLatin1StringView> kDataKeys{StorageKeys::lockedChannels, StorageKeys::lockedMovies,
                                         StorageKeys::lockedSeries};

// Sets every setting to the values the fixture holds.
void setFixtureValues(Settings &settings)
{
    settings.setLayout(Settings::Layout::Grid);
    settings.setChannelSort(Settings::ChannelSort::ZToA);
    settings.setTimeFormat(Settings::TimeFormat::TwentyFourHour);
    settings.setStreamFormat(Settings::StreamFormat::Hls);
    settings.setUpdatePeriod(Settings::UpdatePeriod::EveryTime);
    settings.setSubtitleEnabled(false);
    settings.setSubtitleSize(32);
    settings.setSubtitleColor(0xFFFF0000u);
    settings.setSubtitleBackground(0x800000FFu);
    settings.setPipSize(460);
    settings.setPipCorner(3);
    settings.setLanguageCode(QStringLiteral("fr"));
    settings.setLockCode(QStringLiteral("2580"));
    settings.setHiddenCategories(Settings::Catalogue::Live, {QStringLiteral("c-news"), QStringLiteral("c-kids")});
    settings.setHiddenCategories(Settings::Catalogue::Movies,
                                 {QStringLiteral("m-act"), QStringLiteral("Drama, Crime")});
    settings.setHiddenCategories(Settings::Catalogue::Series, {QStringLiteral("s-1")});
}

} // namespace

class SettingsTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Settings> m_settings;
    qint64 m_clockMs = 1'700'000'000'000;

    QString folder() const { return AppValues::instance().localDataPath; }

    // Opens the core box and the data box of "p1" in a fresh folder, holding a copy of the
    // fixture's boxes when asked.
    void open(bool withFixture)
    {
        m_settings.reset();
        m_storage.reset();
        BoxStore::closeAll();
        m_dir = std::make_unique<QTemporaryDir>();
        AppValues::instance().localDataPath = m_dir->filePath(QStringLiteral("localData"));
        QVERIFY(QDir().mkpath(folder()));
        if (withFixture) {
            const QDir fixture(TestEnv::dataDir() + QStringLiteral("/settings-box"));
            for (const QString &name : {QStringLiteral("core-tavrel-box.box"), QStringLiteral("tavrel-p1.box")})
                QVERIFY(QFile::copy(fixture.filePath(name), QDir(folder()).filePath(name)));
        }
        reopen();
    }

    // Opens the boxes of the current folder again, as a new run of the program does.
    void reopen()
    {
        m_settings.reset();
        m_storage.reset();
        BoxStore::closeAll();
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage(QStringLiteral("p1"))));
        m_settings = std::make_shared<Settings>(m_storage, QStringLiteral("7391"));
    }

private slots:
    void cleanup()
    {
        m_settings.reset();
        m_storage.reset();
        BoxStore::closeAll();
    }

    // Boxes written by the dialogs before the settings object read as the same values; writing
    // those values back changes no byte of either file; a fresh installation given the same
    // values stores the same words.
    void fixtureBoxesReadAndWriteIdentically()
    {
        open(true);
        const Settings &s = *m_settings;
        QCOMPARE(s.layout(), Settings::Layout::Grid);
        QCOMPARE(s.channelSort(), Settings::ChannelSort::ZToA);
        QCOMPARE(Settings::channelSortWord(s.channelSort()), QStringLiteral("z-a"));
        QCOMPARE(s.timeFormat(), Settings::TimeFormat::TwentyFourHour);
        QCOMPARE(s.clockPattern(), QStringLiteral("HH:mm a"));
        QCOMPARE(s.streamFormat(), Settings::StreamFormat::Hls);
        QCOMPARE(s.updatePeriod(), Settings::UpdatePeriod::EveryTime);
        QCOMPARE(s.subtitleEnabled(), false);
        QCOMPARE(s.subtitleSize(), 32.0);
        QCOMPARE(s.subtitleColor(), 0xFFFF0000u);
        QCOMPARE(s.subtitleBackground(), 0x800000FFu);
        QCOMPARE(s.pipSize(), 460.0);
        QCOMPARE(s.pipCorner(), 3);
        QCOMPARE(s.languageCode(), QStringLiteral("fr"));
        QVERIFY(s.languagesJson().contains(QStringLiteral("Français")));
        QCOMPARE(s.lockCode(), QStringLiteral("2580"));
        QCOMPARE(s.hiddenCategories(Settings::Catalogue::Live), (QStringList{"c-news", "c-kids"}));
        QCOMPARE(s.hiddenCategories(Settings::Catalogue::Movies), (QStringList{"m-act", "Drama, Crime"}));
        QCOMPARE(s.hiddenCategories(Settings::Catalogue::Series), QStringList{"s-1"});

        const QString core = QDir(folder()).filePath(QStringLiteral("core-tavrel-box.box"));
        const QString data = QDir(folder()).filePath(QStringLiteral("tavrel-p1.box"));
        const QByteArray coreBefore = fileBytes(core);
        const QByteArray dataBefore = fileBytes(data);
        QVERIFY(!coreBefore.isEmpty() && !dataBefore.isEmpty());
        setFixtureValues(*m_settings);
        m_storage->flush();
        QCOMPARE(fileBytes(core), coreBefore);
        QCOMPARE(fileBytes(data), dataBefore);

        QHash<QString, QString> fixtureWords;
        for (QLatin1StringView key : kCoreKeys)
            fixtureWords.insert(key, m_storage->getCoreData(key));
        for (QLatin1StringView key : kDataKeys)
            fixtureWords.insert(key, m_storage->getStringData(key));
        open(false);
        setFixtureValues(*m_settings);
        for (QLatin1StringView key : kCoreKeys)
            QCOMPARE(m_storage->getCoreData(key), fixtureWords.value(key));
        for (QLatin1StringView key : kDataKeys)
            QCOMPARE(m_storage->getStringData(key), fixtureWords.value(key));
    }

    // Nothing stored, or words no version wrote: every setting reads as its default.
    void defaultsAndUnreadableWords_data()
    {
        QTest::addColumn<QString>("words");
        QTest::newRow("nothing stored") << QString();
        QTest::newRow("unreadable") << QStringLiteral("garbage");
        QTest::newRow("negative") << QStringLiteral("-5");
    }
    void defaultsAndUnreadableWords()
    {
        QFETCH(QString, words);
        open(false);
        for (QLatin1StringView key : kCoreKeys)
            if (key != StorageKeys::pipPosition && key != StorageKeys::languageCode && key != StorageKeys::lockCode)
                m_storage->saveCoreData(key, words);
        const Settings &s = *m_settings;
        QCOMPARE(s.channelSort(), Settings::ChannelSort::Default);
        QCOMPARE(s.timeFormat(), Settings::TimeFormat::TwelveHour);
        QCOMPARE(s.clockPattern(), QStringLiteral("hh:mm a"));
        QCOMPARE(s.streamFormat(), Settings::StreamFormat::Default);
        QCOMPARE(s.updatePeriod(), Settings::UpdatePeriod::EveryDay);
        QCOMPARE(s.subtitleSize(), 40.0);
        QCOMPARE(s.subtitleColor(), 0xFFFFFFFFu);
        QCOMPARE(s.subtitleBackground(), 0xDD000000u);
        QCOMPARE(s.pipSize(), 400.0);
        QCOMPARE(s.pipCorner(), 0);
        QCOMPARE(s.lockCode(), QStringLiteral("7391"));
        // Only "list" (or nothing) is the list layout, only "0" switches subtitles off: the
        // readers the screens had.
        QCOMPARE(s.layout(), words.isEmpty() ? Settings::Layout::List : Settings::Layout::Grid);
        QCOMPARE(s.subtitleEnabled(), words.isEmpty());
    }

    // Each setter announces a real change once, with the new value, and stays silent when the
    // value is the one in force.
    void oneSignalPerChange()
    {
        open(false);
        Settings &s = *m_settings;
        struct Case {
            const char *name;
            QMetaMethod signal;
            std::function<void()> change;
            std::function<void()> again;
        };
        const QList<Case> cases{
            {"layout", QMetaMethod::fromSignal(&Settings::layoutChanged), [&] { s.setLayout(Settings::Layout::Grid); },
             [&] { s.setLayout(Settings::Layout::Grid); }},
            {"sort", QMetaMethod::fromSignal(&Settings::channelSortChanged),
             [&] { s.setChannelSort(Settings::ChannelSort::AToZ); },
             [&] { s.setChannelSort(Settings::ChannelSort::AToZ); }},
            {"time", QMetaMethod::fromSignal(&Settings::timeFormatChanged),
             [&] { s.setTimeFormat(Settings::TimeFormat::TwentyFourHour); },
             [&] { s.setTimeFormat(Settings::TimeFormat::TwentyFourHour); }},
            {"stream", QMetaMethod::fromSignal(&Settings::streamFormatChanged),
             [&] { s.setStreamFormat(Settings::StreamFormat::MpegTs); },
             [&] { s.setStreamFormat(Settings::StreamFormat::MpegTs); }},
            {"subtitle on/off", QMetaMethod::fromSignal(&Settings::subtitleEnabledChanged),
             [&] { s.setSubtitleEnabled(false); }, [&] { s.setSubtitleEnabled(false); }},
            {"subtitle size", QMetaMethod::fromSignal(&Settings::subtitleSizeChanged), [&] { s.setSubtitleSize(44); },
             [&] { s.setSubtitleSize(44); }},
            {"subtitle colour", QMetaMethod::fromSignal(&Settings::subtitleColorChanged),
             [&] { s.setSubtitleColor(0xFF00FF00u); }, [&] { s.setSubtitleColor(0xFF00FF00u); }},
            {"subtitle background", QMetaMethod::fromSignal(&Settings::subtitleBackgroundChanged),
             [&] { s.setSubtitleBackground(0x80000000u); }, [&] { s.setSubtitleBackground(0x80000000u); }},
            {"pip size", QMetaMethod::fromSignal(&Settings::pipSizeChanged), [&] { s.setPipSize(300); },
             [&] { s.setPipSize(300); }},
            {"pip corner", QMetaMethod::fromSignal(&Settings::pipCornerChanged), [&] { s.setPipCorner(2); },
             [&] { s.setPipCorner(2); }},
            {"time-shift size", QMetaMethod::fromSignal(&Settings::timeShiftSizeMbChanged),
             [&] { s.setTimeShiftSizeMb(512); }, [&] { s.setTimeShiftSizeMb(512); }},
            {"lock code", QMetaMethod::fromSignal(&Settings::lockCodeChanged),
             [&] { s.setLockCode(QStringLiteral("1111")); }, [&] { s.setLockCode(QStringLiteral("1111")); }},
            {"hidden", QMetaMethod::fromSignal(&Settings::hiddenCategoriesChanged),
             [&] { s.setHiddenCategories(Settings::Catalogue::Series, {QStringLiteral("a,b")}); },
             [&] { s.setHiddenCategories(Settings::Catalogue::Series, {QStringLiteral("a,b")}); }},
        };
        for (const Case &c : cases) {
            QSignalSpy spy(&s, c.signal);
            c.change();
            QVERIFY2(spy.count() == 1, c.name);
            c.again();
            QVERIFY2(spy.count() == 1, c.name);
        }
        QSignalSpy sizes(&s, &Settings::subtitleSizeChanged);
        s.setSubtitleSize(0); // not a size: refused
        QCOMPARE(sizes.count(), 0);
        QCOMPARE(s.subtitleSize(), 44.0);
        QCOMPARE(m_storage->getCoreData(StorageKeys::subtitleSize), QStringLiteral("44.0"));
        QCOMPARE(m_storage->getStringData(StorageKeys::lockedSeries), QStringLiteral("\"a,b\""));
        // The buffer's size in MiB: 0 turns time-shift off, a negative size is refused.
        QCOMPARE(m_storage->getCoreData(StorageKeys::timeShiftSize), QStringLiteral("512"));
        s.setTimeShiftSizeMb(-1);
        QCOMPARE(s.timeShiftSizeMb(), 512);
        s.setTimeShiftSizeMb(0);
        QCOMPARE(s.timeShiftSizeMb(), 0);
    }

    // Every size the settings screen offers for the pause buffer is stored as its decimal MiB
    // number and read back; words by hand read as their number, unreadable ones as 2 GiB.
    void timeShiftSizeWords_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("read");
        QTest::newRow("off") << 0 << "0" << 0;
        QTest::newRow("512 MB") << 512 << "512" << 512;
        QTest::newRow("1 GB") << 1024 << "1024" << 1024;
        QTest::newRow("2 GB") << 2048 << "2048" << 2048;
        QTest::newRow("4 GB") << 4096 << "4096" << 4096;
        QTest::newRow("8 GB") << 8192 << "8192" << 8192;
        QTest::newRow("by hand: 3000") << -1 << "3000" << 3000;
        QTest::newRow("by hand: spaces") << -1 << " 4096 " << 4096;
        QTest::newRow("unreadable") << -1 << "4 GB" << 2048;
        QTest::newRow("negative") << -1 << "-512" << 2048;
    }
    void timeShiftSizeWords()
    {
        QFETCH(int, set);
        QFETCH(QString, words);
        QFETCH(int, read);
        open(false);
        if (set >= 0)
            m_settings->setTimeShiftSizeMb(set);
        else
            m_storage->saveCoreData(StorageKeys::timeShiftSize, words);
        QCOMPARE(m_storage->getCoreData(StorageKeys::timeShiftSize), words);
        reopen();
        QCOMPARE(m_settings->timeShiftSizeMb(), read);
    }

    // Four wrong PINs cost nothing; the fifth waits 30 s, each further one twice as long up to
    // 5 min; during a wait nothing is compared, not even the right PIN; the right PIN afterwards
    // clears the count.
    void pinGuardWaits()
    {
        open(false);
        PinGuard guard(m_settings, [this] { return m_clockMs; });
        for (int i = 0; i < 4; ++i) {
            const PinGuard::Result r = guard.check(QStringLiteral("0000"));
            QCOMPARE(r.outcome, PinGuard::Outcome::Wrong);
            QCOMPARE(r.waitMs, qint64(0));
        }
        const QList<qint64> waits{30'000, 60'000, 120'000, 240'000, 300'000, 300'000};
        for (qint64 wait : waits) {
            const PinGuard::Result r = guard.check(QStringLiteral("0000"));
            QCOMPARE(r.outcome, PinGuard::Outcome::Wrong);
            QCOMPARE(r.waitMs, wait);
            QCOMPARE(guard.remainingWaitMs(), wait);
            m_clockMs += 1'000;
            const PinGuard::Result during = guard.check(QStringLiteral("7391"));
            QCOMPARE(during.outcome, PinGuard::Outcome::Waiting);
            QCOMPARE(during.waitMs, wait - 1'000);
            m_clockMs += wait - 1'000;
            QCOMPARE(guard.remainingWaitMs(), qint64(0));
        }
        QCOMPARE(guard.check(QStringLiteral("7391")).outcome, PinGuard::Outcome::Accepted);
        QCOMPARE(m_settings->pinFailures(), 0);
        QCOMPARE(guard.check(QStringLiteral("0000")).waitMs, qint64(0)); // counting starts over
        QCOMPARE(PinGuard::waitText(30'000), QStringLiteral("0:30"));
        QCOMPARE(PinGuard::waitText(4'001), QStringLiteral("0:05"));
        QCOMPARE(PinGuard::waitText(245'000), QStringLiteral("4:05"));
    }

    // The wait is kept in the core box: a new run of the program still waits, and a clock set
    // back never makes the wait longer than the longest one.
    void pinWaitSurvivesARestart()
    {
        open(false);
        {
            PinGuard guard(m_settings, [this] { return m_clockMs; });
            for (int i = 0; i < 5; ++i)
                guard.check(QStringLiteral("0000"));
            QCOMPARE(guard.remainingWaitMs(), qint64(30'000));
        }
        m_storage->flush();
        reopen();
        m_clockMs += 10'000;
        PinGuard guard(m_settings, [this] { return m_clockMs; });
        QCOMPARE(guard.remainingWaitMs(), qint64(20'000));
        QCOMPARE(guard.check(QStringLiteral("7391")).outcome, PinGuard::Outcome::Waiting);
        QCOMPARE(m_settings->pinFailures(), 5);
        m_clockMs -= 3'600'000; // the clock went back an hour
        QCOMPARE(guard.remainingWaitMs(), PinGuard::kLongestWaitMs);
        m_clockMs += 3'600'000 + 20'000;
        QCOMPARE(guard.check(QStringLiteral("7391")).outcome, PinGuard::Outcome::Accepted);
    }

    // Each playlist keeps its own connection limit across a restart; one out of range clears it;
    // the signal names the playlist and comes only for a real change.
    void connectionLimitsPerPlaylist()
    {
        open(false);
        QSignalSpy spy(m_settings.get(), &Settings::connectionLimitChanged);
        QCOMPARE(m_settings->connectionLimit(QStringLiteral("1")), 0);
        m_settings->setConnectionLimit(QStringLiteral("1"), 2);
        m_settings->setConnectionLimit(QStringLiteral("7"), 5);
        m_settings->setConnectionLimit(QStringLiteral("7"), 5);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("1"));
        m_storage->flush();
        reopen();
        QCOMPARE(m_settings->connectionLimit(QStringLiteral("1")), 2);
        QCOMPARE(m_settings->connectionLimit(QStringLiteral("7")), 5);
        QCOMPARE(m_settings->connectionLimit(QStringLiteral("2")), 0);
        for (int cleared : {0, -3, Settings::kMaxConnectionLimit + 1}) {
            m_settings->setConnectionLimit(QStringLiteral("1"), 4);
            m_settings->setConnectionLimit(QStringLiteral("1"), cleared);
            QCOMPARE(m_settings->connectionLimit(QStringLiteral("1")), 0);
        }
        QCOMPARE(m_settings->connectionLimit(QStringLiteral("7")), 5);
    }
};

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
