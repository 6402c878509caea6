/*
 * Tests BoxStore and Box, a named key-value store kept as an append-only log of checksummed frames
 * in a folder. Some tests write the log bytes by hand with BoxCodec frames and then open the box.
 * Others go through put, flush and close, and then reopen the box or read the raw file. Together
 * they check decoding, cutting of damaged tails, deletion, compaction thresholds, compaction-file
 * recovery, lock files, the mapping of names to file names, and the undoing of failed writes. Each
 * box must be closed before the next open of its name can read the file afresh.
 */
#include "BoxFileHelpers.h"

#include "store/Box.h"
#include "store/BoxCodec.h"
#include "store/BoxStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace BoxFileHelpers;

namespace {

// A frame that ends after the key: deletes the key.
QByteArray deletionFrame(const QByteArray &key)
{
    // The length field is a placeholder until the size is known.
    QByteArray f(4, '\0');
    f += char(1);
    f += char(key.size());
    f += key;
    // The length counts the whole frame including the 4-byte checksum appended below. For the key
    // "gone" that is 4 + 1 + 1 + 4 + 4 = 14.
    BoxCodec::writeU32(f.data(), quint32(f.size() + 4));
    // zlib CRC32 over the length, the byte of value 1, the key length and the key.
    const uLong c = crc32(0, reinterpret_cast<const Bytef *>(f.constData()), uInt(f.size()));
    char tail[4];
    BoxCodec::writeU32(tail, quint32(c));
    return f + QByteArray(tail, 4);
}

// flock locks belong to the open file description, so a fresh open() in this same process still
// conflicts with the box's lock. A file that cannot be opened counts as unlocked.
bool isLockedElsewhere(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

} // namespace

class BoxTest : public QObject {
    Q_OBJECT

private slots:
    void frameBytesAndReopen()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        auto box = store.open(QStringLiteral("core-tavrel-box"));
        QVERIFY(box);
        QVERIFY(box->put(QStringLiteral("time-format"), QStringLiteral("24-hour")));
        QCOMPARE(box->text(QStringLiteral("time-format")), QStringLiteral("24-hour")); // visible before the file
        box->flush();
        // Pins the exact on-disk bytes of one frame; any change to the codec's layout or checksum
        // fails here.
        QCOMPARE(readFile(box->logPath()),
                 QByteArray::fromHex("21000000010b74696d652d666f726d6174040700000032342d686f75723cd7d196"));
        box->close();

        // Names are matched without regard to case. Because the first box was closed, this open
        // yields a new Box object.
        auto again = store.open(QStringLiteral("Core-Tavrel-Box"));
        QVERIFY(again && again != box);
        QCOMPARE(again->name(), QStringLiteral("core-tavrel-box"));
        QCOMPARE(again->text(QStringLiteral("time-format")), QStringLiteral("24-hour"));
        QCOMPARE(again->text(QStringLiteral("never-written")), QString());
        // Non-ASCII keys and values round trip as UTF-8.
        QVERIFY(again->put(QStringLiteral("ключ"), QStringLiteral("значение ✓")));
        // A 256-character key is refused and 255 is accepted.
        QVERIFY(!again->put(QString(256, QLatin1Char('k')), QStringLiteral("x")));
        QVERIFY(again->put(QString(255, QLatin1Char('k')), QStringLiteral("x")));
        again->close();
        auto third = store.open(QStringLiteral("core-tavrel-box"));
        QCOMPARE(third->text(QStringLiteral("ключ")), QStringLiteral("значение ✓"));
        QCOMPARE(third->text(QString(255, QLatin1Char('k'))), QStringLiteral("x"));
        // time-format, the non-ASCII key and the 255-character key.
        QCOMPARE(third->keys().size(), 3);
        third->close();
    }

