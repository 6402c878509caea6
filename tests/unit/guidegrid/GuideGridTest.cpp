#include "blocs/guide/GuideGrid.h"
#include "blocs/content/ContentState.h"
#include "blocs/guide/GuideProgrammes.h"
#include "repositories/content/ContentRepository.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {

// A fixed "now": ten minutes past a whole hour (H0).
constexpr qint64 H0 = 1767261600;
constexpr qint64 kNow = H0 + 600;
constexpr qint64 kMin = 60;

// A generated guide of 30 rows around H0:
//   row 0: hour-long programmes on the hour, the past ones in the archive
//   row 1: 45-minute programmes from H0, the past ones in the archive
//   row 2: 90-minute programmes from H0 + 15 min
//   row 3: no guide at all
//   row 4: hour-long programmes with the hour from H0 + 1 h missing
//   rows 5-29: half-hour programmes
std::vector<std::vector<GuideSpan>> generatedGuide()
{
    std::vector<std::vector<GuideSpan>> rows(30);
    const auto fill = [](std::vector<GuideSpan> &row, qint64 first, qint64 length, bool archive) {
        for (qint64 start = first; start < H0 + 3 * GuideGrid::kDay; start += length)
            row.push_back(GuideSpan{start, start + length, archive && start + length <= kNow});
    };
    fill(rows[0], H0 - 2 * GuideGrid::kDay, 60 * kMin, true);
    fill(rows[1], H0 - 2 * GuideGrid::kDay, 45 * kMin, true);
    fill(rows[2], H0 - 2 * GuideGrid::kDay + 15 * kMin, 90 * kMin, false);
    fill(rows[4], H0 - 2 * GuideGrid::kDay, 60 * kMin, false);
    std::erase_if(rows[4], [](const GuideSpan &span) { return span.start == H0 + 3600; });
    for (int r = 5; r < 30; ++r)
        fill(rows[size_t(r)], H0 - 2 * GuideGrid::kDay, 30 * kMin, false);
    return rows;
}

struct Step {
    const char *what;
    int key;
    Qt::KeyboardModifiers modifiers;
    int row;
    qint64 start; // of the focused block, relative to H0
    qint64 stop;
    qint64 windowStart; // relative to H0
    int topRow;
    bool gap = false;
};

} // namespace

class GuideGridTest : public QObject {
    Q_OBJECT

    std::vector<std::vector<GuideSpan>> m_rows;
    qint64 m_now = kNow;

    GuideGrid makeGrid()
    {
        GuideGrid grid([this](int row) { return std::span<const GuideSpan>(m_rows[size_t(row)]); },
                       [this] { return m_now; });
        grid.setPage(8, 3 * GuideGrid::kHour);
        grid.reset(int(m_rows.size()), 0);
        return grid;
    }

private slots:
    void init()
    {
        m_rows = generatedGuide();
        m_now = kNow;
    }

