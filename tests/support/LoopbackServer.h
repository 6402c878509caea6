#pragma once

#include <httplib.h>

#include <QString>

#include <memory>
#include <thread>

// A real HTTP server on 127.0.0.1 (a free port) running in its own thread, programmed per test
// through server(). Stops when destroyed.
class LoopbackServer final {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    httplib::Server &server() { return *m_server; }
    // Starts listening; routes may be added before or after.
    void start();
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by path.
    QString url(const QString &path = QString()) const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};