    void damagedTailIsCut_data()
    {
        QTest::addColumn<QByteArray>("tail");
        const QByteArray whole = frame("late", "a value that was being written");
        QTest::newRow("one byte") << whole.left(1);
        QTest::newRow("length only") << whole.left(4);
        QTest::newRow("half a frame") << whole.left(whole.size() / 2);
        QTest::newRow("all but the last byte") << whole.left(whole.size() - 1);
        // A frame whose length field is too small to hold a frame.
        QTest::newRow("length below 8") << QByteArray::fromHex("0500000001");
        QByteArray badCrc = whole;
        // Flips one bit of the last checksum byte.
        badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 0x40);
        QTest::newRow("wrong checksum") << badCrc;
        QTest::newRow("zeros") << QByteArray(64, '\0');
    }

    void damagedTailIsCut()
    {
        QFETCH(QByteArray, tail);
        QTemporaryDir dir;
        BoxStore store(dir.path());
        const QString path = store.logPath(QStringLiteral("b"));
        // "a" is written twice, and its last value must win on reading.
        const QByteArray good = frame("a", "1") + frame("b", "2") + frame("a", "3");
        writeFile(path, good + tail);

        auto box = store.open(QStringLiteral("b"));
        QVERIFY(box);
        QCOMPARE(box->text(QStringLiteral("a")), QStringLiteral("3"));
        QCOMPARE(box->text(QStringLiteral("b")), QStringLiteral("2"));
        QCOMPARE(box->keys().size(), 2);
        // The damaged tail is removed from the file at open.
        QCOMPARE(QFileInfo(path).size(), good.size());
        // Appending continues on the clean edge.
        box->put(QStringLiteral("c"), QStringLiteral("4"));
        box->close();
        // The new frame follows the good frames directly, with none of the old tail between them.
        QCOMPARE(readFile(path), good + frame("c", "4"));
    }

    void checksumMismatchStopsDecoding()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        const QString path = store.logPath(QStringLiteral("b"));
        const QByteArray first = frame("one", "1");
        QByteArray second = frame("two", "2");
        second[12] = 'X'; // the value byte; the checksum no longer matches
        writeFile(path, first + second + frame("three", "3"));

        auto box = store.open(QStringLiteral("b"));
        // Decoding stops at the first bad frame, so the intact "three" frame after it is lost too.
        QCOMPARE(box->keys(), QStringList{QStringLiteral("one")});
        QCOMPARE(QFileInfo(path).size(), first.size());
        box->close();
    }

    void deletionFramesAreApplied()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        const QString path = store.logPath(QStringLiteral("b"));
        // "gone" is deleted after it was written, and "back" comes after the deletion, so order
        // decides the result.
        writeFile(path, frame("gone", "1") + frame("kept", "2") + deletionFrame("gone") + frame("back", "3"));
        auto box = store.open(QStringLiteral("b"));
        QVERIFY(!box->contains(QStringLiteral("gone")));
        QCOMPARE(box->text(QStringLiteral("kept")), QStringLiteral("2"));
        QCOMPARE(box->text(QStringLiteral("back")), QStringLiteral("3"));
        box->close();
    }

    void rewritesOfOneKeyCompact()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        auto box = store.open(QStringLiteral("b"));
        // Values "0" to "9" give 10 one-digit frames and "10" to "60" give 51 two-digit frames.
        for (int i = 0; i < 61; ++i)
            box->put(QStringLiteral("k"), QString::number(i));
        box->flush();
        // 60 superseded frames: not yet.
        QCOMPARE(box->fileStats().compactions, 0);
        QCOMPARE(QFileInfo(box->logPath()).size(), 10 * frame("k", "0").size() + 51 * frame("k", "10").size());
        // The 62nd write leaves 61 superseded frames, which crosses the limit; compaction keeps
        // only the live frame.
        box->put(QStringLiteral("k"), QStringLiteral("last"));
        box->flush();
        QCOMPARE(box->fileStats().compactions, 1);
        QCOMPARE(readFile(box->logPath()), frame("k", "last"));
        box->close();
        auto again = store.open(QStringLiteral("b"));
        QCOMPARE(again->text(QStringLiteral("k")), QStringLiteral("last"));
        again->close();
    }

    void supersededFramesFoundAtOpenCount()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        // Three runs of 25 writes each, with the box closed in between, so most superseded frames
        // are found when the log is read at open.
        for (int run = 0; run < 3; ++run) {
            auto box = store.open(QStringLiteral("b"));
            for (int i = 0; i < 25; ++i)
                box->put(QStringLiteral("k"), QStringLiteral("run %1 write %2").arg(run).arg(i));
            box->close();
        }
        // The 62nd write overall (run 2, write 11) finds 61 superseded frames, 49 of them read at
        // open, and compacts; writes 12 to 24 follow the single frame left.
        auto box = store.open(QStringLiteral("b"));
        QCOMPARE(box->text(QStringLiteral("k")), QStringLiteral("run 2 write 24"));
        // Writes 11 to 24 of run 2 leave 14 frames, all the same size because every number has two
        // digits.
        QCOMPARE(readFile(box->logPath()).size(), 14 * frame("k", "run 2 write 24").size());
        QVERIFY(readFile(box->logPath()).startsWith(frame("k", "run 2 write 11")));
        box->close();
    }

    void deadBytesCompactLargeValues()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        auto box = store.open(QStringLiteral("cache"));
        box->put(QStringLiteral("small"), QStringLiteral("s"));
        // 17 MiB per value.
        const qsizetype big = 17 * 1024 * 1024;
        for (char c : {'a', 'b', 'c', 'd', 'e'}) {
            box->putBytes(QStringLiteral("saved-movies"), QByteArray(big, c));
            box->flush();
            // After each flush the reported size must match the file on disk, and the file must
            // stay under twice the live bytes plus 64 MiB.
            const Box::FileStats stats = box->fileStats();
            QCOMPARE(stats.fileSize, QFileInfo(box->logPath()).size());
            QVERIFY(stats.fileSize < 2 * stats.liveBytes + 64 * 1024 * 1024);
        }
        // Four stale 17 MiB frames (68 MiB dead) pass both limits; only the live frames remain.
        QCOMPARE(box->fileStats().compactions, 1);
        // "saved-movies" is a 12-byte key.
        QCOMPARE(QFileInfo(box->logPath()).size(), frame("small", "s").size() + BoxCodec::frameSize(12, big));
        box->close();
        auto again = store.open(QStringLiteral("cache"));
        QCOMPARE(again->bytes(QStringLiteral("saved-movies")), QByteArray(big, 'e'));
        QCOMPARE(again->text(QStringLiteral("small")), QStringLiteral("s"));
        again->close();
    }

    void compactionFileRecovery()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        const QString log = store.logPath(QStringLiteral("b"));
        // The compaction file is the log path with the log extension replaced by the compaction
        // extension.
        const QString compacted = log.chopped(BoxStore::LogExtension.size()) + BoxStore::CompactionExtension;

        // Only the compaction file: it becomes the log.
        writeFile(compacted, frame("k", "from compaction"));
        auto box = store.open(QStringLiteral("b"));
        QCOMPARE(box->text(QStringLiteral("k")), QStringLiteral("from compaction"));
        box->close();
        QVERIFY(QFile::exists(log));
        QVERIFY(!QFile::exists(compacted));

        // Both: the log wins and the left-over is removed.
        writeFile(compacted, frame("k", "half-written compaction"));
        box = store.open(QStringLiteral("b"));
        QCOMPARE(box->text(QStringLiteral("k")), QStringLiteral("from compaction"));
        QVERIFY(!QFile::exists(compacted));
        box->close();
    }

    void lockFileLife()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        // The lock file sits beside the log, named after the box.
        const QString lock = QDir(dir.path()).filePath(QStringLiteral("b.lock"));
        auto box = store.open(QStringLiteral("b"));
        QVERIFY(QFile::exists(lock));
        QVERIFY(isLockedElsewhere(lock));
        QCOMPARE(store.open(QStringLiteral("B")), box); // one box per name per process
        // A folder path with a trailing slash is the same store, and it hands back the same box.
        QCOMPARE(BoxStore(dir.path() + QStringLiteral("/")).open(QStringLiteral("b")), box);
        box->close();
        // close removes the lock file, and any put after close fails.
        QVERIFY(!QFile::exists(lock));
        QVERIFY(!box->put(QStringLiteral("k"), QStringLiteral("v")));

        // A lock held by someone else refuses the open.
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        QString error;
        // The error text says the box is in use.
        QVERIFY(!store.open(QStringLiteral("b"), &error));
        QVERIFY(error.contains(QStringLiteral("in use")));
        ::close(fd);
        // A lock file left by a process that died holds no lock.
        box = store.open(QStringLiteral("b"));
        QVERIFY(box);
        box->close();
    }

    void concurrentOpensShareOneBox()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        // A 4 MiB value makes the open slow enough for the four threads to overlap.
        writeFile(store.logPath(QStringLiteral("b")), frame("k", QByteArray(4 * 1024 * 1024, 'v')));
        std::shared_ptr<Box> seen[4];
        std::vector<std::thread> threads;
        for (auto &slot : seen)
            threads.emplace_back([&slot, &store] { slot = store.open(QStringLiteral("b")); });
        for (auto &t : threads)
            t.join();
        QVERIFY(seen[0]);
        for (const auto &b : seen)
            QCOMPARE(b, seen[0]);
        // All four handles share one box, so one close is enough.
        seen[0]->close();
    }

    void hostileNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        // Rows cover names with path parts, absolute paths, control characters, drive prefixes and
        // names that start with a dot.
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("climb") << QStringLiteral("tavrel-../../outside");
        QTest::newRow("absolute") << QStringLiteral("/tmp/outside");
        QTest::newRow("backslash") << QStringLiteral("..\\..\\outside");
        QTest::newRow("nul") << QStringLiteral("tavrel-1") + QChar(0) + QStringLiteral("x");
        QTest::newRow("newline") << QStringLiteral("tavrel-\n1");
        QTest::newRow("drive") << QStringLiteral("C:outside");
        QTest::newRow("hidden") << QStringLiteral(".lock");
    }

    void hostileNamesStayInTheFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir outer;
        const QString folder = outer.filePath(QStringLiteral("boxes"));
        BoxStore store(folder);
        auto box = store.open(name);
        QVERIFY(box);
        QVERIFY(box->put(QStringLiteral("k"), QStringLiteral("v")));
        box->close();
        // Whatever the name, the log lands directly in the store folder.
        QCOMPARE(QFileInfo(box->logPath()).absolutePath(), QDir(folder).absolutePath());
        QVERIFY(QFileInfo(box->logPath()).fileName().startsWith(BoxStore::fileBaseName(name)));
        // Nothing is created beside the store folder.
        QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("boxes")});
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1); // the log; the lock is gone
        QCOMPARE(store.open(name)->text(QStringLiteral("k")), QStringLiteral("v"));
        // Reopening returns a box that must be closed again, so the lock is released.
        store.open(name)->close();
    }

    void namesThatCannotBeFiles()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        QString error;
        // An empty name is refused with an error.
        QVERIFY(!store.open(QString(), &error));
        QVERIFY(!store.open(QString(150, QChar(0x0444)), &error)); // 300 bytes, 900 encoded
        QCOMPARE(BoxStore::fileBaseName(QStringLiteral("Tavrel-17")), QStringLiteral("tavrel-17"));
        // The mapping escapes "%", so these two names get different files.
        QVERIFY(BoxStore::fileBaseName(QStringLiteral("a%b")) != BoxStore::fileBaseName(QStringLiteral("a%25b")));
    }

    void largeValuesAreSharedNotAliased()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        auto box = store.open(QStringLiteral("b"));
        const QByteArray one(300000, 'x');
        const QByteArray two(200000, 'y');
        box->putBytes(QStringLiteral("one"), one);
        box->putBytes(QStringLiteral("two"), two);
        box->close();
        box = store.open(QStringLiteral("b"));
        QByteArray a = box->bytes(QStringLiteral("one"));
        QCOMPARE(a, one);
        // Changing the returned array changes only that copy; the values held by the box stay as
        // they were.
        a.append("tail");
        a[0] = 'Z';
        QCOMPARE(box->bytes(QStringLiteral("one")), one);
        QCOMPARE(box->bytes(QStringLiteral("two")), two);
        // The ASCII bytes read back equally as text.
        QCOMPARE(box->text(QStringLiteral("two")), QString::fromLatin1(two));
        box->close();
    }

    void failedAppendIsUndone()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        auto box = store.open(QStringLiteral("b"));
        box->put(QStringLiteral("k"), QStringLiteral("kept"));
        box->flush();
        const qint64 goodSize = QFileInfo(box->logPath()).size();

        // Let the file grow by 100 bytes at most: the 1000-byte frames are cut short by the system.
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = rlim_t(goodSize + 100);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // Each write of more than 1000 bytes exceeds the 100-byte allowance, so all three fail.
        box->put(QStringLiteral("k"), QString(1000, QLatin1Char('a')));
        box->put(QStringLiteral("k"), QString(1000, QLatin1Char('b')));
        box->put(QStringLiteral("new"), QString(1000, QLatin1Char('c')));
        box->flush();
        // The limit is restored before any check, so the later writes and reopen can grow the
        // file.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);

        QCOMPARE(box->failedWrites(), quint64(3));
        QVERIFY(!box->lastError().isEmpty());
        QCOMPARE(box->text(QStringLiteral("k")), QStringLiteral("kept"));
        QVERIFY(!box->contains(QStringLiteral("new")));
        // Any bytes of the failed frames that reached the file were removed.
        QCOMPARE(QFileInfo(box->logPath()).size(), goodSize);

        box->put(QStringLiteral("after"), QStringLiteral("works"));
        box->close();
        auto again = store.open(QStringLiteral("b"));
        QCOMPARE(again->text(QStringLiteral("k")), QStringLiteral("kept"));
        QCOMPARE(again->text(QStringLiteral("after")), QStringLiteral("works"));
        QCOMPARE(again->keys().size(), 2);
        again->close();
    }

    void writeThatRunsOutOfMemoryIsUndone()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The address-space limit set below cannot be used under the address sanitizer.
        QSKIP("the address sanitizer reserves the address space this test limits");
