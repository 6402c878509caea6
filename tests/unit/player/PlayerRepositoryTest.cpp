/*
 * The tests check PlayerRepository's play and timeshift addresses and its reading of stored player
 * settings against a real StorageRepository in a temporary directory, plus its static volume and
 * seek helpers on a headless VideoPlayer. initTestCase sets the server address and credentials on
 * AppValues and a fixed time zone, so the expected addresses and local start times do not depend
 * on the machine. Tests that change a stored key or the password write back an empty value or the
 * old password, so later tests see the defaults. main creates a QApplication and sets the C
 * numeric locale before the test object runs.
 */
#include "player/PlayerRepository.h"
#include "core/AppValues.h"
#include "models/ProgramModel.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "support/MediaFixtures.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <ctime>
#include <memory>

namespace {

// Made directly rather than through a PlaybackService, with null outputs so nothing is shown or
// heard.
std::unique_ptr<VideoPlayer> headlessPlayer()
{
    VideoPlayer::Config config;
    config.videoOutput = QStringLiteral("null");
    config.audioOutput = QStringLiteral("null");
    return std::make_unique<VideoPlayer>(config);
}

} // namespace

class PlayerRepositoryTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by the repository's UtilRepository and Settings, so values saved here are what the
    // getters read.
    std::shared_ptr<StorageRepository> m_storage;
    std::unique_ptr<PlayerRepository> m_repository;

