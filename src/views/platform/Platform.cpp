#include "views/platform/Platform.h"

#include "core/PlatformInfo.h"
#include "repositories/util/UtilRepository.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace {
QPointer<QWidget> g_window;
bool g_resizable = true;
// The window as it was before full screen, put back when full screen ends.
struct NormalWindow {
    bool saved = false;
    QPoint position; // of the frame
    QSize size;      // of the contents
    bool frameless = false;
};
NormalWindow g_normal;

QRect availableArea()
{
    QScreen *screen = g_window ? g_window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}

// Changes one window flag. A shown window keeps its native window: QWidget::setWindowFlags would
// hide it and map a new one, which a desktop does not hand the keyboard back to.
void applyFlag(Qt::WindowType flag, bool on)
{
    if (!g_window)
        return;
    Qt::WindowFlags flags = g_window->windowFlags();
    flags.setFlag(flag, on);
    if (g_window->isVisible() && g_window->windowHandle()) {
        g_window->overrideWindowFlags(flags);
        g_window->windowHandle()->setFlags(flags);
    } else {
        g_window->setWindowFlags(flags);
    }
}
} // namespace

void Platform::setMainWindow(QWidget *window)
{
    g_window = window;
}

QWidget *Platform::mainWindow()
{
    return g_window;
}

void Platform::setResizable(bool resizable)
{
    g_resizable = resizable;
    if (!g_window)
        return;
    if (resizable) {
        g_window->setMinimumSize(0, 0);
        g_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        g_window->setFixedSize(g_window->size());
    }
}

void Platform::setSize(const QSize &size)
{
    if (!g_window)
        return;
    if (g_resizable) {
        g_window->resize(size);
    } else {
        // A window the user cannot resize keeps min == max; the program still may.
        g_window->setFixedSize(size);
    }
}

QSize Platform::size()
{
    return g_window ? g_window->size() : QSize();
}

void Platform::center()
{
    if (!g_window)
        return;
    const QRect area = availableArea();
    const QSize frame = g_window->frameGeometry().size();
    g_window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2) + QPoint(1, 1));
}

void Platform::alignTo(Corner corner)
{
    if (!g_window)
        return;
    const QRect area = availableArea();
    const QSize frame = g_window->frameGeometry().size();
    QPoint at;
    switch (corner) {
    case Corner::TopLeft:
        at = area.topLeft();
        break;
    case Corner::TopRight:
        at = QPoint(area.right() + 1 - frame.width(), area.top());
        break;
    case Corner::BottomLeft:
        at = QPoint(area.left(), area.bottom() + 1 - frame.height());
        break;
    case Corner::BottomRight:
        at = QPoint(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
        break;
    }
    g_window->move(at);
}

void Platform::setAlwaysOnTop(bool onTop)
{
    applyFlag(Qt::WindowStaysOnTopHint, onTop);
}

void Platform::setTitleBarHidden(bool hidden)
{
    applyFlag(Qt::FramelessWindowHint, hidden);
}

void Platform::setFullScreen(bool fullScreen)
{
    if (!g_window)
        return;
    if (fullScreen) {
        if (!g_window->isFullScreen()) {
            g_normal = {true, g_window->frameGeometry().topLeft(), g_window->size(),
                        g_window->windowFlags().testFlag(Qt::FramelessWindowHint)};
        }
        // Full screen needs the size limits lifted; they come back with the normal window.
        g_window->setMinimumSize(0, 0);
        g_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        g_window->showFullScreen();
        return;
    }
    if (!g_window->isFullScreen() && !g_normal.saved)
        return;
    g_window->showNormal();
    if (g_normal.saved) {
        // The size, place and frame the window had before, whatever the window manager restores.
        if (g_window->windowFlags().testFlag(Qt::FramelessWindowHint) != g_normal.frameless)
            applyFlag(Qt::FramelessWindowHint, g_normal.frameless);
        if (g_resizable)
            g_window->resize(g_normal.size);
        else
            g_window->setFixedSize(g_normal.size);
        g_window->move(g_normal.position);
        g_normal.saved = false;
    } else if (!g_resizable) {
        g_window->setFixedSize(g_window->size());
    }
}

bool Platform::isFullScreen()
{
    return g_window && g_window->isFullScreen();
}

QString Platform::appSupportFolder()
{
    return PlatformInfo::appSupportFolder();
}

QString Platform::cacheFolder()
{
    return PlatformInfo::cacheFolder();
}

QString Platform::deviceIdentifier()
{
    return PlatformInfo::machineId();
}

QString Platform::pickVideoFile(const QString &title)
{
    // Only what the player's folder listing also takes as video, so next and previous find it.
    QStringList patterns;
    for (const QString &extension : UtilRepository::videoFileExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    QFileDialog dialog(g_window, title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Video (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().constFirst();
    return UtilRepository::isVideoFile(path) ? path : QString();
}

bool Platform::openInBrowser(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

void Platform::copyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void Platform::exitProcess(int code)
{
    QCoreApplication::exit(code);
}
