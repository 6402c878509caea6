/*
 * Exercises the storage repository against real box files in a temporary folder: reads and writes
 * before any box is open, data boxes kept apart per playlist, how the list readers split stored
 * text, and what happens when openings overlap, a close races the writer, or the folder cannot be
 * made. Every opening is a coroutine task awaited with QCoro::waitFor, after which the getters are
 * read back. All slots share one folder, so a box written by one slot or data row is still on disk
 * for the next.
 */
#include "store/StorageRepository.h"
#include "core/AppValues.h"
#include "store/Box.h"
#include "store/StorageKeys.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class StorageRepositoryTest : public QObject {
    Q_OBJECT

private:
    // Made once for the test object, not per slot, so files persist across slots and data rows.
    QTemporaryDir m_dir;

private slots:
    // QTest runs this before every slot; it undoes the path that openFailureReachesTheCaller
    // points below a plain file.
    void init() { AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData")); }

    void freshInstallReadsEmpty()
    {
        StorageRepository storage;
        // Nothing open yet: reads are empty and writes go nowhere.
        QCOMPARE(storage.getCoreData(StorageKeys::timeFormat), QString());
        storage.saveStringData(StorageKeys::favoriteMovies, QStringLiteral("1"));
        QCOMPARE(storage.getFavoriteContents(QStringLiteral("movie")), QStringList());

        // Opening the core box creates its file under the data path even though nothing has been
        // stored yet.
        QVERIFY(QCoro::waitFor(storage.initCoreStorage()));
        QVERIFY(
            QFile::exists(QDir(AppValues::instance().localDataPath).filePath(QStringLiteral("core-tavrel-box.box"))));
        for (auto key : {StorageKeys::deviceId, StorageKeys::lockCode, StorageKeys::playlists, StorageKeys::pipSize})
            QCOMPARE(storage.getCoreData(key), QString());
        storage.saveCoreData(StorageKeys::lockCode, QStringLiteral("1234"));
        QCOMPARE(storage.getCoreData(StorageKeys::lockCode), QStringLiteral("1234"));
    }

    void playlistBoxesAreIsolated()
    {
        StorageRepository storage;
        // The data box name is the prefix plus the playlist id, so "17" becomes "tavrel-17".
        QCOMPARE(StorageRepository::setBoxName(QStringLiteral("17")), QStringLiteral("tavrel-17"));
        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("17"))));
        storage.saveStringData(StorageKeys::watchedMovies, QStringLiteral("5,6"));
        // The handle is kept so that reselecting playlist 17 while its box is still open can be
        // checked to return this same object.
        const auto box17 = storage.dataBox();

        // Selecting playlist 23 switches the current data box, so 17's watched movies are no
        // longer visible.
        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("23"))));
        QCOMPARE(storage.getStringData(StorageKeys::watchedMovies), QString());
        storage.saveStringData(StorageKeys::watchedMovies, QStringLiteral("99"));

        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("17"))));
        QCOMPARE(storage.dataBox(), box17); // the box left open is the one returned
        QCOMPARE(storage.getWatchedContents(QStringLiteral("movie")), (QStringList{"5", "6"}));

        // From the files, too.
        storage.closeDataBox(QStringLiteral("17"));
        // Closing the current playlist's box leaves no data box selected.
        QVERIFY(!storage.dataBox());
        storage.closeDataBox(QStringLiteral("23"));
        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("17"))));
        // With both boxes closed, reopening builds a new box object, so the values read next come
        // from the file on disk.
        QVERIFY(storage.dataBox() != box17);
        QCOMPARE(storage.getWatchedContents(QStringLiteral("movie")), (QStringList{"5", "6"}));
        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("23"))));
        QCOMPARE(storage.getWatchedContents(QStringLiteral("movie")), QStringList{"99"});
    }

    void listReaders_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        // A stored text has empty elements wherever commas lead, trail or repeat; every row
        // expects them dropped.
        QTest::newRow("leading empty element") << QString(StorageKeys::favoriteMovies) << ",12,40"
                                               << "movie" << QStringList{"12", "40"};
        QTest::newRow("empty elements anywhere") << QString(StorageKeys::watchedChannels) << ",,3,,4,"
                                                 << "channel" << QStringList{"3", "4"};
        QTest::newRow("episode entries") << QString(StorageKeys::watchedEpisods) << "7-70,7-71"
                                         << "episod" << QStringList{"7-70", "7-71"};
        QTest::newRow("empty text") << QString(StorageKeys::favoriteSeries) << ""
                                    << "series" << QStringList{};
        // The key is stored, but no locked reader exists for episodes, so the list stays empty.
        QTest::newRow("locked episodes do not exist") << QStringLiteral("locked-episods") << "1,2"
                                                      << "episod" << QStringList{};
        QTest::newRow("locked series") << QString(StorageKeys::lockedSeries) << "8"
                                       << "series" << QStringList{"8"};
        // An unknown kind reads nothing even though its key holds a value.
        QTest::newRow("unknown kind") << QStringLiteral("watched-programs") << "1"
                                      << "program" << QStringList{};
    }

    void listReaders()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        StorageRepository storage;
        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("lists"))));
        // The "lists" box is the same file for every row, so each key is blanked first, leaving
        // only this row's value.
        for (const QString &k : storage.dataBox()->keys())
            storage.saveStringData(k, QString());
        storage.saveStringData(key, stored);
        QStringList got;
        // The reader is chosen by the key's prefix; keys starting with neither "watched" nor
        // "favorite" go to the locked reader.
        if (key.startsWith(QLatin1String("watched")))
            got = storage.getWatchedContents(kind);
        else if (key.startsWith(QLatin1String("favorite")))
            got = storage.getFavoriteContents(kind);
        else
            got = storage.getLockedCategories(kind);
        QCOMPARE(got, expected);
    }

    void overlappingSelectionsEndWithTheNewestBox()
    {
        StorageRepository storage;
        // The older box is large and slow to open; the newer one is empty and quick.
        {
            QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("17"))));
            // 96 << 20 is 100,663,296 bytes, enough to make reopening box 17 take noticeably long.
            storage.saveStringBytes(QStringLiteral("saved-movies"), QByteArray(96 << 20, 'x'));
            storage.closeDataBox(QStringLiteral("17"));
        }
        // Both openings are started before either is awaited; the later selection has to win.
        auto older = storage.initDataStroage(QStringLiteral("17"));
        auto newer = storage.initDataStroage(QStringLiteral("23"));
        QVERIFY(QCoro::waitFor(std::move(newer)));
        // The superseded opening reports false, and the box left selected is 23's.
        QVERIFY(!QCoro::waitFor(std::move(older)));
        QCOMPARE(storage.dataBox()->name(), QStringLiteral("tavrel-23"));
    }

    void closingDoesNotWaitForTheWriter()
    {
        StorageRepository storage;
        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("9"))));
        // The lock file sits beside the log, at the log path with its last four characters
        // replaced by ".lock".
        const QString lockPath = storage.dataBox()->logPath().chopped(4) + QStringLiteral(".lock");
        storage.saveStringBytes(QStringLiteral("saved-movies"), QByteArray(64 << 20, 'm'));
        // Enough rewrites of one key to start a compaction, which copies the whole log.
        for (int i = 0; i < 70; ++i)
            storage.saveStringData(QStringLiteral("watched-movies"), QString::number(i));
        // The call returns while the queued writes and the compaction are still running.
        storage.closeDataBox(QStringLiteral("9"));
        // Back at once, while the writes and the compaction still hold the box.
        QVERIFY(QFile::exists(lockPath));
        QVERIFY(!storage.dataBox());
        // Opening it again waits for the closing and finds everything written before.
        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("9"))));
        // The last of the seventy rewrites stored i = 69, so that value must survive the close.
        QCOMPARE(storage.getStringData(QStringLiteral("watched-movies")), QStringLiteral("69"));
        // 64 << 20 is 67,108,864 bytes; the full value must come back after the compaction.
        QCOMPARE(storage.getStringBytes(QStringLiteral("saved-movies")).size(), 64 << 20);
        QVERIFY(storage.dataBox()->isOpen());
    }

    void openFailureReachesTheCaller()
    {
        // A file where the folder should be.
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("file"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The data folder would have to be created below a regular file, so creating it fails.
        AppValues::instance().localDataPath = blocker + QStringLiteral("/localData");
        StorageRepository storage;
        // The failure comes back as false from the awaited task, with a message in lastError and
        // no core box held.
        QVERIFY(!QCoro::waitFor(storage.initCoreStorage()));
        QVERIFY(!storage.lastError().isEmpty());
        QVERIFY(!storage.coreBox());
    }
};

// Runs the slots under a QCoreApplication, whose event loop QCoro::waitFor turns while awaiting
// each task.
QTEST_GUILESS_MAIN(StorageRepositoryTest)
#include "StorageRepositoryTest.moc"
