/*
 * Shows a VideoPlayer's libmpv frames in one of two ways, chosen once per process by
 * softwareRendering(): through an OpenGL child widget, or into a QImage that libmpv fills and the
 * view paints with QPainter. In OpenGL mode VideoGlSurface passes initializeGL and paintGL to the
 * view, which makes the render context there and renders into the widget's framebuffer. In memory
 * mode the first paintEvent that finds a player handle makes a software render context. Both modes
 * share one update callback, which marks m_frameWaiting on the UI thread and, unless paced, asks
 * for a repaint; noteFrameDrawn clears the mark and counts the frame. The render context is freed
 * before libmpv, either through the player's aboutToDispose direct connection or in the
 * destructor.
 */
#include "player/VideoView.h"

#include "player/VideoPlayer.h"

#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QResizeEvent>

namespace {

// libmpv's OpenGL loader callback: it resolves a function name in whatever context is current when
// libmpv calls it. It returns null when no context is current.
void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// Whether the OpenGL the windows would get is done by the processor: its renderer's name says
// so, and no OpenGL at all counts as such.
bool openGlIsSoftware()
{
    // A throwaway context on an offscreen surface probes the renderer without a window. If either
    // cannot be created, there is no usable OpenGL, which counts as software.
    QOpenGLContext context;
    if (!context.create())
        return true;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return true;
    // glGetString may return null; that becomes an empty name, which the final return treats as
    // software.
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(name ? name : "").toLower();
    context.doneCurrent();
    // Names are matched as lowercase substrings, so a renderer reported as "Mesa LLVMpipe" is
    // lowered to "mesa llvmpipe" and hits the first entry.
    for (const char *soft :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe", "gdi generic", "basic render"})
        if (renderer.contains(soft))
            return true;
    // A renderer that matches no entry counts as hardware unless it gave no name at all.
    return renderer.isEmpty();
}

// The process-wide decision, as a function-local static built on first use. It is empty until
// softwareRendering() decides, and again after setSoftwareRendering(nullopt).
std::optional<bool> &renderingChoice()
{
    static std::optional<bool> choice;
    return choice;
}

} // namespace

// The OpenGL surface of a view that draws with OpenGL: it fills the view, under its controls.
class VideoGlSurface final : public QOpenGLWidget {
public:
    explicit VideoGlSurface(VideoView *view) : QOpenGLWidget(view), m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void initializeGL() override { m_view->initializeGL(); }
    void paintGL() override { m_view->paintGL(); }

private:
    VideoView *m_view;
};

bool VideoView::softwareRendering()
{
    // The variable is read and OpenGL probed only while no choice is cached, so later calls return
    // the same answer. Any other value, unset included, falls through to the probe.
    std::optional<bool> &choice = renderingChoice();
    if (!choice) {
        const QByteArray asked = qgetenv("TAVREL_VIDEO_RENDERING").toLower();
        if (asked == "software")
            choice = true;
        else if (asked == "opengl")
            choice = false;
        else
            choice = openGlIsSoftware();
    }
    return *choice;
}

void VideoView::setSoftwareRendering(std::optional<bool> software)
{
    // Only views made afterwards see the change, because each view copies the choice into
    // m_software in its constructor.
    renderingChoice() = software;
}

VideoView::VideoView(VideoPlayer *player, QWidget *parent)
    : QWidget(parent), m_player(player), m_software(softwareRendering())
{
    // The view paints every pixel itself (black or a frame), so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // In OpenGL mode the child surface covers the view and its frameSwapped serves as
    // framePresented; in memory mode paintEvent emits that signal itself.
    if (!m_software) {
        m_gl = new VideoGlSurface(this);
        m_gl->setGeometry(rect());
        connect(m_gl, &QOpenGLWidget::frameSwapped, this, &VideoView::framePresented);
    }
    // Default handlers act on the top-level window; setFullScreenHandlers replaces all three
    // together.
    m_enterFullScreen = [this] { window()->showFullScreen(); };
    m_exitFullScreen = [this] { window()->showNormal(); };
    m_isFullScreen = [this] { return window()->isFullScreen(); };
    // Without a player no render context can ever be made, since createRenderContext checks the
    // player as well.
    if (!m_player)
        return;
    // libmpv must not outlive the render context made from it: free ours first.
    connect(m_player, &VideoPlayer::aboutToDispose, this, &VideoView::releaseRenderContext, Qt::DirectConnection);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &VideoView::onApplicationState);
}

VideoView::~VideoView()
{
    // A context already released through aboutToDispose leaves nothing to do here.
    releaseRenderContext();
}

void VideoView::setSubtitleStyle(const SubtitleStyle &style)
{
    if (m_player)
        m_player->setSubtitleStyle(style);
}

