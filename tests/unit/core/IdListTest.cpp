/*
 * Tests how IdList joins ids into one stored string and splits that string back, including quoting
 * of ids with commas and reading of irregular stored text.
 */
#include "core/IdList.h"

#include <QTest>

class IdListTest final : public QObject {
    Q_OBJECT

private slots:
    void roundTrips_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain ids") << QStringList{"12", "40", "Show-3"} << "12,40,Show-3";
        // Only entries that contain a comma are wrapped in quotes, with inner quotes doubled. An
        // entry with quotes but no comma is stored unchanged.
        QTest::newRow("id with a comma") << QStringList{"Law,Order", "7"} << "\"Law,Order\",7";
        QTest::newRow("comma and quote") << QStringList{"A \"B\", C"} << "\"A \"\"B\"\", C\"";
        QTest::newRow("quote without comma") << QStringList{"say \"hi\""} << "say \"hi\"";
        QTest::newRow("empty list") << QStringList{} << "";
    }
    void roundTrips()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, stored);
        QCOMPARE(IdList::join(entries), stored);
        QCOMPARE(IdList::split(stored), entries);
    }

    void readsWhatOlderVersionsWrote_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("entries");
        // Empty elements are dropped. A quote that does not wrap a whole entry is kept as ordinary
        // text, so splitting falls back to plain commas.
        QTest::newRow("empty elements") << ",12,,40," << QStringList{"12", "40"};
        QTest::newRow("quote that never closes") << "\"a,b" << QStringList{"\"a", "b"};
        QTest::newRow("quote in the middle") << "a\"b,c" << QStringList{"a\"b", "c"};
        QTest::newRow("quoted then text") << "\"a\"b,c" << QStringList{"\"a\"b", "c"};
    }
    void readsWhatOlderVersionsWrote()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, entries);
        QCOMPARE(IdList::split(stored), entries);
    }
};

QTEST_GUILESS_MAIN(IdListTest)
#include "IdListTest.moc"
