#include "store/Box.h"
#include "store/BoxStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstring>

namespace {

constexpr int KeyCount = 7;

QString keyOf(qint64 i)
{
    return QStringLiteral("k%1").arg(i % KeyCount);
}

// The value of write i: its number and a body whose length and bytes depend on i, so that a
// value from a torn or mixed frame cannot pass for a real one. Every 40th is large enough to
// take the big-value path.
QByteArray valueOf(qint64 i)
{
    const qsizetype length = i % 40 == 39 ? 1500000 + (i % 7) * 1000 : (i * 37) % 3000;
    QByteArray body(length, Qt::Uninitialized);
    quint32 x = quint32(i) * 2654435761u + 1;
    for (qsizetype j = 0; j < length; ++j) {
        x = x * 1103515245u + 12345u;
        body[j] = char('a' + (x >> 16) % 26);
    }
    return QByteArray::number(i) + ':' + body;
}

// The child: writes i = start, start+1, ... until it is killed.
int runWriter(const QString &dir, qint64 start)
{
    auto box = BoxStore(dir).open(QStringLiteral("crash-box"));
    if (!box)
        return 3;
    for (qint64 i = start;; ++i) {
        box->putBytes(keyOf(i), valueOf(i));
        if (i % 5 == 0)
            box->flush(); // keep the queue short, so a kill lands in every phase of a write
    }
}

} // namespace

class StoreCrashTest : public QObject {
    Q_OBJECT

private slots:
    void killedWritersLeaveAPrefix()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        qint64 next = 0;
        int compactedRuns = 0;
        for (int run = 0; run < 40; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--writer"), dir.path(), QString::number(next)});
            QVERIFY(child.waitForStarted());
            QThread::msleep(30 + QRandomGenerator::global()->bounded(200));
            QCOMPARE(child.state(), QProcess::Running);
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());

            QString error;
            auto box = store.open(QStringLiteral("crash-box"), &error);
            QVERIFY2(box, qPrintable(error));
            // Every value is whole, and together they are the state after writes 0..last.
            qint64 last = -1;
            for (const QString &key : box->keys()) {
                const QByteArray value = box->bytes(key);
                bool ok = false;
                const qint64 i = value.left(value.indexOf(':')).toLongLong(&ok);
                QVERIFY2(ok && value == valueOf(i) && key == keyOf(i), qPrintable(key));
                last = std::max(last, i);
            }
            QVERIFY2(last >= next - 1, "writes that were in the file before this run are gone");
            for (qint64 k = 0; k < KeyCount; ++k) {
                qint64 expected = last - ((last - k) % KeyCount + KeyCount) % KeyCount;
                const QString key = QStringLiteral("k%1").arg(k);
                if (expected < 0)
                    QVERIFY(!box->contains(key));
                else
                    QCOMPARE(box->bytes(key).left(box->bytes(key).indexOf(':')), QByteArray::number(expected));
            }
            if (last + 1 > next + 62)
                ++compactedRuns;
            next = last + 1;
            box->close();
        }
        QVERIFY2(next > 1000, "the writers got too little done to mean anything");
        QVERIFY(compactedRuns > 0);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--writer") == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    QCoreApplication app(argc, argv);
    StoreCrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StoreCrashTest.moc"
