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
    // ":N", usable as DISPLAY.
    QString display() const { return m_display; }

    // Runs an X11 utility (xwininfo, xprop) against this display and returns its output.
    QString run(const QString &program, const QStringList &args) const;

private:
    QProcess m_process;
    QString m_display;
};
