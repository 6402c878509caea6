#include "BoxFileHelpers.h"

#include "store/Box.h"
#include "store/BoxCodec.h"
#include "store/BoxLogImage.h"
#include "store/BoxStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace BoxFileHelpers;

namespace {

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

// The room a parser may read past the value inside its block; every byte of it is read here, so a
// page the block does not really have ends the test with a fault.
qsizetype readRoomAfter(const QByteArray &value)
{
    const qsizetype room = const_cast<QByteArray &>(value).data_ptr().freeSpaceAtEnd();
    int nonZero = 0;
    const volatile char *end = value.constData() + value.size();
    for (qsizetype i = 0; i < std::min<qsizetype>(room, BoxLogImage::Slack); ++i)
        nonZero += end[i] != 0;
    Q_UNUSED(nonZero);
    return room;
}

const qsizetype Page = qsizetype(::sysconf(_SC_PAGESIZE));

} // namespace

class BoxLogImageTest : public QObject {
    Q_OBJECT

private slots:
    void slicesShareTheImageAndOutliveIt_data()
    {
        QTest::addColumn<bool>("mapping");
        QTest::addColumn<qsizetype>("size");
        for (bool mapping : {true, false}) {
            const char *how = mapping ? "mapped" : "read";
            QTest::addRow("%s, a few bytes", how) << mapping << qsizetype(100);
            QTest::addRow("%s, exactly one page", how) << mapping << Page;
            QTest::addRow("%s, pages and a bit", how) << mapping << 3 * Page + 17;
        }
    }

    void slicesShareTheImageAndOutliveIt()
    {
        QFETCH(bool, mapping);
        QFETCH(qsizetype, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log"));
        const QByteArray content = pattern(size);
        writeFile(path, content);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));

        QString error;
        auto image =
            BoxLogImage::load(file, size, &error, mapping ? BoxLogImage::Mode::MapOrRead : BoxLogImage::Mode::Read);
        QVERIFY2(image, qPrintable(error));
        QCOMPARE(image->isMapped(), mapping);
        QCOMPARE(image->bytes(), QByteArrayView(content));

        QByteArray first = image->slice(0, 10);
        const QByteArray last = image->slice(size - 50, 50);
        QCOMPARE(first, content.first(10));
        QCOMPARE(last, content.last(50));
        // The last value of the file still has the parser's room after it, inside its block.
        QVERIFY(readRoomAfter(last) >= BoxLogImage::Slack);
        QCOMPARE(const_cast<QByteArray &>(last).data_ptr().freeSpaceAtBegin(), size - 50);

        image.reset();
        QCOMPARE(last, content.last(50));
        // A change to a slice makes it its own copy: neither the file nor the other slices change.
        first[0] = 'Z';
        first.append("tail");
        QCOMPARE(first, QByteArray("Z") + content.mid(1, 9) + "tail");
        QCOMPARE(last, content.last(50));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    // A damaged tail is cut from the file: no byte the image may still read can lie on a page
    // that the file no longer has (a read there would end the process).
    void cutBackLeavesNoLostPages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log"));
        const qsizetype size = 5 * Page + 100;
        writeFile(path, pattern(size));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        auto image = BoxLogImage::load(file, size, nullptr);
        QVERIFY(image);
        const QByteArray kept = image->slice(100, 50);

        QVERIFY(image->cutBack(150));
        QVERIFY(file.resize(150));
        QCOMPARE(image->bytes().size(), 150);
        QCOMPARE(kept, pattern(150).last(50));
        QVERIFY(readRoomAfter(kept) >= BoxLogImage::Slack);
        // Every byte up to the old end reads (as zeros past the cut).
        const volatile char *all = image->bytes().data();
        int nonZero = 0;
        for (qsizetype i = 150; i < size + BoxLogImage::Slack; ++i)
            nonZero += all[i] != 0;
        QCOMPARE(nonZero, 0);
    }

    // The JSON parser reads past the end of the last value of a log whose size is a whole number
    // of pages, after its damaged tail was cut, and after the box that read it is gone.
    void lastValueKeepsParserRoom_data()
    {
        QTest::addColumn<qsizetype>("tailPages");
        QTest::newRow("clean log") << qsizetype(0);
        QTest::newRow("three pages of damaged tail") << qsizetype(3);
    }

    void lastValueKeepsParserRoom()
    {
        QFETCH(qsizetype, tailPages);
        QTemporaryDir dir;
        BoxStore store(dir.path());
        const QString path = store.logPath(QStringLiteral("b"));
        const QByteArray head = frame("small", "s");
        const qsizetype valueBytes = 2 * Page - head.size() - BoxCodec::frameSize(4, 0);
        const QByteArray value = pattern(valueBytes);
        const QByteArray good = head + frame("json", value);
        QCOMPARE(good.size(), 2 * Page);
        writeFile(path, good + QByteArray(tailPages * Page, '\x7f'));

        auto box = store.open(QStringLiteral("b"));
        QVERIFY(box);
        QCOMPARE(QFileInfo(path).size(), good.size());
        QByteArray json = box->bytes(QStringLiteral("json"));
        QCOMPARE(json, value);
        QVERIFY(readRoomAfter(json) >= BoxLogImage::Slack);
        box->close();
        box.reset();
        QCOMPARE(json, value);
        QVERIFY(readRoomAfter(json) >= BoxLogImage::Slack);
    }

    // Values handed out before a compaction keep their bytes: the compaction writes a new file
    // and never rewrites the one they were read from.
    void valuesSurviveCompaction()
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        auto box = store.open(QStringLiteral("b"));
        const QByteArray big = pattern(300000);
        box->putBytes(QStringLiteral("big"), big);
        box->put(QStringLiteral("k"), QStringLiteral("first"));
        box->close();

        box = store.open(QStringLiteral("b"));
        const QByteArray held = box->bytes(QStringLiteral("big"));
        for (int i = 0; i < 70; ++i)
            box->put(QStringLiteral("k"), QString::number(i));
        box->flush();
        QCOMPARE(box->fileStats().compactions, 1);
        QCOMPARE(held, big);
        QCOMPARE(box->bytes(QStringLiteral("big")), big);
        box->close();
        box.reset();
        QCOMPARE(held, big);

        box = store.open(QStringLiteral("b"));
        QCOMPARE(box->bytes(QStringLiteral("big")), big);
        QCOMPARE(box->text(QStringLiteral("k")), QStringLiteral("69"));
        box->close();
    }
};

QTEST_GUILESS_MAIN(BoxLogImageTest)
#include "BoxLogImageTest.moc"
