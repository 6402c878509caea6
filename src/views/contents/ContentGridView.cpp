/*
 * Turns a QListView into either a single-column list or a left-to-right wrapping grid of uniform
 * cells that shows no selection, allows no editing and scrolls by pixel. Key presses are ignored
 * so they pass on to the parent widget. Each resize emits viewportResized after the base class has
 * laid the view out again. visibleRows scans cell rectangles to find the span of rows that touch
 * the viewport, and scrollToTopAnimated animates the vertical scroll bar to its minimum.
 */
#include "views/contents/ContentGridView.h"

#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QScrollBar>

ContentGridView::ContentGridView(bool wrapping, QWidget *parent) : QListView(parent)
{
    setViewMode(QListView::ListMode);
    // The one flag picks both the flow and the wrapping, so false gives a single top-to-bottom
    // column.
    setFlow(wrapping ? QListView::LeftToRight : QListView::TopToBottom);
    setWrapping(wrapping);
    setResizeMode(QListView::Adjust);
    // Large grids lay out in slices between events, so a reset never holds the UI thread long.
    setLayoutMode(QListView::Batched);
    setBatchSize(2000);
    // With uniform sizes the view takes one size hint for all rows instead of asking each item.
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; outline: 0; }"));
    // Under per-pixel scrolling, one arrow or wheel step moves the content 40 pixels.
    verticalScrollBar()->setSingleStep(40);
}

void ContentGridView::keyPressEvent(QKeyEvent *event)
{
    // The base class is never called, so the list never moves its own current index; the event
    // goes on to the parent.
    event->ignore();
}

void ContentGridView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Emitted after the base handler so listeners read the viewport's new size.
    emit viewportResized();
}

std::pair<int, int> ContentGridView::visibleRows() const
{
    const int count = model() ? model()->rowCount() : 0;
    if (count == 0)
        return {-1, -1};
    // The point (1, 1) probes the viewport's top-left corner.
    const QModelIndex first = indexAt(QPoint(1, 1));
    int row = first.isValid() ? first.row() : 0;
    // indexAt misses when the corner falls in a gap; step back to the first cell still in view.
    while (row > 0 && visualRect(model()->index(row - 1, 0)).intersects(viewport()->rect()))
        --row;
    // Skips rows above the viewport; when indexAt missed and row fell back to 0, this scan walks
    // forward to the first cell that is on screen.
    while (row < count && !visualRect(model()->index(row, 0)).intersects(viewport()->rect()))
        ++row;
    if (row >= count)
        return {-1, -1};
    int last = row;
    // Grows the span while the next row still touches the viewport; the scan stops at the first
    // row that does not.
    while (last + 1 < count && visualRect(model()->index(last + 1, 0)).intersects(viewport()->rect()))
        ++last;
    return {row, last};
}

void ContentGridView::scrollToTopAnimated(int ms)
{
    QScrollBar *bar = verticalScrollBar();
    // Already at the top: no animation is created.
    if (bar->value() == bar->minimum())
        return;
    // Parented to the view and started with DeleteWhenStopped, so the animation frees itself when
    // it finishes.
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(ms);
    animation->setStartValue(bar->value());
    animation->setEndValue(bar->minimum());
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
