#include "models/ChannelModel.h"
#include "player/StreamOptions.h"
#include "views/multiview/MultiviewLayout.h"
#include "views/multiview/MultiviewSet.h"

#include <QTest>

// The set, the layouts and the arrow moves of the multiview page, and what each tile's stream
// is asked to cost.
class MultiviewLogicTest : public QObject {
    Q_OBJECT

    static std::shared_ptr<ChannelModel> channel(const QString &id)
    {
        return std::make_shared<ChannelModel>(ChannelModel{.id = id, .title = QStringLiteral("Channel ") + id});
    }

private slots:
    void setAddsFocusesAndRefusesBeyondFour()
    {
        MultiviewSet set;
        QCOMPARE(set.focus(), -1);
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(set.add(channel(QString::number(i))), MultiviewSet::AddResult::added);
        QCOMPARE(set.focus(), 3);
        QCOMPARE(set.add(channel(QStringLiteral("5"))), MultiviewSet::AddResult::full);
        QCOMPARE(set.count(), 4);
        // The same channel from a reloaded catalogue (another record) is focused, not added.
        QCOMPARE(set.add(channel(QStringLiteral("2"))), MultiviewSet::AddResult::alreadyThere);
        QCOMPARE(set.focus(), 1);
    }

    void setSwapsAndRemoves()
    {
        MultiviewSet set;
        for (const char *id : {"a", "b", "c", "d"})
            set.add(channel(QLatin1String(id)));
        set.swapWithFirst(2);
        QCOMPARE(set.channels()[0]->id, QStringLiteral("c"));
        QCOMPARE(set.channels()[2]->id, QStringLiteral("a"));
        QCOMPARE(set.focus(), 0);
        // Removing before the focus keeps the focus on the same channel.
        set.setFocus(3);
        set.remove(1);
        QCOMPARE(set.channels()[set.focus()]->id, QStringLiteral("d"));
        // Removing the focused last tile moves the focus to the new last one.
        set.remove(set.focus());
        QCOMPARE(set.count(), 2);
        QCOMPARE(set.focus(), 1);
        set.remove(0);
        set.remove(0);
        QVERIFY(set.isEmpty());
        QCOMPARE(set.focus(), -1);

        // The set is the playlist's: another playlist starts with an empty one.
        set.belongTo(QStringLiteral("1"));
        set.add(channel(QStringLiteral("a")));
        set.belongTo(QStringLiteral("1"));
        QCOMPARE(set.count(), 1);
        set.belongTo(QStringLiteral("2"));
        QVERIFY(set.isEmpty());
    }

