/*
 * Tests the command-line store tool by running it as a child process for each call, then checking
 * its exit code, output and the files it leaves in a temporary folder. cli gathers the code,
 * stdout and stderr of one run. The tests expect exit code 0 on success, 1 for a missing key and 2
 * for usage errors or boxes that cannot be opened.
 */
#include "store/Box.h"
#include "store/BoxCodec.h"
#include "store/BoxStore.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    // -1 is left when the tool does not finish within 30 s; no test expects that value, so a hang
    // fails the comparison.
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Run cli(const QStringList &args)
{
    QProcess p;
    p.start(TestEnv::executable(QStringLiteral("tavrel-cli")), args);
    Run r;
    if (!p.waitForFinished(30000))
        return r;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

class StoreCliTest : public QObject {
    Q_OBJECT

private slots:
    void putGetDumpPath()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        // The box name is given in mixed case here, but the file is named in lower case, as the
        // size check below shows.
        QCOMPARE(cli({"box", "put", d, "Core-Tavrel-Box", "time-format", "24-hour"}).code, 0);
        // put returns once the frame is in the file.
        QCOMPARE(QFile(d + "/core-tavrel-box.box").size(), 33);
        QCOMPARE(cli({"box", "put", d, "core-tavrel-box", "lock-code", "1234"}).code, 0);

        Run got = cli({"box", "get", d, "core-tavrel-box", "time-format"});
        QCOMPARE(got.code, 0);
        QCOMPARE(got.out, QByteArray("24-hour\n"));
        got = cli({"box", "get", d, "core-tavrel-box", "never-set"});
        // A missing key exits with 1 and prints nothing to stdout.
        QCOMPARE(got.code, 1);
        QCOMPARE(got.out, QByteArray());

        const Run dump = cli({"box", "dump", d, "core-tavrel-box"});
        QCOMPARE(dump.code, 0);
        const QJsonObject all = QJsonDocument::fromJson(dump.out).object();
        // dump prints all keys of the box as one JSON object.
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.value("lock-code").toString(), QStringLiteral("1234"));

        const Run path = cli({"box", "path", d, "core-tavrel-box"});
        QCOMPARE(path.out.trimmed(), QFile::encodeName(d + "/core-tavrel-box.box"));
        // No lock file is left behind once the tool has exited.
        QVERIFY(!QFile::exists(d + "/core-tavrel-box.lock"));
    }

    void opensLikeThePlayer()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        QByteArray log;
        BoxCodec::appendFrame(log, "a", "1");
        QFile f(d + "/b.box");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Extra bytes are written after one whole frame.
        f.write(log + QByteArray::fromHex("2a000000010161"));
        f.close();
        QCOMPARE(cli({"box", "get", d, "b", "a"}).out, QByteArray("1\n"));
        // Opening the box cuts the file back to its whole frames, so only the appended bytes are
        // gone.
        QCOMPARE(QFile(d + "/b.box").size(), log.size());
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no subcommand") << QStringList{"box"};
        QTest::newRow("unknown subcommand") << QStringList{"box", "erase", "/tmp", "b"};
        QTest::newRow("get without key") << QStringList{"box", "get", "/tmp", "b"};
        QTest::newRow("put without value") << QStringList{"box", "put", "/tmp", "b", "k"};
        QTest::newRow("empty box name") << QStringList{"box", "dump", "/tmp", ""};
        // /proc/version is a file, not a folder.
        QTest::newRow("folder is a file") << QStringList{"box", "dump", "/proc/version", "b"};
    }

    void failures()
    {
        QFETCH(QStringList, args);
        const Run r = cli(args);
        QCOMPARE(r.code, 2);
        // Every failure exits with 2 and prints exactly one line to stderr.
        QCOMPARE(r.err.count('\n'), 1);
    }

    void boxHeldByAnotherProcess()
    {
        QTemporaryDir dir;
        // While this process keeps the box open, the tool refuses it as "in use"; once the box is
        // closed, the same call succeeds.
        auto box = BoxStore(dir.path()).open(QStringLiteral("held"));
        box->put(QStringLiteral("k"), QStringLiteral("v"));
        box->flush();
        const Run r = cli({"box", "get", dir.path(), "held", "k"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains("in use"));
        box->close();
        QCOMPARE(cli({"box", "get", dir.path(), "held", "k"}).out, QByteArray("v\n"));
    }

    void boxTooLargeForMemoryIsAnOpenFailure()
    {
        // A log far larger than the memory the process may use (sparse: it costs no disk). The
        // open must fail like any unreadable box, not end the process.
        QTemporaryDir dir;
        QFile log(BoxStore(dir.path()).logPath(QStringLiteral("huge")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        // 6 << 30 bytes is 6 GiB, left sparse.
        QVERIFY(log.resize(qint64(6) << 30));
        log.close();
        QProcess p;
        // sh's ulimit -v counts in kilobytes, so the process gets about 3 GB of address space; $0
        // and $1 are the tool path and the folder passed after the script.
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("ulimit -v 3000000 && exec \"$0\" box get \"$1\" huge k"),
                 TestEnv::executable(QStringLiteral("tavrel-cli")), dir.path()});
        QVERIFY(p.waitForFinished(60000));
        // A normal exit shows that the process ended on its own rather than from a signal.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(p.readAllStandardError().contains("cannot open box"), "the reason is told");
    }
};

QTEST_GUILESS_MAIN(StoreCliTest)
#include "StoreCliTest.moc"
