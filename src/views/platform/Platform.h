#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

// Everything the screens need from the desktop: the main window's size and place, its frame
// and stacking, folders, the device identifier, the file dialog, the browser, the clipboard
// and ending the process. Screens go through this class so they stay free of platform code.
class Platform final {
public:
    enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

    // The window every other call acts on (the program has exactly one).
    static void setMainWindow(QWidget *window);
    static QWidget *mainWindow();

    static void setResizable(bool resizable);
    static void setSize(const QSize &size);
    static QSize size();
    static void center();
    // Moves the window into a corner of the screen's available area.
    static void alignTo(Corner corner);
    static void setAlwaysOnTop(bool onTop);
    static void setTitleBarHidden(bool hidden);
    static void setFullScreen(bool fullScreen);
    static bool isFullScreen();

    static QString appSupportFolder();
    static QString cacheFolder();
    static QString deviceIdentifier();

    // Asks the user for a video file; empty when cancelled.
    static QString pickVideoFile(const QString &title);
    static bool openInBrowser(const QString &url);
    static void copyToClipboard(const QString &text);
    // Leaves the event loop with the code; start-up then closes the store and returns it.
    static void exitProcess(int code);
};
