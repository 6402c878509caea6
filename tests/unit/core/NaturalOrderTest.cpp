/*
 * Tests NaturalOrder::compare and sort, which compare digit runs by numeric value and letters
 * without regard to case. The data rows fix the result for each pair and check both directions.
 * The final test sorts a list of episode names.
 */
#include "core/NaturalOrder.h"

#include <QTest>

class NaturalOrderTest final : public QObject {
    Q_OBJECT

private slots:
    // Each row: a pair and the sign of compare(first, second); the reverse pair must answer the
    // opposite sign, so every row checks both directions.
    void pairs_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("sign");
        QTest::newRow("numbers by value") << "Ep2.mkv"
                                          << "Ep10.mkv" << -1;
        QTest::newRow("case ignored") << "apple.mp4"
                                      << "Banana.mp4" << -1;
        QTest::newRow("case ignored in runs") << "EP3.mkv"
                                              << "ep4.mkv" << -1;
        QTest::newRow("second number decides") << "S01E09"
                                               << "S01E10" << -1;
        QTest::newRow("season before episode") << "S2E1"
                                               << "S10E1" << -1;
        // Both digit runs are too long for a 64-bit integer, yet the smaller value must still sort
        // first.
        QTest::newRow("longer than 64 bits") << "x99999999999999999999999"
                                             << "x100000000000000000000000" << -1;
        // Equal values with different zero padding are not a tie: the padded "02" sorts after "2".
        QTest::newRow("leading zeros same value") << "Ep02"
                                                  << "Ep2" << 1;
        QTest::newRow("leading zeros other value") << "Ep009"
                                                   << "Ep10" << -1;
        QTest::newRow("prefix first") << "Movie"
                                      << "Movie 2" << -1;
        // A digit sorts before a letter.
        QTest::newRow("number before letters") << "1 intro"
                                               << "a intro" << -1;
        // When names differ only in case, the uppercase form sorts first.
        QTest::newRow("only case differs") << "Clip.mp4"
                                           << "clip.mp4" << -1;
        QTest::newRow("same name") << "clip.mp4"
                                   << "clip.mp4" << 0;
        QTest::newRow("empty first") << ""
                                     << "a" << -1;
        // Case folding covers Ä as well, so the numbers 2 and 10 decide the order.
        QTest::newRow("non-Latin letters") << "Ärger 2"
                                           << "ärger 10" << -1;
    }
    void pairs()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, sign);
        // Results must be exactly -1, 0 or 1, not just any value with the right sign.
        QCOMPARE(NaturalOrder::compare(first, second), sign);
        QCOMPARE(NaturalOrder::compare(second, first), -sign);
    }

    void sortsAFolderOfEpisodes()
    {
        // After the equal "Ep2", the space in "Ep2 extra.mkv" sorts before the dot in "Ep2.mkv".
        // "Ep03" falls between 2 and 10 by value.
        QStringList names{"Ep10.mkv", "ep1.mkv", "Ep2.mkv", "EP11.mkv", "Ep03.mkv", "Bonus.mkv", "Ep2 extra.mkv"};
        NaturalOrder::sort(names);
        QCOMPARE(names,
                 (QStringList{"Bonus.mkv", "ep1.mkv", "Ep2 extra.mkv", "Ep2.mkv", "Ep03.mkv", "Ep10.mkv", "EP11.mkv"}));
    }
};

QTEST_GUILESS_MAIN(NaturalOrderTest)
#include "NaturalOrderTest.moc"