#else
        QTemporaryDir dir;
        BoxStore store(dir.path());
        auto box = store.open(QStringLiteral("b"));
        box->put(QStringLiteral("k"), QStringLiteral("kept"));
        box->flush();
        // A text value whose encoding for the file needs more memory than the process may take.
        const QString huge(300'000'000, QLatin1Char('x'));
        qint64 inUse = 0;
        QFile status(QStringLiteral("/proc/self/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        for (const QByteArray &line : status.readAll().split('\n')) {
            // VmSize is given in kB, and it is converted to bytes.
            if (line.startsWith("VmSize:"))
                inUse = line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        }
        QVERIFY(inUse > 0);
        struct rlimit saved {};
        getrlimit(RLIMIT_AS, &saved);
        struct rlimit tight = saved;
        // Leaves 256 MiB above the current address space. Encoding 300,000,000 characters for the
        // file needs at least 300 MB, which exceeds the headroom.
        tight.rlim_cur = rlim_t(inUse + (qint64(256) << 20));
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        box->put(QStringLiteral("big"), huge);
        box->flush();
        // The limit is restored before the next write and before the box is reopened.
        QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);

        // The write failed and was undone; the writer goes on with the next one.
        QCOMPARE(box->failedWrites(), quint64(1));
        QVERIFY(!box->contains(QStringLiteral("big")));
        box->put(QStringLiteral("after"), QStringLiteral("works"));
        box->close();
        auto again = store.open(QStringLiteral("b"));
        QCOMPARE(again->text(QStringLiteral("k")), QStringLiteral("kept"));
        QCOMPARE(again->text(QStringLiteral("after")), QStringLiteral("works"));
        again->close();
#endif
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(BoxTest)
#include "BoxTest.moc"