private slots:
    void initTestCase()
    {
        // Central European time, written out so no zone database is needed.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        // Makes the C time functions pick up the TZ value set just above.
        tzset();
        QVERIFY(m_dir.isValid());
        AppValues &values = AppValues::instance();
        // Inside m_dir, so all storage is removed with the temporary directory.
        values.localDataPath = m_dir.filePath(QStringLiteral("localData"));
        values.xtreamServer = QStringLiteral("http://tv.example:8080");
        values.xtreamUsername = QStringLiteral("anna");
        values.xtreamPassword = QStringLiteral("s3cret");
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        m_repository = std::make_unique<PlayerRepository>(
            std::make_shared<UtilRepository>(m_storage), std::make_shared<Settings>(m_storage), &AppValues::instance());
    }

    // streamFormat decides only live addresses: "2" gives .m3u8 and any other value .ts, whatever
    // extension is passed, while movies and episodes always keep the given extension.
    void playUrls_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("url");
        const QString base = QStringLiteral("http://tv.example:8080/");
        QTest::newRow("live ignores the extension") << ""
                                                    << "live"
                                                    << "m3u8" << base + "live/anna/s3cret/123.ts";
        QTest::newRow("live, default format") << "0"
                                              << "live"
                                              << "mp4" << base + "live/anna/s3cret/123.ts";
        QTest::newRow("live, MPEG-TS") << "1"
                                       << "live"
                                       << "m3u8" << base + "live/anna/s3cret/123.ts";
        QTest::newRow("live, HLS") << "2"
                                   << "live"
                                   << "ts" << base + "live/anna/s3cret/123.m3u8";
        QTest::newRow("movie") << "2"
                               << "movie"
                               << "mkv" << base + "movie/anna/s3cret/123.mkv";
        QTest::newRow("episode") << ""
                                 << "series"
                                 << "mp4" << base + "series/anna/s3cret/123.mp4";
    }

    void playUrls()
    {
        QFETCH(QString, format);
        QFETCH(QString, kind);
        QFETCH(QString, extension);
        QFETCH(QString, url);
        m_storage->saveCoreData(StorageKeys::streamFormat, format);
        QCOMPARE(m_repository->getPlayUrl(kind, QStringLiteral("123"), extension), url);
        // Resets the format so the next row and later tests start from nothing stored.
        m_storage->saveCoreData(StorageKeys::streamFormat, QString());
    }

    void credentialsCannotChangeTheUrl()
    {
        AppValues &values = AppValues::instance();
        // A password holding the characters that end a path segment or a query field; both
        // addresses must percent-encode them.
        values.xtreamPassword = QStringLiteral("a/b&c+d#e");
        const QString live = m_repository->getPlayUrl("live", "7", "ts");
        QCOMPARE(live, QStringLiteral("http://tv.example:8080/live/anna/a%2Fb%26c%2Bd%23e/7.ts"));
        const QString program =
            m_repository->getProgramPlayUrl("7", ProgramModel{"1", "t", "1709665200", "1709667900", "", true});
        QVERIFY(program.contains(QStringLiteral("&password=a%2Fb%26c%2Bd%23e&stream=7&")));
        // Restores the password the other tests expect.
        values.xtreamPassword = QStringLiteral("s3cret");
    }

    // start and stop are epoch seconds; the query carries the local start time and the length in
    // whole minutes.
    void programUrls_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("query");
        // 1709665200 is 2024-03-05 19:00 UTC, 20:00 in Central European time.
        QTest::newRow("45 minutes") << "1709665200"
                                    << "1709667900"
                                    << "&start=2024-03-05:20-00&duration=45";
        // 2750 s is 45.8 minutes, and the fraction is dropped rather than rounded up.
        QTest::newRow("45 min 50 s truncates") << "1709665200"
                                               << "1709667950"
                                               << "&start=2024-03-05:20-00&duration=45";
        // 2024-07-01 18:30 UTC is 20:30 in summer time.
        QTest::newRow("summer time") << "1719858600"
                                     << "1719862200"
                                     << "&start=2024-07-01:20-30&duration=60";
    }

    void programUrls()
    {
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(QString, query);
        const QString url = m_repository->getProgramPlayUrl("42", ProgramModel{"1", "News", start, stop, "", true});
        QCOMPARE(url, "http://tv.example:8080/streaming/timeshift.php?username=anna&password=s3cret&stream=42" + query);
    }

    // A missing or unreadable start or stop yields an empty address rather than a wrong one.
    void programWithoutTimesGivesNoUrl()
    {
        QVERIFY(m_repository->getProgramPlayUrl("42", ProgramModel{"1", "News", "", "1709667900", "", true}).isEmpty());
        QVERIFY(m_repository->getProgramPlayUrl("42", ProgramModel{"1", "News", "soon", "x", "", true}).isEmpty());
    }

    void storedSettings()
    {
        // Nothing stored: the defaults.
        QCOMPARE(m_repository->getSubtitleColor(false).rgba(), 0xFFFFFFFFu);
        // The background colour has its own default, distinct from the text colour.
        QCOMPARE(m_repository->getSubtitleColor(true).rgba(), 0xDD000000u);
        QCOMPARE(m_repository->getSubtitleSize(), 40.0);
        QVERIFY(m_repository->getSubtitleEnabled());
        QCOMPARE(m_repository->getPicturePostion(), 0);
        QCOMPARE(m_repository->getPictureSize(), 400.0);

        // Colours are stored as decimal ARGB numbers; the comparisons below show how each one is
        // read back.
        m_storage->saveCoreData(StorageKeys::subtitleColor, QStringLiteral("4294901760"));
        m_storage->saveCoreData(StorageKeys::subtitleBackgroundColor, QStringLiteral("2147483903"));
        m_storage->saveCoreData(StorageKeys::subtitleSize, QStringLiteral("32.5"));
        m_storage->saveCoreData(StorageKeys::subtitleEnabled, QStringLiteral("0"));
        m_storage->saveCoreData(StorageKeys::pipPosition, QStringLiteral("2"));
        m_storage->saveCoreData(StorageKeys::pipSize, QStringLiteral("520.5"));
        QCOMPARE(m_repository->getSubtitleColor(false), QColor(255, 0, 0, 255));
        QCOMPARE(m_repository->getSubtitleColor(true), QColor(0, 0, 255, 128));
        QCOMPARE(m_repository->getSubtitleSize(), 32.5);
        QVERIFY(!m_repository->getSubtitleEnabled());
        QCOMPARE(m_repository->getPicturePostion(), 2);
        QCOMPARE(m_repository->getPictureSize(), 520.5);
        const SubtitleStyle style = m_repository->getSubtitleStyle();
        QVERIFY(!style.enabled);
        QCOMPARE(style.size, 32.5);
        // The style takes the text colour, not the background.
        QCOMPARE(style.color, QColor(255, 0, 0));

        m_storage->saveCoreData(StorageKeys::subtitleEnabled, QStringLiteral("1"));
        QVERIFY(m_repository->getSubtitleEnabled());
        m_storage->saveCoreData(StorageKeys::subtitleEnabled, QStringLiteral("yes"));
        // Only "1" reads as enabled; any other text, "yes" included, reads as disabled.
        QVERIFY(!m_repository->getSubtitleEnabled());
        // Unreadable values fall back to the defaults.
        m_storage->saveCoreData(StorageKeys::subtitleColor, QStringLiteral("red"));
        m_storage->saveCoreData(StorageKeys::subtitleSize, QStringLiteral("big"));
        QCOMPARE(m_repository->getSubtitleColor(false).rgba(), 0xFFFFFFFFu);
        QCOMPARE(m_repository->getSubtitleSize(), 40.0);
        // Empty values bring every key back to its default for later tests.
        for (auto key : {StorageKeys::subtitleColor, StorageKeys::subtitleBackgroundColor, StorageKeys::subtitleSize,
                         StorageKeys::subtitleEnabled, StorageKeys::pipPosition, StorageKeys::pipSize})
            m_storage->saveCoreData(key, QString());
    }

    void volumeAndSeekSteps()
    {
        auto player = headlessPlayer();
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing && player->state().duration > 59, 10000);
        // Each step moves the volume by 10, from 100 to 110 and then down twice to 90.
        PlayerRepository::volumUp(*player);
        QTRY_COMPARE_WITH_TIMEOUT(player->state().volume, 110.0, 3000);
        PlayerRepository::volumDown(*player);
        PlayerRepository::volumDown(*player);
        QTRY_COMPARE_WITH_TIMEOUT(player->state().volume, 90.0, 3000);

        // Paused, so the position does not drift between a seek and its check.
        player->pause();
        player->seek(12);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->state().position - 12) < 0.3, 5000);
        // Stepping back stops at zero instead of going negative.
        PlayerRepository::seekPreview(*player); // 00:12 -> 00:00
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position < 0.3, 5000);

        PlayerRepository::seekForward(*player); // 00:00 -> 00:30
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->state().position - 30) < 0.3, 5000);
        PlayerRepository::seekPreview(*player); // 00:30 -> 00:00
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position < 0.3, 5000);

        player->seek(50); // ten seconds before the end
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->state().position - 50) < 0.3, 5000);
        // A step forward near the end stops at the end rather than past it.
        PlayerRepository::seekForward(*player);
        QTRY_VERIFY_WITH_TIMEOUT(player->state().position > 59.5, 5000);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->state().completed, 5000);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set before any player exists, since libmpv needs the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    qRegisterMetaType<MediaTrack>();
    PlayerRepositoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PlayerRepositoryTest.moc"
