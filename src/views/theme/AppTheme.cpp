/*
 * Sets the program's look for the whole application: the packaged fonts, a fixed locale, a dark
 * palette derived from the seed colour and one style sheet for scroll bars and text buttons.
 */
#include "views/theme/AppTheme.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>

namespace {
QString rgba(const QColor &c)
{
    // Each channel, alpha included, is written as an integer from 0 to 255.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// A dark palette derived from the seed colour: the seed for highlights, darker shades of it
// for surfaces, white text.
QPalette seededPalette()
{
    const QColor seed = AppColors::kSeed;
    QPalette pal;
    // darker(420) divides the seed's brightness by 4.2 for the window; base and alternate base are
    // a little lighter, at 360 and 300.
    pal.setColor(QPalette::Window, seed.darker(420));
    pal.setColor(QPalette::Base, seed.darker(360));
    pal.setColor(QPalette::AlternateBase, seed.darker(300));
    pal.setColor(QPalette::Button, seed);
    pal.setColor(QPalette::Highlight, seed.lighter(160));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, AppColors::kDialogBackground);
    pal.setColor(QPalette::ToolTipText, Qt::white);
    pal.setColor(QPalette::PlaceholderText, AppColors::kHint);
    return pal;
}
} // namespace

QString AppTheme::styleSheet()
{
    // white(60) gives alpha (255*60+50)/100 = 153, so the handle is rgba(255,255,255,153);
    // white(12) gives 31 for the text-button overlay.
    const QString thumb = rgba(AppColors::white(60));
    const QString overlay = rgba(AppColors::white(12));
    // arg(thumb, overlay) fills %1 and %2; the radius then fills %3, the lowest marker left.
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                          "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }"
                          "QScrollBar::handle { background: %1; border-radius: 4px; min-height: 24px; "
                          "min-width: 24px; }"
                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
                          "QPushButton[textButton=\"true\"] { background: transparent; border: none; "
                          "border-radius: %3px; padding: 6px 12px; color: white; }"
                          "QPushButton[textButton=\"true\"]:hover, QPushButton[textButton=\"true\"]:pressed, "
                          "QPushButton[textButton=\"true\"]:focus { background: %2; }")
        .arg(thumb, overlay)
        .arg(kTextButtonRadius);
}

void AppTheme::apply(QApplication &app)
{
    // The fonts are registered before the application font is set, so the Roboto family resolves
    // to the packaged files.
    AppFonts::load();
    // Only English (United States) is offered, whatever the system says.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    app.setFont(AppFonts::textDarkTheme(AppFonts::Style::BodyMedium).font());
    app.setPalette(seededPalette());
    app.setStyleSheet(styleSheet());
}
