/*
 * Keeps the guide grid's navigation state and answers which block covers a moment in a row. reset
 * sets the time range and focus, and setPage sets the page size; press, focusAt and the scroll
 * calls then move the cursor, window and rows. After each move the window is clamped into
 * [m_earliest, m_latest], the top row keeps the focused row on the page, and refocus finds the
 * focused block again at the cursor. Rows are read through m_rows only when a block is asked for.
 */
#include "blocs/guide/GuideGrid.h"

#include <algorithm>
#include <limits>

namespace {

// The block covering `time` in a row's programmes (in order of start).
GuideBlock guideBlockIn(std::span<const GuideSpan> spans, qint64 time)
{
    // The spans must be sorted by start: this finds the first one starting after `time`, so the
    // one just before it is the last that starts at or before it.
    const auto after =
        std::partition_point(spans.begin(), spans.end(), [time](const GuideSpan &span) { return span.start <= time; });
    const auto index = after - spans.begin();
    if (index > 0) {
        const GuideSpan &before = spans[size_t(index - 1)];
        // A programme covers [start, stop): at exactly its stop the moment falls to the next
        // block.
        if (before.stop > time)
            return GuideBlock{before.start, before.stop, int(index - 1), before.archive};
    }
    // No programme at that moment: the stretch up to the neighbours, within the hour.
    const qint64 hour = GuideGrid::floorTo(time, GuideGrid::kHour);
    const qint64 previousStop = index > 0 ? spans[size_t(index - 1)].stop : std::numeric_limits<qint64>::min();
    const qint64 nextStart = after != spans.end() ? after->start : std::numeric_limits<qint64>::max();
    return GuideBlock{std::max(previousStop, hour), std::min(nextStart, hour + GuideGrid::kHour), -1, false};
}

} // namespace

GuideGrid::GuideGrid(RowSpans rows, Clock clock, Config config)
    : m_rows(std::move(rows)), m_clock(std::move(clock)), m_config(config)
{
}

qint64 GuideGrid::floorTo(qint64 time, qint64 step)
{
    // For a negative time the remainder is negative, so one more step is taken off. With -10 and
    // 3600 the rest is -10, giving -10 + 10 - 3600 = -3600.
    const qint64 rest = time % step;
    return rest < 0 ? time - rest - step : time - rest;
}

void GuideGrid::reset(int rowCount, int row)
{
    m_rowCount = std::max(0, rowCount);
    m_row = std::clamp(row, 0, std::max(0, m_rowCount - 1));
    const qint64 hour = floorTo(now(), kHour);
    // The range is whole hours around the present: pastDays back and futureDays ahead of the
    // current hour.
    m_earliest = hour - m_config.pastDays * kDay;
    m_latest = hour + m_config.futureDays * kDay;
    // The focused row comes a little below the top when it is far down the list.
    m_topRow = std::max(0, m_row - m_rowsPerPage / 3);
    keepRowShown();
    goTo(now());
}

void GuideGrid::setPage(int rowsPerPage, qint64 windowSeconds)
{
    m_rowsPerPage = std::max(1, rowsPerPage);
    // The window is at least half an hour wide and at most the days ahead.
    m_windowSeconds = std::clamp<qint64>(windowSeconds, kSnap, m_config.futureDays * kDay);
    keepRowShown();
    clampWindow();
    // After a narrower window the cursor is pulled back inside it, at its last second.
    if (m_cursor >= windowEnd()) {
        m_cursor = std::max(m_windowStart, windowEnd() - 1);
        refocus();
    }
}

void GuideGrid::rowChanged(int row)
{
    if (row == m_row)
        refocus();
}

std::pair<int, int> GuideGrid::visibleRows() const
{
    // The +1 row is the one cut off at the bottom; the end is capped at the row count.
    return {m_topRow, std::min(m_rowCount, m_topRow + m_rowsPerPage + 1)};
}

GuideBlock GuideGrid::blockAt(int row, qint64 time) const
{
    // An unknown row answers as if it had no programmes: an hour-bounded gap.
    if (row < 0 || row >= m_rowCount)
        return guideBlockIn({}, time);
    return guideBlockIn(m_rows(row), time);
}

std::vector<GuideBlock> GuideGrid::blocks(int row, qint64 from, qint64 to) const
{
    std::vector<GuideBlock> found;
    if (row < 0 || row >= m_rowCount)
        return found;
    const std::span<const GuideSpan> spans = m_rows(row);
    // Each block ends after the moment it was found for, so `time` always advances and the loop
    // ends.
    for (qint64 time = from; time < to;) {
        GuideBlock block = guideBlockIn(spans, time);
        time = block.stop;
        found.push_back(block);
    }
    return found;
}

