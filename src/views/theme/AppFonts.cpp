/*
 * Registers the packaged Roboto files once and maps each dark-theme style to a size, weight and
 * letter spacing. TextStyle turns that into either a QFont or an equivalent style sheet fragment.
 */
#include "views/theme/AppFonts.h"

#include <QFontDatabase>

namespace {
constexpr const char *kFontFiles[] = {"Roboto-Thin", "Roboto-Light", "Roboto-Regular", "Roboto-Medium", "Roboto-Bold"};
}

bool AppFonts::load()
{
    // -1 means not yet tried; afterwards 1 or 0 records whether every file loaded, and later calls
    // return that without registering again.
    static int loaded = -1;
    if (loaded >= 0)
        return loaded == 1;
    bool ok = true;
    for (const char *name : kFontFiles) {
        const QString path = QStringLiteral(":/assets/fonts/%1.ttf").arg(QLatin1String(name));
        // The registration comes before && ok, so every file is tried even after one has failed.
        ok = QFontDatabase::addApplicationFont(path) >= 0 && ok;
    }
    loaded = ok ? 1 : 0;
    return ok;
}

AppFonts::TextStyle AppFonts::textDarkTheme(Style style)
{
    switch (style) {
    case Style::HeadlineLarge:
        return {32, fontWeightBold, 0.4};
    case Style::HeadlineMedium:
        return {22, fontWeightMedium, 1.0};
    case Style::HeadlineSmall:
        return {18, fontWeightMedium, 0.4};
    case Style::TitleLarge:
        return {20, fontWeightMedium, 0.8};
    case Style::TitleMedium:
        return {16, fontWeightMedium, 0.8};
    case Style::TitleSmall:
        return {14, fontWeightMedium, 0.8};
    case Style::BodyLarge:
        return {16, fontWeightRegular, 0.8};
    case Style::BodyMedium:
        return {14, fontWeightRegular, -0.4};
    case Style::BodySmall:
        return {12, fontWeightRegular, -0.4};
    case Style::DisplayLarge:
        return {16, fontWeightLight, 0.8};
    case Style::DisplayMedium:
        return {14, fontWeightLight, -0.4};
    }
    // Reached only for a value outside the enumeration; it answers the TextStyle defaults.
    return {};
}

QFont AppFonts::TextStyle::font() const
{
    QFont f(AppFonts::family());
    // The size is rounded to whole pixels and never goes below 1, so 13.6 becomes 14.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString AppFonts::TextStyle::styleSheet() const
{
    // The colour is written with its alpha first, as #AARRGGBB.
    return QStringLiteral("font-family: '%1'; font-size: %2px; font-weight: %3; letter-spacing: %4px; color: %5;")
        .arg(AppFonts::family())
        .arg(qRound(size))
        .arg(weight)
        .arg(letterSpacing)
        .arg(colour.name(QColor::HexArgb));
}
