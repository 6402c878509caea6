/*
 * Checks ContentGridIndex against its own unindexed path. A seeded random catalogue with
 * mixed-case, accented, multi-line and empty title words and malformed ratings and added values
 * goes through every combination of category, search text, search flag and order mode, and any
 * difference in the returned rows fails. Two smaller cases check that a search matches within one
 * title only, and that liked marks are read from the items when queried, not when the index was
 * built.
 */
#include "GridFixture.h"

#include "blocs/catalogue/ContentGridIndex.h"

#include <QRandomGenerator>
#include <QTest>

// The index answers must equal the plain filtering and sorting for every query.
class ContentGridIndexTest final : public QObject {
    Q_OBJECT

    static ContentList randomCatalogue(int count)
    {
        // The fixed seed 7 makes every call with the same count produce the same catalogue, so a
        // failure reproduces from run to run.
        QRandomGenerator random(7);
        // The empty word gives titles with a leading or trailing space, and "x\ny" puts a line
        // break inside a title.
        const QStringList words{"Star", "star", "ÉTÉ", "été", "Night", "night", "Zoo", "alpha", "Ωmega", "x\ny", ""};
        const QStringList ratings{"8.1", "7", "", "n/a", "10", "7.0", "3.55", "-1"};
        const QStringList added{"1700000000", "12", "", "abc", "1700000000", "99999999999"};
        ContentList list;
        for (int i = 0; i < count; ++i) {
            const QString title = words[random.bounded(words.size())] + QLatin1Char(' ') +
                                  words[random.bounded(words.size())];
            // The category comes from bounded(4), so every item falls in category "0" to "3",
            // which the count check at the end depends on.
            auto record = movie(QString::number(i), QString::number(random.bounded(4)), title,
                                 ratings[random.bounded(ratings.size())], added[random.bounded(added.size())]);
            // Roughly one item in three is liked, one in four watched and one in five half-way
            // with progress 0.4.
            record->liked = random.bounded(3) == 0;
            record->watched = random.bounded(4) == 0;
            record->progress = random.bounded(5) == 0 ? 0.4 : 0.0;
            list.append(record);
        }
        return list;
    }

private slots:
    void agreesWithPlainFiltering()
    {
        const ContentList items = randomCatalogue(3000);
        const auto index = ContentGridIndex::build(items);
        QVERIFY(index->isFor(items));
        // A different list must not be taken for the one the index was built from.
        QVERIFY(!index->isFor(randomCatalogue(3)));
        // "missing" is a category no item belongs to, so both paths must return no rows for it.
        const QStringList categories{"all", "continue-watching", "favorites", "recent", "0", "3", "missing"};
        const QStringList searches{"", "star", "STAR", "été", "ÉT", "t n", "x\ny", "\n", "zzz"};
        for (const QString &categoryId : categories) {
            for (const QString &search : searches) {
                for (const bool applySearch : {false, true}) {
                    // 7 categories x 9 searches x 2 flags x 5 modes gives 630 queries, each
                    // compared row for row.
                    for (int mode = 0; mode <= 4; ++mode) {
                        const ContentGridIndex::Query query{categoryId, search, applySearch, mode};
                        const auto expected = ContentGridIndex::rowsWithoutIndex(items, query);
                        const auto got = index->rows(items, query);
                        if (got != expected)
                            QFAIL(qPrintable(QStringLiteral("%1 / %2 / %3 / mode %4: %5 rows, expected %6")
                                                 .arg(categoryId, search)
                                                 .arg(applySearch)
                                                 .arg(mode)
                                                 .arg(got.size())
                                                 .arg(expected.size())));
                    }
                }
            }
        }
        // Each of the 3000 items is in exactly one of the four categories, so the per-category
        // counts must add up to the whole list.
        QCOMPARE(index->categoryCount("0") + index->categoryCount("1") + index->categoryCount("2") +
                     index->categoryCount("3"),
                 3000);
    }

    void searchNeverSpansTwoTitles()
    {
        // Joining the titles "ab" and "cd" would form "abcd" or "ab\ncd", so "bc" and "b\nc" must
        // not match; "D" matches "cd" without regard to case, giving row 1.
        const ContentList items{movie("1", "c", "ab", "", ""), movie("2", "c", "cd", "", "")};
        const auto index = ContentGridIndex::build(items);
        QVERIFY(index->rows(items, {"all", "b\nc", true, 0}).empty());
        QVERIFY(index->rows(items, {"all", "bc", true, 0}).empty());
        QCOMPARE(index->rows(items, {"all", "D", true, 0}), std::vector<int>{1});
    }

    void marksAreReadLive()
    {
        const ContentList items = randomCatalogue(50);
        const auto index = ContentGridIndex::build(items);
        // Marks are cleared after the build, so an index that kept the liked values from build
        // time would still list favorites here.
        for (const auto &item : items)
            item->liked = false;
        QVERIFY(index->rows(items, {"favorites", {}, false, 0}).empty());
        items[7]->liked = true;
        // Setting one mark afterwards must show that single item in the favorites query.
        QCOMPARE(index->rows(items, {"favorites", {}, false, 2}), std::vector<int>{7});
    }
};

QTEST_MAIN(ContentGridIndexTest)
#include "ContentGridIndexTest.moc"