    // After each key: the focused row and programme, the window's start and the first row shown.
    void keyTable()
    {
        GuideGrid grid = makeGrid();
        QCOMPARE(grid.row(), 0);
        QCOMPARE(grid.focused(), (GuideBlock{H0, H0 + 3600, grid.focused().programme, false}));
        QCOMPARE(grid.windowStart(), H0 - 1800); // the half hour before the one now
        QCOMPARE(grid.cursor(), kNow);

        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const std::vector<Step> steps{
            {"next programme, still in the window", Qt::Key_Right, none, 0, 3600, 7200, -1800, 0},
            {"next programme near the edge scrolls", Qt::Key_Right, none, 0, 7200, 10800, 7200, 0},
            {"down lands on the programme at the cursor", Qt::Key_Down, none, 1, 5400, 8100, 7200, 0},
            {"down again, a 90-minute programme", Qt::Key_Down, none, 2, 6300, 11700, 7200, 0},
            {"a row without a guide: the hour", Qt::Key_Down, none, 3, 7200, 10800, 7200, 0, true},
            {"left in a row without a guide: the hour before, scrolled", Qt::Key_Left, none, 3, 3600, 7200, 3600, 0,
             true},
            {"up at the new cursor", Qt::Key_Up, none, 2, 900, 6300, 3600, 0},
            {"shift+right: two hours later", Qt::Key_Right, Qt::ShiftModifier, 2, 6300, 11700, 10800, 0},
            {"ctrl+page down: a day later", Qt::Key_PageDown, Qt::ControlModifier, 2, 92700, 98100, 97200, 0},
            {"N: now", Qt::Key_N, none, 2, -4500, 900, -1800, 0},
            {"page down: a page of channels", Qt::Key_PageDown, none, 10, 0, 1800, -1800, 8},
            {"page up", Qt::Key_PageUp, none, 2, -4500, 900, -1800, 0},
            {"down into the row with a hole", Qt::Key_Down, none, 3, 0, 3600, -1800, 0, true},
            {"down: the hour on air", Qt::Key_Down, none, 4, 0, 3600, -1800, 0},
            {"right into the hole", Qt::Key_Right, none, 4, 3600, 7200, -1800, 0, true},
            {"right past the hole", Qt::Key_Right, none, 4, 7200, 10800, 7200, 0},
            {"shift+left: two hours back", Qt::Key_Left, Qt::ShiftModifier, 4, 0, 3600, 0, 0},
            {"left: the programme before, scrolled back", Qt::Key_Left, none, 4, -3600, 0, -3600, 0},
        };
        for (const Step &step : steps) {
            const GuideAction action = grid.press(step.key, step.modifiers);
            const QByteArray what(step.what);
            QVERIFY2(action.kind == GuideAction::Kind::moved, what);
            QVERIFY2(grid.row() == step.row, what + " row " + QByteArray::number(grid.row()));
            QVERIFY2(grid.focused().start == H0 + step.start && grid.focused().stop == H0 + step.stop,
                     what + " block " + QByteArray::number(grid.focused().start - H0) + ".." +
                         QByteArray::number(grid.focused().stop - H0));
            QVERIFY2(grid.focused().isGap() == step.gap, what);
            QVERIFY2(grid.windowStart() == H0 + step.windowStart,
                     what + " window " + QByteArray::number(grid.windowStart() - H0));
            QVERIFY2(grid.topRow() == step.topRow, what + " top " + QByteArray::number(grid.topRow()));
            // The focused block is always on the page and overlaps the window.
            QVERIFY2(grid.row() >= grid.topRow() && grid.row() < grid.topRow() + grid.rowsPerPage(), what);
            QVERIFY2(grid.focused().stop > grid.windowStart() && grid.focused().start < grid.windowEnd(), what);
            QVERIFY2(grid.cursor() >= grid.focused().start && grid.cursor() < grid.focused().stop, what);
        }
    }

    void enterPlaysLiveOrTheArchive()
    {
        GuideGrid grid = makeGrid();
        // The programme on air: the channel live, even though the row keeps an archive.
        GuideAction action = grid.press(Qt::Key_Return, Qt::NoModifier);
        QCOMPARE(action.kind, GuideAction::Kind::play);
        QCOMPARE(action.row, 0);
        QCOMPARE(action.block.start, H0);
        QVERIFY(!action.catchUp);
        // One before: over and in the archive.
        grid.press(Qt::Key_Left, Qt::NoModifier);
        action = grid.press(Qt::Key_Enter, Qt::NoModifier);
        QCOMPARE(action.block.start, H0 - 3600);
        QVERIFY(action.catchUp);
        // Over but not kept (row 2 has no archive): live.
        grid.press(Qt::Key_Down, Qt::NoModifier);
        grid.press(Qt::Key_Down, Qt::NoModifier);
        grid.press(Qt::Key_Left, Qt::NoModifier);
        QCOMPARE(grid.row(), 2);
        QVERIFY(grid.focused().stop <= kNow);
        QVERIFY(!grid.press(Qt::Key_Return, Qt::NoModifier).catchUp);
        // A programme to come: live.
        grid.press(Qt::Key_N, Qt::NoModifier);
        grid.press(Qt::Key_Right, Qt::NoModifier);
        QVERIFY(grid.focused().start > kNow);
        QVERIFY(!grid.press(Qt::Key_Return, Qt::NoModifier).catchUp);
        // A stretch without a guide plays the channel.
        grid.press(Qt::Key_Down, Qt::NoModifier);
        QVERIFY(grid.focused().isGap());
        action = grid.press(Qt::Key_Return, Qt::NoModifier);
        QCOMPARE(action.kind, GuideAction::Kind::play);
        QVERIFY(!action.catchUp);
    }

