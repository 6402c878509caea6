/*
 * Builds a centred row of a label and a small copy button. Clicking the button calls copy, which
 * puts the stored text on the clipboard through Platform::copyToClipboard. When the toast text is
 * not empty, copy then shows it with Popups::showToast, using this widget as the context. The text
 * is taken once, at construction.
 */
#include "views/widgets/CopyTextWidget.h"

#include "views/platform/Platform.h"
#include "views/theme/AppColors.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/Popups.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

CopyTextWidget::CopyTextWidget(const QString &text, const QString &toastText, int leadingGap,
                               const AppFonts::TextStyle &style, QWidget *parent)
    : QWidget(parent), m_text(text), m_toastText(toastText), m_button(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Stretches on both sides centre the label and the button; leadingGap adds fixed room before
    // the label.
    row->addStretch(1);
    row->addSpacing(leadingGap);
    auto *label = new QLabel(text, this);
    label->setFont(style.font());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(style.colour.name(QColor::HexArgb)));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label);
    // The icon is drawn at device pixel ratio 2.0 and shown at 15×15.
    m_button->setIcon(QIcon(AssetImages::scaledToWidth(QStringLiteral("copy.png"), 15, AppColors::white(70), 2.0)));
    m_button->setIconSize(QSize(15, 15));
    m_button->setAutoRaise(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 6px; }"));
    row->addWidget(m_button);
    row->addStretch(1);
    connect(m_button, &QToolButton::clicked, this, &CopyTextWidget::copy);
}

void CopyTextWidget::copy()
{
    Platform::copyToClipboard(m_text);
    if (!m_toastText.isEmpty())
        Popups::showToast(this, m_toastText);
}