    void layoutsKeepTheShapeWithoutOverlap_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shape");
        QTest::newRow("one") << 1 << int(MultiviewLayout::Shape::single);
        QTest::newRow("1+1") << 2 << int(MultiviewLayout::Shape::pair);
        QTest::newRow("1 big + 2") << 3 << int(MultiviewLayout::Shape::spotlight);
        QTest::newRow("2x2") << 4 << int(MultiviewLayout::Shape::grid);
    }
    void layoutsKeepTheShapeWithoutOverlap()
    {
        QFETCH(int, count);
        QFETCH(int, shape);
        QCOMPARE(int(MultiviewLayout::shapeFor(count)), shape);
        for (const QRect area : {QRect(0, 0, 1280, 720), QRect(10, 20, 1920, 1080), QRect(0, 0, 1000, 900)}) {
            const QList<QRect> tiles = MultiviewLayout::tiles(count, area, 6);
            QCOMPARE(tiles.size(), count);
            QRect bounds;
            for (int i = 0; i < tiles.size(); ++i) {
                QVERIFY2(area.contains(tiles[i]), qPrintable(QString::number(i)));
                // Every picture keeps the 16:9 shape (to the rounding of a pixel or two).
                QVERIFY2(qAbs(tiles[i].width() * 9 - tiles[i].height() * 16) <= 40,
                         qPrintable(QStringLiteral("%1x%2").arg(tiles[i].width()).arg(tiles[i].height())));
                for (int k = i + 1; k < tiles.size(); ++k) {
                    QVERIFY(!tiles[i].intersects(tiles[k]));
                    // Apart by the gap at least, never glued together.
                    QVERIFY(!tiles[i].adjusted(-5, -5, 5, 5).intersects(tiles[k]));
                }
                bounds = bounds.united(tiles[i]);
            }
            // As large as the area allows in one direction, and centred in the other.
            QVERIFY(bounds.width() >= area.width() - 2 || bounds.height() >= area.height() - 2);
            QVERIFY(qAbs(bounds.center().x() - area.center().x()) <= 1);
            QVERIFY(qAbs(bounds.center().y() - area.center().y()) <= 1);
            if (count == 3) {
                // The first tile is the big one, as high as the two beside it.
                QVERIFY(tiles[0].width() > 1.9 * tiles[1].width());
                QCOMPARE(tiles[0].top(), tiles[1].top());
                QCOMPARE(tiles[0].bottom(), tiles[2].bottom());
            }
        }
    }

    void arrowsFollowTheLayout()
    {
        using namespace MultiviewLayout;
        const QRect area(0, 0, 1200, 600);
        const QList<QRect> grid = tiles(4, area, 6);
        QCOMPARE(neighbour(grid, 0, Qt::Key_Right), 1);
        QCOMPARE(neighbour(grid, 0, Qt::Key_Down), 2);
        QCOMPARE(neighbour(grid, 3, Qt::Key_Up), 1);
        QCOMPARE(neighbour(grid, 3, Qt::Key_Left), 2);
        QCOMPARE(neighbour(grid, 0, Qt::Key_Left), -1);
        QCOMPARE(neighbour(grid, 1, Qt::Key_Up), -1);
        const QList<QRect> spot = tiles(3, area, 6);
        QCOMPARE(neighbour(spot, 0, Qt::Key_Right), 1); // the upper side tile, nearer the top
        QCOMPARE(neighbour(spot, 2, Qt::Key_Left), 0);
        QCOMPARE(neighbour(spot, 1, Qt::Key_Down), 2);
        QCOMPARE(neighbour(spot, 0, Qt::Key_Down), -1);
        const QList<QRect> pair = tiles(2, area, 6);
        QCOMPARE(neighbour(pair, 0, Qt::Key_Right), 1);
        QCOMPARE(neighbour(pair, 1, Qt::Key_Up), -1);
        QCOMPARE(neighbour(pair, 1, Qt::Key_Return), -1);
    }

    void tilesBesideTheFocusCostLittle()
    {
        const QString url = QStringLiteral("http://127.0.0.1:1/live/a/b/1.m3u8");
        const StreamOptions single = streamOptionsFor(StreamKind::live, url, StreamView::single);
        const StreamOptions focused = streamOptionsFor(StreamKind::live, url, StreamView::focusedTile);
        const StreamOptions background = streamOptionsFor(StreamKind::live, url, StreamView::backgroundTile);
        // The network options are the live ones whatever the view.
        QCOMPARE(background.network, single.network);
        QVERIFY(single.audio && !single.hardwareDecoding && !single.lowestVariant && single.cacheBytes == 0 &&
                single.backBufferBytes < 0);
        QVERIFY(focused.audio && focused.hardwareDecoding && !focused.lowestVariant && !focused.skipLoopFilter);
        QVERIFY(!background.audio && !background.hardwareDecoding && background.lowestVariant &&
                background.skipLoopFilter);
        QCOMPARE(background.cacheBytes, qint64(16 * 1024 * 1024));
        QCOMPARE(background.backBufferBytes, qint64(0));
    }
};

QTEST_MAIN(MultiviewLogicTest)
#include "MultiviewLogicTest.moc"