    void otherKeys()
    {
        GuideGrid grid = makeGrid();
        QCOMPARE(grid.press(Qt::Key_I, Qt::NoModifier).kind, GuideAction::Kind::details);
        QCOMPARE(grid.press(Qt::Key_Escape, Qt::NoModifier).kind, GuideAction::Kind::back);
        const GuideAction digit = grid.press(Qt::Key_7, Qt::NoModifier);
        QCOMPARE(digit.kind, GuideAction::Kind::digit);
        QCOMPARE(digit.digit, 7);
        QCOMPARE(grid.press(Qt::Key_Q, Qt::NoModifier).kind, GuideAction::Kind::none);
        // None of them moved anything.
        QCOMPARE(grid.row(), 0);
        QCOMPARE(grid.cursor(), kNow);
    }

    void edgesHold()
    {
        GuideGrid grid = makeGrid();
        grid.press(Qt::Key_Up, Qt::NoModifier);
        QCOMPARE(grid.row(), 0);
        for (int i = 0; i < 40; ++i)
            grid.press(Qt::Key_Down, Qt::NoModifier);
        QCOMPARE(grid.row(), 29);
        QCOMPARE(grid.topRow(), 22);
        grid.press(Qt::Key_PageDown, Qt::NoModifier);
        QCOMPARE(grid.row(), 29);
        // A week back at most, two weeks ahead at most; the window never leaves those bounds.
        for (int i = 0; i < 10; ++i)
            grid.press(Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(grid.windowStart(), grid.earliest());
        QCOMPARE(grid.earliest(), H0 - 7 * GuideGrid::kDay);
        QVERIFY(grid.cursor() >= grid.earliest());
        grid.press(Qt::Key_Left, Qt::NoModifier);
        grid.press(Qt::Key_Left, Qt::NoModifier);
        QVERIFY(grid.focused().stop > grid.earliest());
        for (int i = 0; i < 25; ++i)
            grid.press(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(grid.windowEnd(), grid.latest());
        QVERIFY(grid.cursor() < grid.latest());
        for (int i = 0; i < 30; ++i)
            grid.press(Qt::Key_Right, Qt::NoModifier);
        QVERIFY(grid.focused().start < grid.latest());
    }

    // Only the rows on the page (and the one partly below) are drawn, and a row's blocks cover
    // the window exactly, without gaps or overlaps, whatever its guide.
    void visibleRowsAndBlocks()
    {
        GuideGrid grid = makeGrid();
        QCOMPARE(grid.visibleRows(), std::make_pair(0, 9));
        grid.press(Qt::Key_PageDown, Qt::NoModifier);
        QCOMPARE(grid.visibleRows(), std::make_pair(8, 17));
        grid.scrollRows(100);
        QCOMPARE(grid.visibleRows(), std::make_pair(22, 30));
        for (int row : {0, 1, 2, 3, 4, 5}) {
            const auto blocks = grid.blocks(row, grid.windowStart(), grid.windowEnd());
            QVERIFY(!blocks.empty());
            QVERIFY(blocks.front().start <= grid.windowStart());
            QVERIFY(blocks.back().stop >= grid.windowEnd());
            for (size_t i = 1; i < blocks.size(); ++i)
                QCOMPARE(blocks[i].start, blocks[i - 1].stop);
            QVERIFY(blocks.size() <= 8);
        }
    }

    void arrivingRowRefocuses()
    {
        auto missing = std::move(m_rows[0]);
        m_rows[0].clear();
        GuideGrid grid = makeGrid();
        QVERIFY(grid.focused().isGap());
        QCOMPARE(grid.focused().start, H0);
        m_rows[0] = std::move(missing);
        grid.rowChanged(0);
        QVERIFY(!grid.focused().isGap());
        QCOMPARE(grid.focused().stop, H0 + 3600);
    }

    void mouseFocusAndScroll()
    {
        GuideGrid grid = makeGrid();
        grid.focusAt(5, H0 + 2000);
        QCOMPARE(grid.row(), 5);
        QCOMPARE(grid.focused().start, H0 + 1800);
        grid.scrollTime(3 * 3600);
        QCOMPARE(grid.windowStart(), H0 - 1800 + 3 * 3600);
        QCOMPARE(grid.row(), 5); // the wheel moves the view, not the focus
        // The next key brings the focus back into view.
        grid.press(Qt::Key_Down, Qt::NoModifier);
        QVERIFY(grid.cursor() >= grid.windowStart() && grid.cursor() < grid.windowEnd());
    }

    // A provider's broken table: unsorted, overlapping, without times, ending before it starts.
    void programmesFromABrokenTable()
    {
        const auto program = [](const char *start, const char *stop, const char *title) {
            return std::make_shared<ProgramModel>(
                ProgramModel{.id = QString::fromLatin1(start),
                             .title = QString::fromLatin1(QByteArray(title).toBase64()),
                             .startTimestamp = QString::fromLatin1(start),
                             .stopTimestamp = QString::fromLatin1(stop)});
        };
        ProgramTable table;
        table.programs = ProgramList{program("3000", "4000", "C"), program("1000", "2500", "A"),
                                     program("", "9", "no start"), program("5000", "4000", "backwards"),
                                     program("2000", "3000", "B"), program("1000", "1500", "A again")};
        const GuideProgrammes::Row row = GuideProgrammes::rowFrom(table);
        QCOMPARE(row.titles, (std::vector<QString>{"A", "B", "C"}));
        QCOMPARE(row.spans[0].stop, 2000); // cut where B starts
        QCOMPARE(row.spans[1].start, 2000);
        QCOMPARE(GuideProgrammes::rowFrom(ProgramTable{}).spans.size(), size_t(0));
    }

    // Programmes are asked for the wanted channels only, a few at a time, each once while kept.
    void programmesAskedForShownChannelsOnly()
    {
        QStringList asked;
        GuideProgrammes programmes(
            [&asked](QString id) -> QCoro::Task<ProgramTable> {
                asked.append(id);
                ProgramTable table;
                table.programs = ProgramList{std::make_shared<ProgramModel>(
                    ProgramModel{.id = id, .title = id, .startTimestamp = "100", .stopTimestamp = "200"})};
                co_return table;
            },
            8);
        QSignalSpy arrived(&programmes, &GuideProgrammes::arrived);
        QStringList first;
        for (int i = 0; i < 6; ++i)
            first.append(QStringLiteral("c%1").arg(i));
        programmes.want(first);
        QTRY_COMPARE(arrived.size(), 6);
        QCOMPARE(asked, first);
        programmes.want(first); // kept: nothing asked again
        QCOMPARE(programmes.requestCount(), 6);
        QStringList next;
        for (int i = 6; i < 12; ++i)
            next.append(QStringLiteral("c%1").arg(i));
        programmes.want(next);
        QTRY_COMPARE(arrived.size(), 12);
        // Past the capacity the rows not shown go, the least recently shown first.
        QVERIFY(programmes.keptCount() <= 8);
        for (const QString &id : next)
            QVERIFY(programmes.rowOf(id));
        QVERIFY(!programmes.rowOf(QStringLiteral("c0")));
    }
};

QTEST_GUILESS_MAIN(GuideGridTest)
#include "GuideGridTest.moc"
