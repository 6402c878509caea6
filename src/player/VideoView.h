#pragma once

#include "player/SubtitleStyle.h"

#include <QOpenGLWidget>
#include <QPointer>
#include <QString>

#include <functional>

struct mpv_render_context;
class VideoPlayer;

// Shows a VideoPlayer's frames. The picture is stretched to the whole view on black, centred,
// with bilinear scaling; subtitles follow the player's style. A control layer set with
// setControls() covers the view and stays on top of the picture. The view speaks to libmpv only
// through its render context; everything else goes through the player.
class VideoView final : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit VideoView(VideoPlayer *player, QWidget *parent = nullptr);
    ~VideoView() override;

    VideoPlayer *player() const { return m_player; }

    // Sets the player's subtitle style (it restyles what plays).
    void setSubtitleStyle(const SubtitleStyle &style);

    // The layer drawn over the video (the control bar). The view takes ownership and keeps it
    // the view's size; a previous layer is deleted.
    void setControls(QWidget *controls);
    QWidget *controls() const { return m_controls; }

    // By default full screen acts on the view's own window; the shell may route it through its
    // window layer instead.
    void setFullScreenHandlers(std::function<void()> enter, std::function<void()> exit,
                               std::function<bool()> isFullScreen);
    void enterFullScreen();
    void exitFullScreen();
    void toggleFullScreen();
    bool isFullScreenActive() const;

    // Frames drawn since the view was created (frames libmpv delivered, not repaints).
    int renderedFrames() const { return m_renderedFrames; }

    // Paced: a new frame waits for repaintIfNewFrame() instead of asking for a repaint at once.
    // Several views on one page repainted together cost the window one composition instead of
    // one each (software OpenGL composes the whole window every time).
    void setPacedRepaint(bool paced) { m_paced = paced; }
    // Repaints when a frame arrived since the last paint; true when it did.
    bool repaintIfNewFrame();

signals:
    void frameRendered();

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void releaseRenderContext();
    void onApplicationState(Qt::ApplicationState state);

    QPointer<VideoPlayer> m_player;
    mpv_render_context *m_render = nullptr;
    QPointer<QWidget> m_controls;
    std::function<void()> m_enterFullScreen;
    std::function<void()> m_exitFullScreen;
    std::function<bool()> m_isFullScreen;
    bool m_frameWaiting = false;
    bool m_paced = false;
    int m_renderedFrames = 0;
};
