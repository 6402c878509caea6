/*
 * Sets up a list view with no selection, editing, scroll bars or frame, and leaves keys to the
 * screen around it. setGridColumns switches between one top-to-bottom column and a wrapping
 * left-to-right grid. In grid mode applyGrid divides the viewport width among the columns to size
 * each cell, and resizeEvent reapplies it so the columns keep filling the width.
 */
#include "views/widgets/KeyPassListView.h"

#include "views/widgets/Popups.h"

#include <QKeyEvent>
#include <QScrollBar>

KeyPassListView::KeyPassListView(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setSpacing(0);
    Popups::setScrollBehavior(this);
}

void KeyPassListView::setGridColumns(int columns, int rowHeight)
{
    m_columns = columns;
    m_rowHeight = rowHeight;
    if (columns > 0) {
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
    } else {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        // An empty grid size turns the grid off, so items take their own size again.
        setGridSize(QSize());
    }
    applyGrid();
}

void KeyPassListView::applyGrid()
{
    // Nothing to size in the single-column layout.
    if (m_columns <= 0)
        return;
    // A 1000-pixel viewport with 3 columns gives 333-wide cells; the max keeps a very narrow
    // viewport from producing a zero width.
    const int width = std::max(1, viewport()->width() / m_columns);
    setGridSize(QSize(width, m_rowHeight));
}

void KeyPassListView::keyPressEvent(QKeyEvent *event)
{
    // The screen's key table moves the selection; the view itself moves nothing.
    event->ignore();
}

void KeyPassListView::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so the viewport already has its new width.
    QListView::resizeEvent(event);
    applyGrid();
}