void VideoView::setControls(QWidget *controls)
{
    if (m_controls == controls)
        return;
    // The previous layer is deleted even when the new one is null. The QPointer is null if that
    // layer was already destroyed elsewhere, and deleting null does nothing.
    delete m_controls.data();
    m_controls = controls;
    if (!controls)
        return;
    // Reparenting makes the view own the layer. raise() puts it above the OpenGL surface, which is
    // a sibling child.
    controls->setParent(this);
    controls->setGeometry(rect());
    controls->raise();
    controls->show();
}

void VideoView::setFullScreenHandlers(std::function<void()> enter, std::function<void()> exit,
                                      std::function<bool()> isFullScreen)
{
    m_enterFullScreen = std::move(enter);
    m_exitFullScreen = std::move(exit);
    m_isFullScreen = std::move(isFullScreen);
}

void VideoView::enterFullScreen()
{
    // Does nothing when no handler is set or the view is already full screen.
    if (m_enterFullScreen && !isFullScreenActive())
        m_enterFullScreen();
}

void VideoView::exitFullScreen()
{
    if (m_exitFullScreen && isFullScreenActive())
        m_exitFullScreen();
}

void VideoView::toggleFullScreen()
{
    if (isFullScreenActive())
        exitFullScreen();
    else
        enterFullScreen();
}

bool VideoView::isFullScreenActive() const
{
    // No handler set counts as not full screen.
    return m_isFullScreen && m_isFullScreen();
}

QWidget *VideoView::surface()
{
    // The widget whose update() leads to a paint: the GL surface's paintGL in OpenGL mode, or this
    // view's paintEvent in memory mode.
    return m_gl ? static_cast<QWidget *>(m_gl) : this;
}

void VideoView::setUpdateCallback()
{
    mpv_render_context_set_update_callback(
        m_render,
        [](void *context) {
            // Runs on a libmpv thread: ask for a repaint on the UI thread.
            auto *view = static_cast<VideoView *>(context);
            // Queued to the view, so the render-context calls run on the UI thread, and Qt drops
            // the call if the view is gone by then. The lambda rechecks m_render because the
            // context may have been released after the post.
            QMetaObject::invokeMethod(
                view,
                [view] {
                    // Only the new-frame flag marks a frame as waiting. A paced view leaves the
                    // repaint to repaintIfNewFrame().
                    if (view->m_render && (mpv_render_context_update(view->m_render) & MPV_RENDER_UPDATE_FRAME)) {
                        view->m_frameWaiting = true;
                        if (!view->m_paced)
                            view->surface()->update();
                    }
                },
                Qt::QueuedConnection);
        },
        this);
    // libmpv switches the video track off when the render context of a playing file goes (the
    // previous view of a shared player); a view taking over that file switches it back on.
    m_player->resumeVideoOutput();
}

