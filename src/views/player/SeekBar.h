#pragma once

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class VideoPlayer;

// The look of the seek bar the control bar draws over every video.
struct SeekBarTheme {
    int stripHeight = 36;
    int marginX = 16;
    double barHeight = 3.2;
    double hoverBarHeight = 5.6;
    int hoverAnimationMs = 300;
    QColor unplayedColor = QColor(255, 255, 255, 61); // white at 24 %
    QColor bufferedColor = QColor(255, 255, 255, 61);
    QColor playedColor = QColor(255, 255, 255);
    QColor thumbColor = QColor(255, 255, 255);
    int thumbDiameter = 12;
    int thumbAppearMs = 150;
    bool seekOnClickAndDrag = true;
};

// The position strip of the player: played part, the rest, a thumb under the mouse; a click or a
// drag seeks. Streams of unknown length (live) show an empty strip and do not seek.
class SeekBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 20;

    explicit SeekBar(VideoPlayer *player, const SeekBarTheme &theme, QWidget *parent = nullptr);
    // The share played, 0..1.
    double progress() const;
    // The position in seconds a point of the strip stands for.
    double positionAt(double x) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHover(bool hover);
    QPointer<VideoPlayer> m_player;
    SeekBarTheme m_theme;
    QVariantAnimation m_hover;
    double m_hoverShare = 0;
    double m_dragPosition = -1;
};
