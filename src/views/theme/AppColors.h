#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRect>

// Colours shared by the shell, the shared widgets and the pop-ups. Screens add their own.
namespace AppColors {

inline QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}
// White or black at an opacity given in percent.
inline QColor white(int percent)
{
    return QColor(255, 255, 255, (255 * percent + 50) / 100);
}
inline QColor black(int percent)
{
    return QColor(0, 0, 0, (255 * percent + 50) / 100);
}

inline const QColor kPurple = argb(0xFF591A72);   // button fill
inline const QColor kFocusRed = argb(0xFFA80919); // focused tile
inline const QColor kDialogBackground = argb(0xFF2C0F38);
inline const QColor kPlaceholderGrey = argb(0xFF313131);
inline const QColor kGradientStart = argb(0x42332C2C); // page gradient, top-left
inline const QColor kGradientEnd = argb(0xFF130942);   // page gradient, bottom-right
inline const QColor kAmber = argb(0xFFFFC107);
inline const QColor kOrange = argb(0xFFFF9800);
inline const QColor kBlueAccent = argb(0xFF448AFF);
inline const QColor kRed = argb(0xFFF44336);
inline const QColor kHint = argb(0x89FFFFFF);
inline const QColor kSeed = argb(0xFF591A72); // seed of the colour scheme

// The page gradient across a rectangle, top-left to bottom-right.
inline QLinearGradient pageGradient(const QRect &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, kGradientStart);
    gradient.setColorAt(1, kGradientEnd);
    return gradient;
}

} // namespace AppColors
