#pragma once

#include <QObject>
#include <QString>

// Keeps the screen from blanking while held. On Linux through the desktop's
// org.freedesktop.ScreenSaver service on the session bus (Inhibit, then UnInhibit with the cookie
// it answered); on Windows through the thread's execution state. The calls never wait: a release
// that comes before the desktop's answer is sent as soon as the cookie arrives.
class ScreenSaverInhibitor final : public QObject {
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(QString applicationName, QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void setHeld(bool held);
    bool isHeld() const { return m_held; }

    static constexpr const char *kService = "org.freedesktop.ScreenSaver";
    static constexpr const char *kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char *kInterface = "org.freedesktop.ScreenSaver";

signals:
    // The desktop answered an Inhibit (true) or was sent the UnInhibit (false).
    void desktopHeldChanged(bool held);

private:
    void inhibit();
    void release();

    QString m_applicationName;
    bool m_held = false;
    bool m_waiting = false; // an Inhibit is on its way
    quint32 m_cookie = 0;
    bool m_hasCookie = false;
};
