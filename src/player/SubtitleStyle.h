#pragma once

#include <QColor>
#include <QString>

// How subtitles are drawn over the video. Sizes are in pixels of a 720-high picture, which is
// the window's normal height.
struct SubtitleStyle {
    bool enabled = true;
    double size = 40;
    QColor color = QColor::fromRgba(0xFFFFFFFFu);
    QColor background = QColor::fromRgba(0xDD000000u);
    QString fontFamily = QStringLiteral("Roboto Medium");
    int marginX = 16;
    int marginBottom = 24;

    bool operator==(const SubtitleStyle &other) const = default;
};
