#include "views/widgets/PinCodeWidget.h"

#include "views/base/AfterLayoutMixin.h"
#include "views/base/ViewServices.h"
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

PinCodeWidget::PinCodeWidget(const QString &lockCode, std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_lockCode(lockCode), m_action(std::move(action)), m_input(new LockInputWidget(true, this)),
      m_error(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_input);

    m_error->setFixedHeight(20);
    m_error->setFont(AppFonts::textDarkTheme(AppFonts::Style::BodySmall).font());
    m_error->setStyleSheet(QStringLiteral("color: red;"));
    column->addWidget(m_error);
    column->addStretch(1);

    auto *row = new QHBoxLayout();
    m_ok = new NormalBtn(
        dialogButtonOptions(ViewServices::getText(QStringLiteral("ok"), QStringLiteral("OK")).toUpper(), 150), this);
    m_cancel = new NormalBtn(
        dialogButtonOptions(ViewServices::getText(QStringLiteral("cancel"), QStringLiteral("Cancel")).toUpper(), 150),
        this);
    row->addWidget(m_ok);
    row->addStretch(1);
    row->addWidget(m_cancel);
    column->addLayout(row);

    connect(m_ok, &NormalBtn::clicked, this, &PinCodeWidget::checkPin);
    connect(m_input, &LockInputWidget::submitted, this, &PinCodeWidget::checkPin);
    connect(m_cancel, &NormalBtn::clicked, this, &PinCodeWidget::close);
    AfterFirstLayout::install(this, [this] { m_input->lineEdit()->setFocus(Qt::OtherFocusReason); });
}

void PinCodeWidget::checkPin()
{
    // An empty PIN in force never opens anything.
    if (!m_lockCode.isEmpty() && m_input->text() == m_lockCode) {
        auto action = m_action;
        close();
        if (action)
            action();
        return;
    }
    m_input->clear();
    m_wrongPin = true;
    m_error->setText(QStringLiteral("Please Introduce Correct PIN"));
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
