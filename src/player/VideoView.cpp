#include "player/VideoView.h"

#include "player/VideoPlayer.h"

#include <mpv/render_gl.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QResizeEvent>

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

VideoView::VideoView(VideoPlayer *player, QWidget *parent) : QOpenGLWidget(parent), m_player(player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_enterFullScreen = [this] { window()->showFullScreen(); };
    m_exitFullScreen = [this] { window()->showNormal(); };
    m_isFullScreen = [this] { return window()->isFullScreen(); };
    if (!m_player)
        return;
    // libmpv must not outlive the render context made from it: free ours first.
    connect(m_player, &VideoPlayer::aboutToDispose, this, &VideoView::releaseRenderContext, Qt::DirectConnection);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &VideoView::onApplicationState);
}

VideoView::~VideoView()
{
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
    delete m_controls.data();
    m_controls = controls;
    if (!controls)
        return;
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
    return m_isFullScreen && m_isFullScreen();
}

void VideoView::initializeGL()
{
    if (m_render || !m_player || !m_player->handle())
        return;
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[]{{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
                              {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
                              {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
                              {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&m_render, m_player->handle(), params) < 0) {
        m_render = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(
        m_render,
        [](void *context) {
            // Runs on a libmpv thread: ask for a repaint on the UI thread.
            auto *view = static_cast<VideoView *>(context);
            QMetaObject::invokeMethod(
                view,
                [view] {
                    if (view->m_render && (mpv_render_context_update(view->m_render) & MPV_RENDER_UPDATE_FRAME)) {
                        view->m_frameWaiting = true;
                        if (!view->m_paced)
                            view->update();
                    }
                },
                Qt::QueuedConnection);
        },
        this);
    // libmpv switches the video track off when the render context of a playing file goes (the
    // previous view of a shared player); a view taking over that file switches it back on.
    m_player->resumeVideoOutput();
}

void VideoView::paintGL()
{
    const qreal ratio = devicePixelRatioF();
    const int width = qRound(this->width() * ratio), height = qRound(this->height() * ratio);
    if (!m_render) {
        QOpenGLFunctions *gl = context()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), width, height, 0};
    int flipY = 1;
    mpv_render_param params[]{
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo}, {MPV_RENDER_PARAM_FLIP_Y, &flipY}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(m_render, params);
    if (m_frameWaiting) {
        m_frameWaiting = false;
        ++m_renderedFrames;
        emit frameRendered();
    }
}

bool VideoView::repaintIfNewFrame()
{
    if (!m_frameWaiting)
        return false;
    update();
    return true;
}

void VideoView::resizeEvent(QResizeEvent *event)
{
    QOpenGLWidget::resizeEvent(event);
    if (m_controls)
        m_controls->setGeometry(rect());
}

void VideoView::releaseRenderContext()
{
    if (!m_render)
        return;
    // The render context is freed with its GL context current, and before libmpv itself.
    const bool current = context() && context()->isValid();
    if (current)
        makeCurrent();
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv_render_context_free(m_render);
    m_render = nullptr;
    if (current)
        doneCurrent();
}

void VideoView::onApplicationState(Qt::ApplicationState state)
{
    // Hidden or suspended is the desktop's "in the background"; playback stays paused on return.
    if ((state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) && m_player && m_player->state().playing)
        m_player->pause();
}
