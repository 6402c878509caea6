#pragma once

#include <QWidget>

#include <functional>

class QLabel;

// The first screen: logo and spinner while the playlist service session runs, with the MAC
// address and device key of the previous run at the top left so the user can register
// playlists meanwhile. It reads the stored identity once, when it opens, and then starts the
// session without waiting for it. The session replaces it by the home screen, or covers it with
// the no-connection view.
class SplashScreen final : public QWidget {
    Q_OBJECT
public:
    // Starts the service session for the screen (its context). Wired at start-up to the
    // playlist service client; unset (tests), the screen only obtains the device id.
    using SessionStart = std::function<void(QWidget *screen)>;
    static void setSessionStart(SessionStart start);

    explicit SplashScreen(QWidget *parent = nullptr);

    // The identity lines; null when they are not shown.
    QLabel *macAddressLine() const { return m_macLine; }
    QLabel *deviceKeyLine() const { return m_keyLine; }

signals:
    // The device id is known and the session has been started.
    void sessionStarted();

private:
    void start();

    QLabel *m_macLine = nullptr;
    QLabel *m_keyLine = nullptr;
};
