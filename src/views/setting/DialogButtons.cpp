/*
 * Lays out a right-aligned row of fixed-width buttons and runs its own keyboard focus over them.
 * The button list is OK, then the middle button when one was made, then CANCEL, and every index
 * refers into that list. enter() takes the focus and remembers where it came from; keyPressEvent
 * moves the highlight, and leave() or a focus loss clears it. Only CANCEL is wired here, to
 * closeDialog; OK and the middle button are left to the dialog.
 */
#include "views/setting/DialogButtons.h"

#include "repositories/util/UtilRepository.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/NormalBtn.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace {
constexpr int kButtonWidth = 150;
}

DialogButtons::DialogButtons(QWidget *parent, const QString &middleLabel) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addStretch(1);
    m_ok =
        new NormalBtn(dialogButtonOptions(UtilRepository::getText(QStringLiteral("ok"), QStringLiteral("OK")).toUpper(),
                                          kButtonWidth),
                      this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    row->addWidget(m_ok);
    // A null label makes no middle button; an empty but non-null label still makes one.
    if (!middleLabel.isNull()) {
        m_middle = new NormalBtn(dialogButtonOptions(middleLabel.toUpper(), kButtonWidth), this);
        m_middle->setObjectName(QStringLiteral("middleButton"));
        row->addWidget(m_middle);
    }
    m_cancel = new NormalBtn(
        dialogButtonOptions(UtilRepository::getText(QStringLiteral("cancel"), QStringLiteral("Cancel")).toUpper(),
                            kButtonWidth),
        this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(m_cancel);
    connect(m_cancel, &NormalBtn::clicked, this, [this] { closeDialog(this); });
    // The row takes focus only on a click, so the keyboard reaches it through enter() rather than
    // by Tab.
    setFocusPolicy(Qt::ClickFocus);
}

QList<NormalBtn *> DialogButtons::buttons() const
{
    QList<NormalBtn *> list{m_ok};
    if (m_middle)
        list.append(m_middle);
    list.append(m_cancel);
    return list;
}

void DialogButtons::highlight(int index)
{
    const QList<NormalBtn *> list = buttons();
    // Any out-of-range index, such as -1, clears every highlight.
    m_highlighted = index >= 0 && index < list.size() ? index : -1;
    for (int i = 0; i < list.size(); ++i)
        list[i]->setHighlighted(i == m_highlighted);
}

void DialogButtons::enter()
{
    QWidget *focus = QApplication::focusWidget();
    // Calling enter() while the row already has focus keeps the earlier return target.
    if (focus != this)
        m_returnFocus = focus;
    highlight(0);
    setFocus(Qt::OtherFocusReason);
}

void DialogButtons::leave()
{
    highlight(-1);
    if (m_returnFocus)
        m_returnFocus->setFocus(Qt::OtherFocusReason);
}

void DialogButtons::keyPressEvent(QKeyEvent *event)
{
    const int count = int(buttons().size());
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Tab:
        // Right on the last button stays there. Left on the first button, or with nothing
        // highlighted, leaves the row.
        highlight(qMin(m_highlighted + 1, count - 1));
        break;
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        if (m_highlighted <= 0)
            leave();
        else
            highlight(m_highlighted - 1);
        break;
    case Qt::Key_Up:
        leave();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_highlighted >= 0) {
            // The button may close the dialog and this row with it.
            NormalBtn *button = buttons().value(m_highlighted);
            emit button->clicked();
        }
        break;
    default:
        event->ignore(); // Escape closes the dialog
        return;
    }
    event->accept();
}

void DialogButtons::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    highlight(-1);
}

bool DialogButtons::focusNextPrevChild(bool)
{
    // Tab is one of the row's own keys.
    return false;
}

void DialogButtons::setMiddleLabel(const QString &label)
{
    if (m_middle)
        m_middle->setLabel(label.toUpper());
}

void DialogButtons::closeDialog(QWidget *content)
{
    // Without an overlay, the top-level window is hidden. A null widget with no overlay is left
    // alone.
    if (DialogOverlay *overlay = DialogOverlay::of(content))
        overlay->dismiss();
    else if (content)
        content->window()->hide();
}
