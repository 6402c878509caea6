#pragma once

#include <QColor>
#include <QOpenGLWidget>
#include <QPointer>
#include <QString>

#include <functional>

struct mpv_render_context;
class VideoPlayer;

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
};

// Keeps the display from sleeping while held. Windows only; elsewhere the request is recorded
// but the desktop offers no portable way to act on it.
class DisplayAwake final {
public:
    ~DisplayAwake() { setHeld(false); }
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

private:
    bool m_held = false;
};

// Shows a VideoPlayer's frames. The picture is stretched to the whole view on black, centred,
// with bilinear scaling; subtitles follow the given style. A control layer set with
// setControls() covers the view and stays on top of the picture.
class VideoView final : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit VideoView(VideoPlayer *player, QWidget *parent = nullptr);
    ~VideoView() override;

    VideoPlayer *player() const { return m_player; }

    void setSubtitleStyle(const SubtitleStyle &style);
    const SubtitleStyle &subtitleStyle() const { return m_subtitleStyle; }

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

    bool isHoldingDisplay() const { return m_displayAwake.isHeld(); }
    // Frames drawn since the view was created (frames libmpv delivered, not repaints).
    int renderedFrames() const { return m_renderedFrames; }

signals:
    void frameRendered();

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyPictureOptions();
    void applySubtitleOptions();
    void releaseRenderContext();
    void onApplicationState(Qt::ApplicationState state);

    QPointer<VideoPlayer> m_player;
    mpv_render_context *m_render = nullptr;
    SubtitleStyle m_subtitleStyle;
    QPointer<QWidget> m_controls;
    DisplayAwake m_displayAwake;
    std::function<void()> m_enterFullScreen;
    std::function<void()> m_exitFullScreen;
    std::function<bool()> m_isFullScreen;
    bool m_frameWaiting = false;
    int m_renderedFrames = 0;
};
