/*
 * Builds a PIN entry: a framed box holding a borderless password line edit that takes at most
 * kMaxLength digits. The box's background follows the dark flag and its border follows m_valid;
 * restyle rebuilds the box's style sheet from both, and setValid reruns it only when the state
 * changes. Enter takes the focus from the edit and then emits submitted with the current text.
 */
#include "views/widgets/LockInputWidget.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

LockInputWidget::LockInputWidget(bool dark, QWidget *parent)
    : QWidget(parent), m_box(new QFrame(this)), m_edit(new QLineEdit(m_box)), m_dark(dark)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);
    // The object name lets the selector in restyle match this box alone, so its background and
    // border do not cascade to the widgets inside it.
    m_box->setObjectName(QStringLiteral("lockBox"));
    m_box->setFixedHeight(45);
    auto *layout = new QHBoxLayout(m_box);
    layout->setContentsMargins(20, 5, 0, 0);
    layout->addWidget(m_edit);

    AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::TitleLarge).withSize(20);
    style.letterSpacing = 20;
    m_edit->setFont(style.font());
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setMaxLength(kMaxLength);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setPlaceholderText(QStringLiteral("****"));
    m_edit->setFrame(false);
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    // The stored PIN and the service both work with digits only.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none;"
                                         " lineedit-password-character: 8226; }"));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::PlaceholderText, AppColors::kHint);
    m_edit->setPalette(pal);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        // The focus is dropped before the signal, so its handlers already see the field without
        // focus.
        m_edit->clearFocus();
        emit submitted(m_edit->text());
    });
    // Applies the initial valid border, since setValid restyles only on a change.
    restyle();
}

QString LockInputWidget::text() const
{
    return m_edit->text();
}

void LockInputWidget::clear()
{
    m_edit->clear();
}

void LockInputWidget::setValid(bool valid)
{
    if (m_valid != valid) {
        m_valid = valid;
        restyle();
    }
}

void LockInputWidget::restyle()
{
    // A dark box gets a translucent black background and a light one a faint white one; an invalid
    // entry turns the border red.
    m_box->setStyleSheet(QStringLiteral("QFrame#lockBox { background: %1; border-radius: 4px; border: 2px solid %2; }")
                             .arg(m_dark ? QStringLiteral("rgba(0,0,0,138)") : QStringLiteral("rgba(255,255,255,26)"),
                                  m_valid ? QStringLiteral("white") : QStringLiteral("red")));
}
