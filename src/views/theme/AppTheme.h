#pragma once

#include <QString>

class QApplication;

// The application-wide look: fonts, locale, palette from the seed colour, scroll bars and the
// hover/press overlay of text buttons.
class AppTheme final {
public:
    static constexpr int kThemeAnimationMs = 200;
    static constexpr int kTextButtonRadius = 12;

    static void apply(QApplication &app);
    static QString styleSheet();
};
