#pragma once

#include <QtCore/qnamespace.h>
#include <QtGlobal>

#include <functional>
#include <span>
#include <utility>
#include <vector>

// One programme of a guide row as the grid places it: its times (Unix seconds) and whether the
// provider keeps it in its archive.
struct GuideSpan final {
    qint64 start = 0;
    qint64 stop = 0;
    bool archive = false;
};

// A block of a row: a programme (its index in the row), or a stretch with no programme known
// (index -1), cut at whole hours so that a row without a guide still steps an hour at a time.
struct GuideBlock final {
    qint64 start = 0;
    qint64 stop = 0;
    int programme = -1;
    bool archive = false;

    bool isGap() const { return programme < 0; }
    friend bool operator==(const GuideBlock &, const GuideBlock &) = default;
};

// What a key did, for the screen to carry out.
struct GuideAction final {
    enum class Kind { none, moved, play, details, back, digit };
    Kind kind = Kind::none;
    int digit = -1; // kind digit
    // kind play: the row and block; catchUp when the programme is over and in the archive.
    int row = -1;
    GuideBlock block;
    bool catchUp = false;
};

// The guide grid without its widget: the rows (channels) down, time across. It keeps the time
// window shown, the first row shown, the focused row and block, and a time cursor, so that
// moving up or down lands on the programme covering the same moment. Rows are read through a
// function that answers a row's programmes in order of start (empty while unknown), so only the
// rows asked about need to be loaded.
class GuideGrid final {
public:
    using RowSpans = std::function<std::span<const GuideSpan>(int row)>;
    using Clock = std::function<qint64()>;

    static constexpr qint64 kHour = 3600;
    static constexpr qint64 kDay = 24 * kHour;
    static constexpr qint64 kJump = 2 * kHour; // Shift+Left/Right
    static constexpr qint64 kSnap = kHour / 2; // window starts on the half hour

    struct Config {
        int pastDays = 7;    // how far back the grid goes (the longest archives)
        int futureDays = 14; // and forward
    };

    GuideGrid(RowSpans rows, Clock clock, Config config);
    GuideGrid(RowSpans rows, Clock clock) : GuideGrid(std::move(rows), std::move(clock), Config{}) {}

    // A new list of rows; the focus goes to `row` at the present moment.
    void reset(int rowCount, int row);
    // What fits on screen: whole rows, and the seconds across.
    void setPage(int rowsPerPage, qint64 windowSeconds);
    // A row's programmes arrived: the focused block is found again at the cursor.
    void rowChanged(int row);

    GuideAction press(int key, Qt::KeyboardModifiers modifiers);

    // The row at the cursor's moment, brought onto the page (a channel number typed).
    void goToRow(int row) { moveRow(row); }
    // The mouse: focus the block under (row, time); scroll rows; move the window in time.
    void focusAt(int row, qint64 time);
    void scrollRows(int delta);
    void scrollTime(qint64 seconds);

    int rowCount() const { return m_rowCount; }
    int row() const { return m_row; }
    int topRow() const { return m_topRow; }
    int rowsPerPage() const { return m_rowsPerPage; }
    const GuideBlock &focused() const { return m_focused; }
    qint64 cursor() const { return m_cursor; }
    qint64 windowStart() const { return m_windowStart; }
    qint64 windowEnd() const { return m_windowStart + m_windowSeconds; }
    qint64 windowSeconds() const { return m_windowSeconds; }
    qint64 now() const { return m_clock(); }
    qint64 earliest() const { return m_earliest; }
    qint64 latest() const { return m_latest; }

    // The rows drawn: [first, last), the partly shown one below the page included.
    std::pair<int, int> visibleRows() const;
    // The blocks of a row overlapping [from, to), programmes and gaps, in order.
    std::vector<GuideBlock> blocks(int row, qint64 from, qint64 to) const;
    // The block of a row covering the moment.
    GuideBlock blockAt(int row, qint64 time) const;

    // Where the window starts when it shows the present: the half hour before the one now.
    static qint64 windowStartAround(qint64 time) { return floorTo(time, kSnap) - kSnap; }
    static qint64 floorTo(qint64 time, qint64 step);

private:
    void moveRow(int row);
    void moveTime(qint64 seconds);
    void stepBlock(bool forward);
    void goTo(qint64 time);
    void keepRowShown();
    void clampWindow();
    void refocus();
    void markPlay(GuideAction &action) const;

    RowSpans m_rows;
    Clock m_clock;
    Config m_config;
    int m_rowCount = 0;
    int m_row = 0;
    int m_topRow = 0;
    int m_rowsPerPage = 8;
    qint64 m_windowSeconds = 2 * kHour;
    qint64 m_windowStart = 0;
    qint64 m_cursor = 0;
    qint64 m_earliest = 0;
    qint64 m_latest = 0;
    GuideBlock m_focused;
};
