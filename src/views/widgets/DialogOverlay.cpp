#include "views/widgets/DialogOverlay.h"

#include "views/base/ScreenStack.h"
#include "views/theme/AppColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

DialogOverlay::DialogOverlay(QWidget *box, QWidget *parent) : QWidget(parent), m_box(box)
{
    m_box->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
}

void DialogOverlay::present(QWidget *context)
{
    if (ScreenStack *stack = ScreenStack::of(context)) {
        stack->pushOverlay(this);
        return;
    }
    QWidget *host = context ? context->window() : nullptr;
    setParent(host);
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

DialogOverlay *DialogOverlay::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *overlay = qobject_cast<DialogOverlay *>(const_cast<QWidget *>(w)))
            return overlay;
    return nullptr;
}

void DialogOverlay::dismiss(const QVariant &result)
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    emit dismissed();
    auto *stack = qobject_cast<ScreenStack *>(parentWidget());
    if (stack && stack->remove(this, result))
        return;
    hide();
    deleteLater();
}

void DialogOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::black(87));
}

void DialogOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!m_box->geometry().contains(event->position().toPoint()))
        dismiss();
}

void DialogOverlay::keyPressEvent(QKeyEvent *event)
{
    // Escape closes a pop-up like a click outside; other keys go on to the screen below.
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    event->ignore();
}

void DialogOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize size = m_box->size();
    m_box->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

bool DialogOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
