/*
 * Lays out a list view as one left-to-right strip of cards with no scroll bars, selection or
 * editing, and scrolls it either at once or through the m_scroll animation. scrollToRow and
 * keepInView turn a row into a target scroll bar value from the card's visual rectangle and hand
 * it to animateTo, which clamps the target and decides whether to animate. The wheel sets the
 * scroll bar directly and stops any running animation first, so the two never fight over the
 * value. Keys go on to the parent, and mouse moves report a card only when the hovered card
 * changes.
 */
#include "views/widgets/HorizontalRow.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

HorizontalRow::HorizontalRow(QWidget *parent) : QListView(parent)
{
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setUniformItemSizes(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; outline: none; }"));
    // The animation only carries numbers; each value it produces is written to the scroll bar, and
    // animateTo sets its start, end and duration per call.
    m_scroll.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { horizontalScrollBar()->setValue(value.toInt()); });
}

int HorizontalRow::scrollPosition() const
{
    return horizontalScrollBar()->value();
}

void HorizontalRow::animateTo(int value, int ms)
{
    QScrollBar *bar = horizontalScrollBar();
    // Clamping first turns a target past the end, say 900 against a maximum of 600, into 600, so
    // the equality check below can skip a move that would go nowhere.
    value = std::clamp(value, bar->minimum(), bar->maximum());
    // Stopping before the early return also cancels an animation heading elsewhere when the new
    // target equals the current position.
    m_scroll.stop();
    if (value == bar->value())
        return;
    // A hidden row jumps straight to the value, since there is nothing to see move.
    if (ms <= 0 || !isVisible()) {
        bar->setValue(value);
        return;
    }
    m_scroll.setStartValue(bar->value());
    m_scroll.setEndValue(value);
    m_scroll.setDuration(ms);
    m_scroll.start();
}

void HorizontalRow::scrollToRow(int row, int ms)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QRect rect = visualRect(model()->index(row, 0));
    // visualRect is in viewport coordinates, so its left is the card's offset from the current
    // position: a card at left 340 with the bar at 100 gives a target of 440.
    animateTo(horizontalScrollBar()->value() + rect.left(), ms);
}

void HorizontalRow::keepInView(int row, int ms)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QRect rect = visualRect(model()->index(row, 0));
    const int width = viewport()->width();
    const int value = horizontalScrollBar()->value();
    // A card cut off on the left scrolls back so that it starts the row; one past the right edge
    // scrolls just enough to make its last pixel the last visible one, e.g. right 1020 in a
    // 1000-wide viewport adds 21.
    if (rect.left() < 0)
        animateTo(value + rect.left(), ms);
    else if (rect.right() >= width)
        animateTo(value + rect.right() + 1 - width, ms);
}

void HorizontalRow::keyPressEvent(QKeyEvent *event)
{
    // An ignored key event propagates to the parent widget.
    event->ignore();
}

void HorizontalRow::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    // Moving onto empty space resets the row to -1 without emitting, so coming back onto the same
    // card emits again.
    if (row != m_hoveredRow) {
        m_hoveredRow = row;
        if (row >= 0)
            emit rowHovered(row);
    }
    QListView::mouseMoveEvent(event);
}

void HorizontalRow::leaveEvent(QEvent *event)
{
    // Cleared so that re-entering over the same card reports it again.
    m_hoveredRow = -1;
    QListView::leaveEvent(event);
}

void HorizontalRow::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A purely vertical wheel with m_verticalWheel off is ignored so the enclosing page can
    // scroll.
    if (delta.x() == 0 && !m_verticalWheel) {
        event->ignore();
        return;
    }
    // The sideways delta wins when present; otherwise the vertical one scrolls sideways.
    // Subtracting makes a positive delta scroll toward the start.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    // Stopped first so the next animation frame does not overwrite the wheel's value.
    m_scroll.stop();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
    event->accept();
}
