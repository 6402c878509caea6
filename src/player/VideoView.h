#pragma once

#include "player/SubtitleStyle.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

struct mpv_render_context;
struct mpv_render_param;
class QOpenGLWidget;
class VideoPlayer;

// Shows a VideoPlayer's frames. The picture is stretched to the whole view on black, centred,
// with bilinear scaling; subtitles follow the player's style. A control layer set with
// setControls() covers the view and stays on top of the picture. The view speaks to libmpv only
// through its render context; everything else goes through the player.
//
// Frames are drawn with OpenGL where the machine has a graphics processor. Where OpenGL itself is
// done in software (a virtual machine, a remote desktop, a virtual display), libmpv draws each
// frame into memory instead and the view paints it as a picture: a window holding an OpenGL view
// is composed as a whole on every frame, which software OpenGL does at great cost.
class VideoView final : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(VideoPlayer *player, QWidget *parent = nullptr);
    ~VideoView() override;

    // How the views made from now on draw: in memory (true) or with OpenGL (false). Decided once
    // from TAVREL_VIDEO_RENDERING ("software" or "opengl") or else from the OpenGL the machine
    // offers; set() overrides it (nullopt decides again).
    static bool softwareRendering();
    static void setSoftwareRendering(std::optional<bool> software);
    bool drawsInMemory() const { return m_software; }

    // The view has its drawing context (it was painted once on screen): a stream opened before
    // would play without a picture.
    bool isReady() const;

    // The picture as last drawn (black before the first frame).
    QImage grabFrame();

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
    // A paint reached the screen: the view has its drawing context from now on.
    void framePresented();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class VideoGlSurface;
    void initializeGL();
    void paintGL();
    void createSoftwareContext();
    // Makes the view's render context from the parameters once libmpv is there, and listens to it.
    void createRenderContext(mpv_render_param *params);
    void setUpdateCallback();
    void noteFrameDrawn();
    QWidget *surface();
    void releaseRenderContext();
    void onApplicationState(Qt::ApplicationState state);

    QPointer<VideoPlayer> m_player;
    mpv_render_context *m_render = nullptr;
    bool m_software = false;
    QOpenGLWidget *m_gl = nullptr; // the OpenGL surface, when the view draws with OpenGL
    QImage m_frame;                // the picture libmpv draws into, when it draws in memory
    QPointer<QWidget> m_controls;
    std::function<void()> m_enterFullScreen;
    std::function<void()> m_exitFullScreen;
    std::function<bool()> m_isFullScreen;
    bool m_frameWaiting = false;
    bool m_paced = false;
    int m_renderedFrames = 0;
};
