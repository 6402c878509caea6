/*
 * Exercises shared helpers: text lookup with fallbacks, duration and date formatting with
 * language-specific names, title and filename rules, finding sibling video files, lenient Base64
 * decoding, and settings read through StorageRepository. Several of them read the AppValues
 * singleton for the language code, data path, lock code and device id. So initTestCase fixes the
 * time zone and the data path before any storage opens, and init resets the language before every
 * test. All date expectations assume the UTC zone set there.
 */
#include "core/AppValues.h"
#include "core/Env.h"
#include "repositories/util/DatePattern.h"
#include "repositories/util/LanguageStrings.h"
#include "repositories/util/UtilRepository.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {
// Tuesday 5 March 2024, 14:05:09.250 local time.
const QDateTime kAfternoon(QDate(2024, 3, 5), QTime(14, 5, 9, 250));
} // namespace

// m_dir lives for the whole run and holds any data written under localDataPath. The folder is
// removed when the test object is destroyed.
class UtilTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Setting TZ and then calling tzset makes the C library reread the zone, so local-time
        // conversions come out in UTC on any machine. For example, the epoch stamp 1709647509
        // reads back as 14:05:09.
        qputenv("TZ", "UTC");
        tzset();
        QVERIFY(m_dir.isValid());
        // Any data path that code under test derives from AppValues now lands inside the temporary
        // folder.
        AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData"));
    }
    // init runs before every test slot. datePatterns changes languageCode on each row, so this
    // reset keeps the other tests in English.
    void init() { AppValues::instance().languageCode = QStringLiteral("en"); }

    void textsFallBackToDefaults()
    {
        QCOMPARE(UtilRepository::getText("reload", "Reload"), QStringLiteral("Reload"));
        // Only string values are kept from the JSON, so the numeric "count" is dropped and the
        // size is 2. The empty "reload" string is stored, but getText still falls back to the
        // default for it.
        LanguageStrings::replace(QJsonObject{{"reload", ""}, {"live_tv", "En direct"}, {"count", 3}});
        QCOMPARE(LanguageStrings::size(), 2);
        QCOMPARE(UtilRepository::getText("reload", "Reload"), QStringLiteral("Reload"));
        QCOMPARE(UtilRepository::getText("live_tv", "Live TV"), QStringLiteral("En direct"));
        QCOMPARE(UtilRepository::getText("count", "Count"), QStringLiteral("Count"));
        // Replacing with an empty table clears the earlier strings, so lookups fall back to their
        // defaults again.
        LanguageStrings::replace(QHash<QString, QString>{});
        QCOMPARE(UtilRepository::getText("live_tv", "Live TV"), QStringLiteral("Live TV"));
    }

    void timeFromSeconds_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        // Below an hour the result is minutes : seconds. From 3600 an hours field is added; for
        // example, 3725 = 1 h 2 min 5 s gives "01 : 02 : 05". Hours are not limited to two digits,
        // and a negative count shows as zero.
        QTest::newRow("zero") << qint64(0) << "00 : 00";
        QTest::newRow("125") << qint64(125) << "02 : 05";
        QTest::newRow("just under an hour") << qint64(3599) << "59 : 59";
        QTest::newRow("one hour") << qint64(3600) << "01 : 00 : 00";
        QTest::newRow("3725") << qint64(3725) << "01 : 02 : 05";
        QTest::newRow("100 hours") << qint64(360000) << "100 : 00 : 00";
        QTest::newRow("negative") << qint64(-5) << "00 : 00";
    }
    void timeFromSeconds()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        QCOMPARE(UtilRepository::getTimeStrFromSeconds(seconds), expected);
    }

    void titleAndFileRules_data()
    {
        QTest::addColumn<bool>("adultRule"); // true: isAdult, false: isVideoFile
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // Matching ignores case and finds the words inside longer text ("xXx", "PORNHUB"), while
        // "XXL" shows that a near miss does not count.
        QTest::newRow("Adult Swim") << true << "Adult Swim" << true;
        QTest::newRow("XXL Sports") << true << "XXL Sports" << false;
        QTest::newRow("XXX inside") << true << "Movies xXx 24" << true;
        QTest::newRow("PORN capitals") << true << "PORNHUB" << true;
        QTest::newRow("plain") << true << "Nature" << false;
        // The extension is the text after the last dot, in any case. A dot inside a folder name
        // does not count, a trailing dot leaves an empty extension, and text with no dot at all is
        // taken whole, which is why "mpeg" matches.
        QTest::newRow("clip.MP4") << false << "clip.MP4" << true;
        QTest::newRow("archive.tar") << false << "archive.tar" << false;
        QTest::newRow("mkv") << false << "/films/a.mkv" << true;
        QTest::newRow("webm") << false << "a.WEBM" << true;
        QTest::newRow("m2ts") << false << "a.m2ts" << true;
        QTest::newRow("ogv") << false << "a.ogv" << true;
        QTest::newRow("subtitles") << false << "a.srt" << false;
        QTest::newRow("h264") << false << "raw.h264" << true;
        QTest::newRow("dot in folder only") << false << "/media/v.1/clip" << false;
        QTest::newRow("no dot, whole path") << false << "mpeg" << true;
        QTest::newRow("ends with dot") << false << "video." << false;
    }
    void titleAndFileRules()
    {
        QFETCH(bool, adultRule);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        // One table drives two functions; adultRule picks which one each row checks.
        QCOMPARE(adultRule ? UtilRepository::isAdult(text) : UtilRepository::isVideoFile(text), expected);
    }

    void videoFilesBesideAreVisibleAndInNaturalOrder()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The files are created empty, since only their names matter. Names starting with a dot,
        // including the "._" ones, and non-video extensions must not appear in the result.
        for (const char *name : {"Ep10.mkv", "Ep2.mkv", "ep1.MP4", "._Ep1.mp4", ".hidden.mkv", "Ep3.webm", "notes.txt",
                                 "Ep4.srt", "Ep11.ts", "Ep12.m2ts", "Ep13.ogv"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A folder with a video name must be skipped, so the listing has to check for files, not
        // only names.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Ep5.mkv"))); // a folder, not a file
        QStringList expected;
        // The expected order is natural: numbers are compared by value (Ep2 before Ep10) and case
        // is ignored (ep1.MP4 first). The file passed in is itself part of the list, and all
        // entries are absolute paths.
        for (const char *name : {"ep1.MP4", "Ep2.mkv", "Ep3.webm", "Ep10.mkv", "Ep11.ts", "Ep12.m2ts", "Ep13.ogv"})
            expected << QDir(folder.path()).absoluteFilePath(QLatin1String(name));
        QCOMPARE(UtilRepository::videoFilesBeside(folder.filePath(QStringLiteral("Ep2.mkv"))), expected);
    }

    void decodesBase64()
    {
        // Valid Base64 is decoded as UTF-8, as the second row's multi-byte characters show; empty
        // input gives a null QString.
        QCOMPARE(UtilRepository::decodeBase64("SGVsbG8gV29ybGQ="), QStringLiteral("Hello World"));
        QCOMPARE(UtilRepository::decodeBase64("WmHDr3JlIOKckw=="), QStringLiteral("Zaïre ✓"));
        QCOMPARE(UtilRepository::decodeBase64(""), QString());
        // Not Base64: shown as sent.
        QCOMPARE(UtilRepository::decodeBase64("Evening News"), QStringLiteral("Evening News"));
        // Non-ASCII text that is not Base64 is also returned unchanged.
        QCOMPARE(UtilRepository::decodeBase64("Journal télévisé"), QStringLiteral("Journal télévisé"));
    }

    void datePatterns_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // Pattern letters as used here: EEEE/EEE give the weekday, MMM/MMMM the month name, a the
        // AM/PM marker, SSS milliseconds, and quotes mark literal text, with two quotes for an
        // apostrophe.
        QTest::newRow("full stamp") << "en" << kAfternoon << "yyyy-MM-dd HH:mm:ss"
                                    << "2024-03-05 14:05:09";
        QTest::newRow("12-hour clock") << "en" << kAfternoon << "hh:mm a"
                                       << "02:05 PM";
        // The marker comes from the real hour even with the 24-hour HH, so 14:05 prints "14:05
        // PM".
        QTest::newRow("24-hour clock keeps the marker") << "en" << kAfternoon << "HH:mm a"
                                                        << "14:05 PM";
        // Hour 0 on the 12-hour clock is shown as 12 with AM.
        QTest::newRow("midnight on 12-hour") << "en" << QDateTime(QDate(2024, 3, 5), QTime(0, 7)) << "hh:mm a"
                                             << "12:07 AM";
        QTest::newRow("weekday") << "en" << kAfternoon << "EEEE"
                                 << "Tuesday";
        QTest::newRow("short month") << "en" << kAfternoon << "MMM dd"
                                     << "Mar 05";
        QTest::newRow("day first") << "en" << kAfternoon << "dd/MM/yyyy"
                                   << "05/03/2024";
        QTest::newRow("catch-up stamp") << "en" << kAfternoon << "yyyy-MM-dd:HH-mm"
                                        << "2024-03-05:14-05";
        QTest::newRow("refresh hour") << "en" << kAfternoon << "yyyy-MM-dd HH"
                                      << "2024-03-05 14";
        QTest::newRow("quoted text") << "en" << kAfternoon << "'at' H 'o''clock'"
                                     << "at 14 o'clock";
        QTest::newRow("fraction") << "en" << kAfternoon << "ss.SSS"
                                  << "09.250";
        // The language code in AppValues picks the weekday and month names; an unknown code or an
        // empty one falls back to English.
        QTest::newRow("French weekday") << "fr" << kAfternoon << "EEEE"
                                        << "mardi";
        QTest::newRow("German weekday") << "de" << kAfternoon << "EEEE"
                                        << "Dienstag";
        QTest::newRow("Spanish month") << "es" << kAfternoon << "MMMM"
                                       << "marzo";
        QTest::newRow("unknown language") << "zz" << kAfternoon << "EEEE"
                                          << "Tuesday";
        QTest::newRow("no language yet") << "" << kAfternoon << "EEE"
                                         << "Tue";
    }
    void datePatterns()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, when);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // Set per row; init puts it back to "en" before the next test.
        AppValues::instance().languageCode = language;
        QCOMPARE(DatePattern::format(when, pattern), expected);
    }

    void readsAndWritesStamps()
    {
        // The stamp must be whole decimal seconds since the epoch and is formatted in local time,
        // here UTC. Empty text, letters, a decimal point, a hex prefix or "null" all give an empty
        // optional.
        QCOMPARE(UtilRepository::getDateFromStamp("1700000000", "yyyy-MM-dd HH:mm:ss"),
                 std::optional<QString>("2023-11-14 22:13:20"));
        QCOMPARE(UtilRepository::getDateFromStamp("0", "EEEE dd MMM yyyy"),
                 std::optional<QString>("Thursday 01 Jan 1970"));
        for (const char *bad : {"", "12a", "1.5", "0x10", "null"})
            QVERIFY2(!UtilRepository::getDateFromStamp(bad, "HH:mm"), bad);

        // parseLocal reads the text as local time, so with TZ at UTC the result equals 1709647509
        // seconds. An out-of-range month such as 13 and free text both give an empty optional.
        const std::optional<QDateTime> parsed = DatePattern::parseLocal("2024-03-05 14:05:09", "yyyy-MM-dd HH:mm:ss");
        QVERIFY(parsed);
        QCOMPARE(*parsed, QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9)));
        QCOMPARE(parsed->toSecsSinceEpoch(), 1709647509);
        QVERIFY(!DatePattern::parseLocal("2024-13-05 14:05:09", "yyyy-MM-dd HH:mm:ss"));
        QVERIFY(!DatePattern::parseLocal("yesterday", "yyyy-MM-dd HH:mm:ss"));
    }

    void storedSettings()
    {
        // The default PIN is a setting of the packaged environment file, not a constant.
        const std::optional<Env> env = Env::load(QStringLiteral(TAVREL_TEST_ENV_FILE));
        QVERIFY(env);
        // If the key is missing the default lock code is an empty string, and the expectations
        // below would not hold.
        AppValues::instance().defaultLockCode = env->value("DEFAULT_LOCK_CODE", QString());

        auto storage = std::make_shared<StorageRepository>();
        // initCoreStorage is a coroutine. QCoro::waitFor runs it to completion, so the storage is
        // ready before UtilRepository is built on it.
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
        UtilRepository util(storage);

        // With no stored code, getLockCode returns the default from AppValues. Storing an empty
        // code returns to that default rather than giving an empty string.
        QCOMPARE(util.getLockCode(), QStringLiteral("7391"));
        storage->saveCoreData(StorageKeys::lockCode, "2580");
        QCOMPARE(util.getLockCode(), QStringLiteral("2580"));
        storage->saveCoreData(StorageKeys::lockCode, "");
        QCOMPARE(util.getLockCode(), QStringLiteral("7391"));

        // Unset and "12-hour" both give the hh pattern, and "24-hour" gives HH. Both keep the a
        // marker.
        QCOMPARE(util.getTimeFormat(), QStringLiteral("hh:mm a"));
        storage->saveCoreData(StorageKeys::timeFormat, "24-hour");
        QCOMPARE(util.getTimeFormat(), QStringLiteral("HH:mm a"));
        storage->saveCoreData(StorageKeys::timeFormat, "12-hour");
        QCOMPARE(util.getTimeFormat(), QStringLiteral("hh:mm a"));
    }

    void deviceIdIsStoredOnceAndThenWins()
    {
        auto storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
        // The id is blanked first so this test starts as if none was stored, even if the shared
        // storage already holds one.
        storage->saveCoreData(StorageKeys::deviceId, "");
        UtilRepository util(storage);

        // Cleared so that the checks below see only what getDeviceId writes.
        AppValues::instance().deviceId.clear();
        QVERIFY(QCoro::waitFor(util.getDeviceId()));
        const QString first = AppValues::instance().deviceId;
        QVERIFY(!first.isEmpty());
        // The generated id is non-empty, has no braces, and is written back to storage under the
        // same key.
        QVERIFY(!first.contains(u'{') && !first.contains(u'}'));
        QCOMPARE(storage->getCoreData(StorageKeys::deviceId), first);

        // An id stored earlier (say, by a previous machine) is kept over the system's.
        storage->saveCoreData(StorageKeys::deviceId, "kept-device-id");
        // A non-empty stored id takes precedence: getDeviceId copies it into AppValues and leaves
        // the stored value as it is.
        QVERIFY(QCoro::waitFor(util.getDeviceId()));
        QCOMPARE(AppValues::instance().deviceId, QStringLiteral("kept-device-id"));
        QCOMPARE(storage->getCoreData(StorageKeys::deviceId), QStringLiteral("kept-device-id"));
    }
};

QTEST_GUILESS_MAIN(UtilTest)
#include "UtilTest.moc"