GuideAction GuideGrid::press(int key, Qt::KeyboardModifiers modifiers)
{
    GuideAction action;
    action.kind = GuideAction::Kind::moved;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (shift)
            moveTime(key == Qt::Key_Right ? kJump : -kJump);
        else
            stepBlock(key == Qt::Key_Right);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveRow(m_row + (key == Qt::Key_Down ? 1 : -1));
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (control) {
            moveTime(key == Qt::Key_PageDown ? kDay : -kDay);
        } else {
            const int step = key == Qt::Key_PageDown ? m_rowsPerPage : -m_rowsPerPage;
            // Page keys scroll the top row and the focused row by the same step, so the focus
            // keeps its place on screen.
            m_topRow = std::clamp(m_topRow + step, 0, std::max(0, m_rowCount - m_rowsPerPage));
            moveRow(m_row + step);
        }
        break;
    case Qt::Key_N:
        goTo(now());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        markPlay(action);
        break;
    case Qt::Key_I:
        action.kind = GuideAction::Kind::details;
        break;
    case Qt::Key_Escape:
        action.kind = GuideAction::Kind::back;
        break;
    default:
        // Control with a digit does nothing, so only plain digits start a channel number.
        if (key >= Qt::Key_0 && key <= Qt::Key_9 && !control) {
            action.kind = GuideAction::Kind::digit;
            action.digit = key - Qt::Key_0;
        } else {
            action.kind = GuideAction::Kind::none;
        }
        break;
    }
    return action;
}

void GuideGrid::markPlay(GuideAction &action) const
{
    if (m_rowCount == 0) {
        action.kind = GuideAction::Kind::none;
        return;
    }
    action.kind = GuideAction::Kind::play;
    action.row = m_row;
    action.block = m_focused;
    // Over and kept by the provider: its recording; anything else plays the channel live.
    action.catchUp = !m_focused.isGap() && m_focused.archive && m_focused.stop <= now();
}

void GuideGrid::focusAt(int row, qint64 time)
{
    if (m_rowCount == 0)
        return;
    m_row = std::clamp(row, 0, m_rowCount - 1);
    // latest - 1 keeps the cursor on the last second inside the range.
    m_cursor = std::clamp(time, m_earliest, m_latest - 1);
    refocus();
}

void GuideGrid::scrollRows(int delta)
{
    m_topRow = std::clamp(m_topRow + delta, 0, std::max(0, m_rowCount - m_rowsPerPage));
}

void GuideGrid::scrollTime(qint64 seconds)
{
    m_windowStart += seconds;
    clampWindow();
}

void GuideGrid::moveRow(int row)
{
    if (m_rowCount == 0)
        return;
    m_row = std::clamp(row, 0, m_rowCount - 1);
    keepRowShown();
    // The row may have been scrolled off by the wheel; the cursor's moment is shown again.
    if (m_cursor < m_windowStart || m_cursor >= windowEnd()) {
        // The window snaps to the half hour holding the cursor, putting the cursor near its left
        // edge.
        m_windowStart = floorTo(m_cursor, kSnap);
        clampWindow();
    }
    refocus();
}

void GuideGrid::moveTime(qint64 seconds)
{
    // The window slides by the same amount as the cursor, so the view moves with the jump. It is
    // only re-snapped when clamping left the cursor outside.
    m_cursor = std::clamp(m_cursor + seconds, m_earliest, m_latest - 1);
    m_windowStart += seconds;
    clampWindow();
    if (m_cursor < m_windowStart || m_cursor >= windowEnd()) {
        m_windowStart = floorTo(m_cursor, kSnap);
        clampWindow();
    }
    refocus();
}

void GuideGrid::stepBlock(bool forward)
{
    if (m_rowCount == 0)
        return;
    // Backwards asks one second before the focused start, because blocks cover [start, stop).
    const qint64 time = forward ? m_focused.stop : m_focused.start - 1;
    // At either end of the range the step is ignored and nothing moves.
    if (time < m_earliest || time >= m_latest)
        return;
    const GuideBlock next = blockAt(m_row, time);
    // The block is brought in when it would show as a sliver at the edge it enters from.
    const qint64 quarter = m_windowSeconds / 4;
    if (forward && (next.start >= windowEnd() - quarter || next.stop <= m_windowStart))
        m_windowStart = floorTo(next.start, kSnap);
    else if (!forward && (next.stop <= m_windowStart + quarter || next.start >= windowEnd()))
        m_windowStart = floorTo(std::max(next.start, next.stop - m_windowSeconds), kSnap);
    clampWindow();
    m_focused = next;
    // The cursor goes to the block's start, kept inside both the window and the range, so moving
    // up or down next uses a moment that is on screen.
    m_cursor = std::clamp(next.start, std::max(m_windowStart, m_earliest), std::min(windowEnd(), m_latest) - 1);
}

void GuideGrid::goTo(qint64 time)
{
    m_cursor = std::clamp(time, m_earliest, m_latest - 1);
    // The window starts half an hour before the cursor's half hour, so the present shows near the
    // left edge.
    m_windowStart = windowStartAround(m_cursor);
    clampWindow();
    refocus();
}

void GuideGrid::keepRowShown()
{
    if (m_row < m_topRow)
        m_topRow = m_row;
    else if (m_row >= m_topRow + m_rowsPerPage)
        m_topRow = m_row - m_rowsPerPage + 1;
    // The top row never goes past the last full page, nor below zero when there are fewer rows
    // than a page.
    m_topRow = std::clamp(m_topRow, 0, std::max(0, m_rowCount - m_rowsPerPage));
}

void GuideGrid::clampWindow()
{
    // The max keeps the clamp bounds in order when the window is longer than the whole range.
    m_windowStart = std::clamp(m_windowStart, m_earliest, std::max(m_earliest, m_latest - m_windowSeconds));
}

void GuideGrid::refocus()
{
    m_focused = blockAt(m_row, m_cursor);
}
