// The catalogue rules the live-TV and grid screens share: which categories show, which one a
// selected index stands for, title search and order, and arrow keys over a grid and over two
// columns.
#include "blocs/catalogue/CatalogueFilter.h"
#include "blocs/catalogue/TitleIndex.h"
#include "views/base/GridNavigation.h"
#include "views/base/TwoColumnKeys.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
// The id and title are set separately so a test can give a category a shown title that differs
// from its id.
std::shared_ptr<CategoryModel> category(const QString &id, const QString &title)
{
    return std::make_shared<CategoryModel>(CategoryModel{.id = id, .title = title});
}
// The id is the title; the title tests look only at titles.
std::shared_ptr<ChannelModel> channel(const QString &title)
{
    return std::make_shared<ChannelModel>(ChannelModel{.id = title, .title = title});
}
} // namespace

class CatalogueRulesTest final : public QObject {
    Q_OBJECT

private slots:
    void categoriesFilteredBySearchAndHidden()
    {
        // A null entry sits among the real categories. The result never contains it, so the ids
        // lambda never dereferences null.
        const CategoryList all{category("recent", "Recent"), category("all", "All"), nullptr,
                               category("7", "Sports HD"),   category("8", "News"),  category("9", "Adult sports")};
        const auto ids = [](const CategoryList &list) {
            QStringList out;
            for (const auto &c : list)
                out.append(c->id);
            return out;
        };
        // With an empty search and nothing hidden, every non-null category is kept in input order.
        QCOMPARE(ids(CatalogueFilter::visibleCategories(all, QString(), {}, {})),
                 QStringList({"recent", "all", "7", "8", "9"}));
        // The search ignores case and matches anywhere in a title: "SPORT" finds "Sports HD" and
        // "Adult sports".
        QCOMPARE(ids(CatalogueFilter::visibleCategories(all, "SPORT", {}, {})), QStringList({"7", "9"}));
        // The fourth argument lists ids to hide; "9" is removed even though its title matches.
        QCOMPARE(ids(CatalogueFilter::visibleCategories(all, "sport", {}, {"9"})), QStringList({"7"}));
        // The title as the screen shows it is what the search reads.
        const auto shown = [](const CategoryModel &c) {
            return c.id == "all" ? QStringLiteral("Everything") : c.title;
        };
        QCOMPARE(ids(CatalogueFilter::visibleCategories(all, "every", shown, {})), QStringList({"all"}));
    }

