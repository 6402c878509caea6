#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class UtilRepository;

// The first screen: logo and spinner while the playlist service session runs, with the MAC
// address and device key of the previous run at the top left so the user can register
// playlists meanwhile. It reads the stored identity once, when it opens, and then starts the
// session without waiting for it. The session replaces it by the home screen, or covers it with
// the no-connection view.
class SplashScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // Reads the stored identity of the previous run and obtains the device id; without it no
        // identity is shown and the session starts at once.
        std::shared_ptr<UtilRepository> util;
        // Starts the service session for the screen (its context); unset, the screen only obtains
        // the device id.
        std::function<void(QWidget *screen)> startSession;
    };

    explicit SplashScreen(Services services, QWidget *parent = nullptr);

    // The identity lines; null when they are not shown.
    QLabel *macAddressLine() const { return m_macLine; }
    QLabel *deviceKeyLine() const { return m_keyLine; }

signals:
    // The device id is known and the session has been started.
    void sessionStarted();

private:
    void start();

    Services m_services;
    QLabel *m_macLine = nullptr;
    QLabel *m_keyLine = nullptr;
};
