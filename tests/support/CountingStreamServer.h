#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A live-stream host on 127.0.0.1 that watches its connections: every GET is answered with the
// same MPEG-TS bytes, after which the connection stays open (a live channel between two bursts)
// until the client closes it. It records each request's path and the most connections that were
// open at one moment. A connection counts as open until the client has closed its end: when a
// request comes in, the others are looked at for a close already sent, so a client that closes
// the old stream before opening the new one is never seen with two.
class CountingStreamServer final {
public:
    explicit CountingStreamServer(std::string body);
    ~CountingStreamServer();
    CountingStreamServer(const CountingStreamServer &) = delete;
    CountingStreamServer &operator=(const CountingStreamServer &) = delete;

    bool isListening() const { return m_listen >= 0; }
    QString url(const QString &path = QString()) const;
    int mostOpenAtOnce() const;
    int openNow() const;
    QStringList paths() const;

private:
    void acceptLoop();
    void serve(int socket);
    // Drops the connections whose client has closed; the lock is held.
    void pruneClosed();

    std::string m_body;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::vector<int> m_open;
    std::vector<std::thread> m_workers;
    int m_most = 0;
    QStringList m_paths;
};