    void selectedIndexStandsForACategory_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected"); // position in the list, -1 for none
        // With no selection, a list of four gives position 1, not 0.
        QTest::newRow("no selection picks the second") << 4 << -1 << 1;
        QTest::newRow("no selection, one category") << 1 << -1 << 0;
        QTest::newRow("in range") << 4 << 3 << 3;
        // An index equal to the count is out of range and falls back to position 0.
        QTest::newRow("past the end picks the first") << 4 << 4 << 0;
        QTest::newRow("empty list") << 0 << -1 << -1;
    }
    void selectedIndexStandsForACategory()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, expected);
        CategoryList list;
        for (int i = 0; i < count; ++i)
            list.append(category(QString::number(i), QString::number(i)));
        const auto chosen = CatalogueFilter::selectedCategory(list, index);
        // indexOf compares shared pointers, so this checks that the very record from the list was
        // returned.
        QCOMPARE(chosen ? int(list.indexOf(chosen)) : -1, expected);
    }

    void titleSearchAndOrders()
    {
        // The titles include mixed cases, an accented upper-case title, the same title in two
        // cases, a null entry and a title with an embedded newline.
        const QList<std::shared_ptr<ChannelModel>> list{channel("beta"),  channel("Alpha"), channel("ÉTÉ"),
                                                        channel("alpha"), nullptr,          channel("line\nbreak")};
        const TitleIndex index = TitleIndex::build(list);
        // The null entry still counts, so the size equals the input length of 6.
        QCOMPARE(index.size(), 6);
        // matches returns one flag per input position: "ALPHA" flags positions 1 and 3, "Alpha"
        // and "alpha".
        QCOMPARE(index.matches("ALPHA"), (std::vector<char>{0, 1, 0, 1, 0, 0}));
        // Case folding covers accented letters: "été" finds "ÉTÉ".
        QCOMPARE(index.matches("été"), (std::vector<char>{0, 0, 1, 0, 0, 0}));
        // An empty needle matches every entry, the null one included.
        QCOMPARE(index.matches(""), (std::vector<char>(6, 1)));
        // A search never matches across two titles.
        QCOMPARE(index.matches("ta\nal"), (std::vector<char>(6, 0)));
        // "ta\nal" would be found if titles were joined by a newline, and "aal" if they were
        // joined with nothing ("beta" then "Alpha").
        QCOMPARE(index.matches("aal"), (std::vector<char>(6, 0)));
        // Equal titles keep the catalogue order both ways; the null item is the empty title.
        QCOMPARE(index.orderAZ(), (std::vector<int>{4, 1, 3, 0, 5, 2}));
        // Z-A is not simply orderAZ reversed: the equal titles still come as 1 then 3.
        QCOMPARE(index.orderZA(), (std::vector<int>{2, 5, 0, 1, 3, 4}));
    }

    // The search reads many bytes at a time: over a long list of mixed titles (accents, other
    // scripts, capitals) every text, found or not, and at any place in a title, finds exactly the
    // titles that hold it in any case, whole and a part at a time.
    void titleSearchAgreesWithAPlainComparison()
    {
        // A fixed seed makes the titles and needles the same on every run.
        QRandomGenerator random(42);
        const QStringList pieces{"a", "b", "ab", "N", "é", "É", "ß", "日本", " ", "x", "Ab", "ba", "zz", "ü"};
        QList<std::shared_ptr<ChannelModel>> list;
        QStringList titles;
        for (int i = 0; i < 400; ++i) {
            QString title;
            // Each title has 0 to 24 pieces, so empty titles occur.
            for (int n = int(random.bounded(25)); n > 0; --n)
                title += pieces[int(random.bounded(qsizetype(pieces.size())))];
            titles.append(title);
            list.append(channel(title));
        }
        const TitleIndex index = TitleIndex::build(list);
        // The fixed needles include some that occur in no title and some that span several pieces.
        QStringList needles{"q", "ab", "aba", "é", "ÉB", "日本a", "zzzz", "ß ", "bab ba", "N É"};
        for (int i = 0; i < 60; ++i) {
            const QString &title = titles[int(random.bounded(qsizetype(titles.size())))];
            if (title.isEmpty())
                continue;
            const int start = int(random.bounded(title.size()));
            // Takes 1 to 12 characters from a random place (mid stops at the end of the title) and
            // upper-cases them, so the search must fold case to find the text's own source.
            needles.append(title.mid(start, 1 + int(random.bounded(12))).toUpper());
        }
        for (const QString &needle : needles) {
            std::vector<char> expected(size_t(titles.size()), 0);
            std::vector<int> positions;
            for (int i = 0; i < titles.size(); ++i) {
                // The reference answer: a plain lower-cased contains for each title.
                if (titles[i].toLower().contains(needle.toLower())) {
                    expected[size_t(i)] = 1;
                    positions.push_back(i);
                }
            }
            QVERIFY2(index.matches(needle) == expected, qPrintable(needle));
            std::vector<int> parts;
            // scan appends matching positions to parts and returns the position to continue from.
            // Looping from 0 to the end must give the same ascending positions as the reference.
            for (int from = 0; from < index.size();)
                from = index.scan(needle.toLower(), from, 7, parts);
            QVERIFY2(parts == positions, qPrintable(needle));
        }
    }

    void arrowKeysOverAGrid()
    {
        // 7 cells in 3 columns:  0 1 2 / 3 4 5 / 6
        static_assert(GridNavigation::move(-1, 7, 3, Qt::Key_Down) == 0);
        static_assert(GridNavigation::move(1, 7, 3, Qt::Key_Down) == 4);
        // Below cell 4 would be cell 7, which does not exist, so the result is -1, meaning no
        // move.
        static_assert(GridNavigation::move(4, 7, 3, Qt::Key_Down) == -1); // no cell below
        static_assert(GridNavigation::move(3, 7, 3, Qt::Key_Down) == 6);
        static_assert(GridNavigation::move(1, 7, 3, Qt::Key_Up) == -1);
        // Right from the last column continues at the first cell of the next row.
        static_assert(GridNavigation::move(5, 7, 3, Qt::Key_Right) == 6); // rows run on
        static_assert(GridNavigation::move(6, 7, 3, Qt::Key_Right) == -1);
        static_assert(GridNavigation::move(0, 7, 3, Qt::Key_Left) == -1);
        // In an empty grid every key gives -1.
        static_assert(GridNavigation::move(0, 0, 3, Qt::Key_Down) == -1);
        // Keys other than the arrows give -1.
        static_assert(GridNavigation::move(2, 7, 3, Qt::Key_Return) == -1);
        // The static_asserts require move to be constexpr; this call runs it at run time in a
        // single column, where Up from 2 goes to 1.
        QCOMPARE(GridNavigation::move(2, 3, 1, Qt::Key_Up), 1);
    }

    // Days and programmes, seasons and episodes: what each key chooses, as "left 2", "right 0",
    // "open 1" or nothing.
    void keysOverTwoColumns_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("leftActive");
        QTest::addColumn<int>("leftSelected");
        QTest::addColumn<int>("rightSelected");
        QTest::addColumn<int>("rightCount");
        QTest::addColumn<QString>("chosen");
        // Three entries on the left; the right column holds `rightCount` rows.
        QTest::newRow("down, none chosen: the first") << int(Qt::Key_Down) << true << -1 << -1 << 4 << "left 0";
        QTest::newRow("down on the left") << int(Qt::Key_Down) << true << 1 << -1 << 4 << "left 2";
        // Entry 2 is the last of the three, so Down chooses nothing.
        QTest::newRow("down past the last left") << int(Qt::Key_Down) << true << 2 << -1 << 4 << "";
        QTest::newRow("up at the top") << int(Qt::Key_Up) << true << 0 << -1 << 4 << "";
        QTest::newRow("up, none chosen: the first") << int(Qt::Key_Up) << true << -1 << -1 << 4 << "left 0";
        QTest::newRow("down on the right") << int(Qt::Key_Down) << false << 1 << 2 << 4 << "right 3";
        QTest::newRow("down past the last right") << int(Qt::Key_Down) << false << 1 << 3 << 4 << "";
        QTest::newRow("up on the right") << int(Qt::Key_Up) << false << 1 << 2 << 4 << "right 1";
        // Right always chooses right row 0 when the right column has rows.
        QTest::newRow("right: the first row") << int(Qt::Key_Right) << true << 1 << -1 << 4 << "right 0";
        // Nothing is chosen, but handle still returns true.
        QTest::newRow("right into an empty column") << int(Qt::Key_Right) << true << 1 << -1 << 0 << "";
        // Left chooses the current left entry again.
        QTest::newRow("left keeps the choice") << int(Qt::Key_Left) << false << 2 << 1 << 4 << "left 2";
        // Tab keeps the current row in the column it moves to.
        QTest::newRow("tab from the left") << int(Qt::Key_Tab) << true << 1 << 2 << 4 << "right 2";
        // Tab to the left with no left choice gives entry 0.
        QTest::newRow("tab from the right") << int(Qt::Key_Tab) << false << -1 << 2 << 4 << "left 0";
        QTest::newRow("enter opens the chosen row") << int(Qt::Key_Return) << false << 1 << 2 << 4 << "open 2";
        // Enter with no right row chosen calls nothing but is still handled.
        QTest::newRow("enter with no row") << int(Qt::Key_Enter) << true << 1 << -1 << 4 << "";
        QTest::newRow("another key") << int(Qt::Key_M) << true << 1 << 2 << 4 << "";
    }
    void keysOverTwoColumns()
    {
        QFETCH(int, key);
        QFETCH(bool, leftActive);
        QFETCH(int, leftSelected);
        QFETCH(int, rightSelected);
        QFETCH(int, rightCount);
        QFETCH(QString, chosen);
        QStringList calls;
        // Each callback appends "kind row" to calls. No expected string holds a comma, so every
        // key may trigger at most one callback.
        const auto record = [&calls](const char *what) {
            return [&calls, what](int row) { calls.append(QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(row)); };
        };
        // The left count is 3, followed by the left selection, the right count, the right
        // selection, the active column, and the callbacks for choosing left, choosing right and
        // opening.
        const TwoColumnKeys columns{3,          leftSelected,   rightCount,      rightSelected,
                                    leftActive, record("left"), record("right"), record("open")};
        // Every listed key counts as handled, even when nothing is chosen; only Key_M returns
        // false.
        QCOMPARE(columns.handle(key), key != Qt::Key_M);
        QCOMPARE(calls.join(QLatin1Char(',')), chosen);
    }
};

QTEST_MAIN(CatalogueRulesTest)
#include "CatalogueRulesTest.moc"
