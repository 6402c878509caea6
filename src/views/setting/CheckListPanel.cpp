/*
 * Builds a scrolling column of check rows on a transparent content widget and keeps one row
 * highlighted for the keyboard. setRows rebuilds the rows and wires each row's hover to
 * setHighlighted and its click to the activated signal. keyPressEvent moves the highlight through
 * selectItem, which gives the row focus after a short delay and scrolls it into view.
 * scrollRowToTop drives the vertical scroll bar directly, optionally through an animation that a
 * later call stops. Right and Tab raise leaveForward instead of moving between rows.
 */
#include "views/setting/CheckListPanel.h"

#include "views/widgets/CheckItem.h"
#include "views/widgets/Popups.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

CheckListPanel::CheckListPanel(QWidget *parent) : QScrollArea(parent), m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    m_content->setObjectName(QStringLiteral("checkListContent"));
    setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; border: none; }"
        "#qt_scrollarea_viewport, #checkListContent { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,90); border-radius: 3px; min-height: 30px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The trailing stretch keeps the rows packed at the top; setRows inserts each row just before
    // it, at index i.
    m_layout->addStretch(1);
    setWidget(m_content);
    Popups::setScrollBehavior(this);
}

void CheckListPanel::setRows(const QStringList &titles, const QColor &checkedBorder)
{
    // Deleting the old rows also takes them out of the layout. The highlight is reset here
    // directly because setHighlighted refuses -1.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_highlighted = -1;
    for (int i = 0; i < titles.size(); ++i) {
        auto *item = new CheckItem(titles[i], checkedBorder, m_content);
        item->setObjectName(QStringLiteral("checkRow%1").arg(i));
        item->setFocusPolicy(Qt::StrongFocus);
        // Each lambda captures its own i by value, so the third row always reports 2.
        connect(item, &CheckItem::hovered, this, [this, i] { setHighlighted(i); });
        connect(item, &CheckItem::clicked, this, [this, i] { emit activated(i); });
        m_layout->insertWidget(i, item);
        m_rows.append(item);
    }
}

void CheckListPanel::setChecked(int index, bool checked)
{
    if (CheckItem *item = row(index))
        item->setChecked(checked);
}

bool CheckListPanel::isChecked(int index) const
{
    const CheckItem *item = row(index);
    return item && item->isChecked();
}

void CheckListPanel::setHighlighted(int index)
{
    if (index < 0 || index >= count())
        return;
    m_highlighted = index;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setFocused(i == index);
}

void CheckListPanel::selectItem(int index)
{
    if (index < 0 || index >= count())
        return;
    setHighlighted(index);
    QPointer<CheckItem> target = m_rows[index];
    QPointer<CheckListPanel> self(this);
    // The QPointers make the deferred focus step do nothing if the panel or the row is destroyed
    // during the delay.
    QTimer::singleShot(kFocusDelayMs, this, [self, target] {
        if (!self || !target)
            return;
        target->setFocus(Qt::OtherFocusReason);
        self->ensureWidgetVisible(target, 0, 0);
    });
}

void CheckListPanel::scrollRowToTop(int index, int durationMs)
{
    const CheckItem *item = row(index);
    if (!item)
        return;
    // Activating the layout first makes item->y() current for rows just added. The target is
    // clamped to the bar's range: a row at y 600 with a maximum of 400 scrolls to 400.
    m_content->layout()->activate();
    QScrollBar *bar = verticalScrollBar();
    const int target = qBound(bar->minimum(), item->y(), bar->maximum());
    // A running scroll is stopped so two animations do not fight over the bar; m_scroll turns null
    // by itself once DeleteWhenStopped deletes the animation.
    if (m_scroll)
        m_scroll->stop();
    if (durationMs <= 0) {
        bar->setValue(target);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation, &QVariantAnimation::valueChanged, bar, [bar](const QVariant &v) { bar->setValue(v.toInt()); });
    m_scroll = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

int CheckListPanel::firstVisibleRow() const
{
    const int top = verticalScrollBar()->value();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->geometry().bottom() >= top)
            return i;
    return -1;
}

void CheckListPanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        // With nothing highlighted (-1), Down goes to row 0; on the last row it does nothing. Up
        // stops at row 0 and does nothing from -1.
        if (m_highlighted + 1 < count())
            selectItem(m_highlighted + 1);
        break;
    case Qt::Key_Up:
        if (m_highlighted > 0)
            selectItem(m_highlighted - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_highlighted >= 0 && m_highlighted < count())
            emit activated(m_highlighted);
        break;
    case Qt::Key_Right:
        emit leaveForward();
        break;
    default:
        // Escape and the rest go on to the dialog.
        event->ignore();
        return;
    }
    event->accept();
}

bool CheckListPanel::focusNextPrevChild(bool next)
{
    // Tab from a row goes on to the buttons rather than along the rows.
    if (next)
        emit leaveForward();
    return true;
}
