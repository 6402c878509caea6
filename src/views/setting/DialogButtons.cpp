#include "views/setting/DialogButtons.h"

#include "views/base/ViewServices.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/NormalBtn.h"

#include <QHBoxLayout>

namespace {
constexpr int kButtonWidth = 150;
}

DialogButtons::DialogButtons(QWidget *parent, const QString &middleLabel) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addStretch(1);
    m_ok = new NormalBtn(
        dialogButtonOptions(ViewServices::getText(QStringLiteral("ok"), QStringLiteral("OK")).toUpper(), kButtonWidth),
        this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    row->addWidget(m_ok);
    if (!middleLabel.isNull()) {
        m_middle = new NormalBtn(dialogButtonOptions(middleLabel.toUpper(), kButtonWidth), this);
        m_middle->setObjectName(QStringLiteral("middleButton"));
        row->addWidget(m_middle);
    }
    m_cancel = new NormalBtn(
        dialogButtonOptions(ViewServices::getText(QStringLiteral("cancel"), QStringLiteral("Cancel")).toUpper(),
                            kButtonWidth),
        this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(m_cancel);
    connect(m_cancel, &NormalBtn::clicked, this, [this] { closeDialog(this); });
}

void DialogButtons::setMiddleLabel(const QString &label)
{
    if (m_middle)
        m_middle->setLabel(label.toUpper());
}

void DialogButtons::closeDialog(QWidget *content)
{
    if (DialogOverlay *overlay = DialogOverlay::of(content))
        overlay->dismiss();
    else if (content)
        content->window()->hide();
}
