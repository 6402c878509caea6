#pragma once

#include <QPointer>
#include <QWidget>

class QSlider;
class VideoPlayer;

// The volume control at the left of the control layer: louder and quieter buttons around a
// vertical slider from 0 to 200. Dragging the handle, clicking the groove or wheeling over it
// sets the player's volume; the player's own changes move the handle.
class VolumeColumn final : public QWidget {
    Q_OBJECT
public:
    explicit VolumeColumn(VideoPlayer *player, QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    // The handle after the player's volume (unless the user holds it).
    void refresh();

private:
    QPointer<VideoPlayer> m_player;
    QSlider *m_slider;
};
