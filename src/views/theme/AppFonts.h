#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The text styles of the dark text theme, all in the Roboto family packaged with the program.
class AppFonts final {
public:
    static constexpr int fontWeightLight = 200;
    static constexpr int fontWeightRegular = 300;
    static constexpr int fontWeightMedium = 500;
    static constexpr int fontWeightBold = 700;

    enum class Style {
        HeadlineLarge,
        HeadlineMedium,
        HeadlineSmall,
        TitleLarge,
        TitleMedium,
        TitleSmall,
        BodyLarge,
        BodyMedium,
        BodySmall,
        DisplayLarge,
        DisplayMedium,
    };

    struct TextStyle {
        qreal size = 14;
        int weight = fontWeightRegular;
        qreal letterSpacing = 0;
        QColor colour = Qt::white;
        qreal lineHeight = 0; // multiple of the size; 0 keeps the font's own

        // Variants change the size or the colour only.
        TextStyle withSize(qreal newSize) const
        {
            TextStyle copy = *this;
            copy.size = newSize;
            return copy;
        }
        TextStyle withColour(const QColor &newColour) const
        {
            TextStyle copy = *this;
            copy.colour = newColour;
            return copy;
        }
        TextStyle withLineHeight(qreal height) const
        {
            TextStyle copy = *this;
            copy.lineHeight = height;
            return copy;
        }
        QFont font() const;
        // A style sheet fragment for labels and fields (font, spacing and colour).
        QString styleSheet() const;
    };

    static QString family() { return QStringLiteral("Roboto"); }
    // Registers the packaged font files; true when every file loaded. Safe to call again.
    static bool load();
    static TextStyle textDarkTheme(Style style);
};
