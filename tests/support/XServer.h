#pragma once

#include <QProcess>
#include <QString>

// A private Xvfb display for one test, so window positions and sizes are known and no other
// program's windows are in the way. The screen is 1920 x 1080.
class XServer final {
public:
    XServer();
    ~XServer();
    bool start();
    // Starts a window manager (openbox) on the display, as on a desktop: windows get frames,
    // activation and keyboard focus, and full screen is the manager's. True once it runs.
    bool startWindowManager();
    // Presses a key on the display as the keyboard would (xdotool key names: Return, Escape,
    // Down, ...): it goes to the window that has the focus.
    void pressKey(const QString &name) const;
    // Types text on the display key by key, as the keyboard would.
    void typeText(const QString &text) const;
    // ":N", usable as DISPLAY.
    QString display() const { return m_display; }

    // Runs an X11 utility (xwininfo, xprop) against this display and returns its output.
    QString run(const QString &program, const QStringList &args) const;

private:
    QProcess m_process;
    QProcess m_windowManager;
    QString m_display;
};
