#include "views/widgets/NormalInputWidget.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

NormalInputWidget::NormalInputWidget(const QString &title, const QString &hint, bool hideCharacters, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_box(new QFrame(this)), m_edit(new QLineEdit(m_box))
{
    const AppFonts::TextStyle body = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_title->setFont(body.font());
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(m_title);

    m_box->setObjectName(QStringLiteral("inputBox"));
    m_box->setFixedHeight(40);
    auto *boxLayout = new QHBoxLayout(m_box);
    // The field sits low in the box: no top padding, 10 below.
    boxLayout->setContentsMargins(10, 0, 10, 10);
    boxLayout->addWidget(m_edit);
    layout->addWidget(m_box);

    m_edit->setFont(body.font());
    m_edit->setPlaceholderText(hint);
    m_edit->setFrame(false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none;"
                                         " lineedit-password-character: 8226; }"));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::PlaceholderText, AppColors::kHint);
    m_edit->setPalette(pal);
    if (hideCharacters)
        m_edit->setEchoMode(QLineEdit::Password);
    // Enter ends the entry: the field gives up the keyboard focus.
    connect(m_edit, &QLineEdit::returnPressed, m_edit, [this] { m_edit->clearFocus(); });
    connect(m_edit, &QLineEdit::textChanged, this, &NormalInputWidget::textChanged);
    restyle();
}

QString NormalInputWidget::text() const
{
    return m_edit->text();
}

void NormalInputWidget::setValid(bool valid)
{
    if (m_valid != valid) {
        m_valid = valid;
        restyle();
    }
}

void NormalInputWidget::restyle()
{
    m_box->setStyleSheet(QStringLiteral("QFrame#inputBox { background: rgba(0,0,0,97); border-radius: 6px;"
                                        " border: 1px solid %1; }")
                             .arg(m_valid ? QStringLiteral("transparent") : QStringLiteral("red")));
}
