/*
 * A back arrow and a "Back" title in one row; the arrow's click and a left release over the row
 * both emit the row's clicked signal.
 */
#include "views/widgets/BackRow.h"

#include "views/theme/AppFonts.h"
#include "views/widgets/BackBtn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

BackRow::BackRow(QWidget *parent) : QWidget(parent), m_button(new BackBtn(this))
{
    setObjectName(QStringLiteral("backRow"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_button);
    // A fixed text: it is not looked up in the translations.
    auto *title = new QLabel(QStringLiteral("Back"), this);
    title->setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(18).font());
    title->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(title);
    // The arrow handles its own presses, so its clicked signal is forwarded rather than left to
    // the row's mouse handler.
    connect(m_button, &BackBtn::clicked, this, &BackRow::clicked);
}

void BackRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release still inside the row counts, so dragging off it cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