void VideoView::initializeGL()
{
    // GL functions are resolved through procAddress with no user data; advanced control is
    // explicitly off.
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    int advanced = 0;
    // The parameter array holds non-const pointers, hence the const_cast on the API name.
    mpv_render_param params[]{{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
                              {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
                              {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
                              {MPV_RENDER_PARAM_INVALID, nullptr}};
    createRenderContext(params);
}

void VideoView::createSoftwareContext()
{
    // Only the API type is given here; size, format, stride and pointer go with each render call
    // in paintEvent.
    mpv_render_param params[]{{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
                              {MPV_RENDER_PARAM_INVALID, nullptr}};
    createRenderContext(params);
}

void VideoView::createRenderContext(mpv_render_param *params)
{
    // Each view has at most one context, and none exists before the player has a handle or after
    // dispose(). paintEvent calls this on every software paint, so after the first success the
    // call returns at once.
    if (m_render || !m_player || !m_player->handle())
        return;
    // A failed creation leaves m_render null, so in memory mode the next paint tries again.
    if (mpv_render_context_create(&m_render, m_player->handle(), params) < 0) {
        m_render = nullptr;
        return;
    }
    setUpdateCallback();
}

void VideoView::noteFrameDrawn()
{
    // Only paints that carry a frame libmpv announced are counted; repaints for the controls or a
    // resize are not.
    if (!m_frameWaiting)
        return;
    m_frameWaiting = false;
    ++m_renderedFrames;
    emit frameRendered();
}

void VideoView::paintGL()
{
    // libmpv's target is in device pixels: a 640x360 widget at ratio 1.5 gives 960x540.
    const qreal ratio = m_gl->devicePixelRatioF();
    const int width = qRound(m_gl->width() * ratio), height = qRound(m_gl->height() * ratio);
    // With no render context (no player, or creation failed) the surface is cleared to black.
    if (!m_render) {
        QOpenGLFunctions *gl = m_gl->context()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The widget's own framebuffer object, which need not be 0; an internal format of 0 leaves it
    // unspecified.
    mpv_opengl_fbo fbo{static_cast<int>(m_gl->defaultFramebufferObject()), width, height, 0};
    // OpenGL's default framebuffer has its origin at the bottom left, so libmpv is asked to flip
    // the picture vertically.
    int flipY = 1;
    mpv_render_param params[]{
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo}, {MPV_RENDER_PARAM_FLIP_Y, &flipY}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(m_render, params);
    noteFrameDrawn();
}

void VideoView::paintEvent(QPaintEvent *)
{
    if (!m_software)
        return; // the OpenGL surface covers the view
    // The render context is made on the first paint after the player has a handle; later calls
    // return at once.
    createSoftwareContext();
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // Device pixels, as in paintGL.
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    if (m_render && !pixels.isEmpty()) {
        // libmpv draws into the picture in place, and only when it has a new frame or the size
        // changed: a paint for anything else (the controls over the picture) shows the last one.
        const bool resized = m_frame.size() != pixels;
        // A new size means a new buffer, filled black so nothing undefined shows. It also forces a
        // render below so the picture is redrawn at the new size.
        if (resized) {
            m_frame = QImage(pixels, QImage::Format_RGB32);
            m_frame.fill(Qt::black);
        }
        // Set on every paint so the image is drawn at the widget's logical size rather than its
        // pixel size.
        m_frame.setDevicePixelRatio(ratio);
        if (resized || m_frameWaiting) {
            int size[2] = {pixels.width(), pixels.height()};
            // Format_RGB32 is 0xffRRGGBB in the machine's byte order: blue first on little-endian.
            char *format = const_cast<char *>(Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "bgr0" : "0rgb");
            // libmpv is given QImage's own row length, so it writes each row where QImage reads
            // it.
            size_t stride = size_t(m_frame.bytesPerLine());
            mpv_render_param params[]{{MPV_RENDER_PARAM_SW_SIZE, size},
                                      {MPV_RENDER_PARAM_SW_FORMAT, format},
                                      {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                      {MPV_RENDER_PARAM_SW_POINTER, m_frame.bits()},
                                      {MPV_RENDER_PARAM_INVALID, nullptr}};
            mpv_render_context_render(m_render, params);
        }
        // Drawn even when no render happened: this paint shows the previous frame.
        painter.drawImage(QPoint(0, 0), m_frame);
        noteFrameDrawn();
    } else {
        // With no context or a zero-size widget, the view shows black.
        painter.fillRect(rect(), Qt::black);
    }
    // Emitted on every paint in memory mode, whether it showed a frame or only black.
    emit framePresented();
}

bool VideoView::isReady() const
{
    // In OpenGL mode the view is ready once the GL widget has a context; in memory mode, once
    // paintEvent has made a render context.
    return m_gl ? m_gl->isValid() : m_render != nullptr;
}

QImage VideoView::grabFrame()
{
    // QOpenGLWidget reads its own framebuffer back.
    if (m_gl)
        return m_gl->grabFramebuffer();
    // If nothing has been drawn in memory yet, the result is black at the view's logical size
    // rather than in device pixels.
    if (m_frame.isNull()) {
        QImage black(size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    // A copy, so that later renders into m_frame, which happen in place, cannot change the
    // returned image.
    return m_frame.copy();
}

bool VideoView::repaintIfNewFrame()
{
    // Only a pending frame leads to a repaint; this is how a paced view lets a held frame through.
    if (!m_frameWaiting)
        return false;
    surface()->update();
    return true;
}

void VideoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The GL surface and the controls are not in a layout, so both are sized to the view by hand.
    if (m_gl)
        m_gl->setGeometry(rect());
    if (m_controls)
        m_controls->setGeometry(rect());
}

void VideoView::releaseRenderContext()
{
    // Reached from aboutToDispose and from the destructor; whichever comes second finds m_render
    // null.
    if (!m_render)
        return;
    // The render context is freed with its GL context current, and before libmpv itself.
    const bool current = m_gl && m_gl->context() && m_gl->context()->isValid();
    if (current)
        m_gl->makeCurrent();
    // The callback is removed first so that no further update arrives; an update already queued
    // finds m_render null and does nothing.
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv_render_context_free(m_render);
    m_render = nullptr;
    if (current)
        m_gl->doneCurrent();
}

void VideoView::onApplicationState(Qt::ApplicationState state)
{
    // Hidden or suspended is the desktop's "in the background"; playback stays paused on return.
    if ((state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) && m_player && m_player->state().playing)
        m_player->pause();
}
