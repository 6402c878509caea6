#pragma once

#include "player/PlayerRepository.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class VideoPlayer;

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
