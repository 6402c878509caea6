/*
 * Lays out the PIN field, a message line and OK and Cancel buttons. OK and the field's submit both
 * call checkPin, and Cancel calls close. checkPin asks the shared guard about the entered text.
 * refreshWait reads the guard's remaining wait, disabling the field and OK and ticking once a
 * second while the wait lasts. close drops the action and dismisses the surrounding overlay, or
 * hides the widget when there is none.
 */
#include "views/widgets/PinCodeWidget.h"

#include "repositories/util/UtilRepository.h"
#include "store/PinGuard.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/LockInputWidget.h"
#include "views/widgets/NormalBtn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

PinCodeWidget::PinCodeWidget(std::shared_ptr<PinGuard> guard, std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_guard(std::move(guard)), m_action(std::move(action)), m_input(new LockInputWidget(true, this)),
      m_error(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_input);

    // The fixed 20-pixel message line keeps its space even when empty, so the buttons do not move
    // as messages come and go.
    m_error->setFixedHeight(20);
    m_error->setFont(AppFonts::textDarkTheme(AppFonts::Style::BodySmall).font());
    m_error->setStyleSheet(QStringLiteral("color: red;"));
    column->addWidget(m_error);
    column->addStretch(1);

    auto *row = new QHBoxLayout();
    m_ok = new NormalBtn(
        dialogButtonOptions(UtilRepository::getText(QStringLiteral("ok"), QStringLiteral("OK")).toUpper(), 150), this);
    m_cancel = new NormalBtn(
        dialogButtonOptions(UtilRepository::getText(QStringLiteral("cancel"), QStringLiteral("Cancel")).toUpper(), 150),
        this);
    row->addWidget(m_ok);
    row->addStretch(1);
    row->addWidget(m_cancel);
    column->addLayout(row);

    connect(m_ok, &NormalBtn::clicked, this, &PinCodeWidget::checkPin);
    connect(m_input, &LockInputWidget::submitted, this, &PinCodeWidget::checkPin);
    connect(m_cancel, &NormalBtn::clicked, this, &PinCodeWidget::close);
    m_waitTimer.setInterval(1000);
    connect(&m_waitTimer, &QTimer::timeout, this, &PinCodeWidget::refreshWait);
    // Called once at construction, so a wait already running when the prompt opens shows at once.
    refreshWait();
    AfterFirstLayout::install(this, [this] { m_input->lineEdit()->setFocus(Qt::OtherFocusReason); });
}

QString PinCodeWidget::message() const
{
    return m_error->text();
}

void PinCodeWidget::refreshWait()
{
    // Without a guard there is never a wait.
    const qint64 wait = m_guard ? m_guard->remainingWaitMs() : 0;
    const bool waiting = wait > 0;
    m_input->setEnabled(!waiting);
    m_ok->setEnabled(!waiting);
    if (waiting) {
        m_error->setText(
            UtilRepository::getText(QStringLiteral("pin_wait"), QStringLiteral("Too many wrong PINs. Try again in %1"))
                .arg(PinGuard::waitText(wait)));
        // The timer is started only once; later ticks just rewrite the countdown text.
        if (!m_waitTimer.isActive())
            m_waitTimer.start();
        return;
    }
    if (m_waitTimer.isActive()) {
        // The wait is over: the field takes a PIN again.
        m_waitTimer.stop();
        m_error->clear();
        m_input->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void PinCodeWidget::checkPin()
{
    const PinGuard::Result result = m_guard ? m_guard->check(m_input->text()) : PinGuard::Result{};
    if (result.outcome == PinGuard::Outcome::Accepted) {
        // The action is copied first because close clears m_action. Reading m_action after close
        // would find it empty.
        auto action = m_action;
        close();
        if (action)
            action();
        return;
    }
    m_input->clear();
    // Only Wrong sets the flag and the message. Any other outcome that is not Accepted leaves the
    // message to refreshWait, which shows the wait text if the guard now demands a wait.
    if (result.outcome == PinGuard::Outcome::Wrong) {
        m_wrongPin = true;
        m_error->setText(QStringLiteral("Please Introduce Correct PIN"));
    }
    refreshWait();
    // Focus returns to the emptied field, so the next attempt can be typed at once.
    m_input->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void PinCodeWidget::close()
{
    // Once closed the prompt accepts nothing more, so the action cannot run twice.
    m_action = nullptr;
    if (DialogOverlay *overlay = DialogOverlay::of(this))
        overlay->dismiss();
    else
        hide();
}
