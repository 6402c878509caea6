#pragma once

#include "views/theme/AppFonts.h"

#include <QColor>
#include <QLabel>

// A label of plain text in one of the theme's styles, at a size and colour of its own.
inline QLabel *textLine(QWidget *parent, AppFonts::Style style, int size, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setFont(AppFonts::textDarkTheme(style).withSize(size).font());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    label->setTextFormat(Qt::PlainText);
    return label;
}
