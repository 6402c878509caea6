/*
 * Serves one fixed HTTP answer on a loopback port and counts how many of its connections are open
 * at once. The constructor binds a port the kernel picks and starts acceptLoop, which hands each
 * accepted socket to its own worker thread running serve. serve reads the request head, records
 * the path and the open count under m_mutex, sends the answer, then holds the socket until the
 * client closes. The destructor raises m_stop, which every loop checks between short polls, and
 * joins the threads.
 */
#include "support/CountingStreamServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>

namespace {

// True once the client has closed its end (or reset the connection).
bool clientClosed(int socket)
{
    char byte = 0;
    // Peeks one byte without taking it and without blocking: 0 means the client shut down its end,
    // EAGAIN or EWOULDBLOCK means it is still open with nothing sent, and any other error, such as
    // a reset, counts as closed.
    const ssize_t n = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0)
        return true;
    return n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

} // namespace

CountingStreamServer::CountingStreamServer(std::string body) : m_body(std::move(body))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return;
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname below reads back the one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Any failure leaves m_listen at -1, so isListening is false, no thread starts and the
    // destructor has nothing to close.
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

CountingStreamServer::~CountingStreamServer()
{
    m_stop = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // The accept thread is joined first so m_workers can no longer grow; the threads are swapped
    // out under the lock and joined outside it, because each worker takes the same lock as it
    // ends.
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (std::thread &worker : workers)
        worker.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

QString CountingStreamServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

int CountingStreamServer::mostOpenAtOnce() const
{
    std::lock_guard lock(m_mutex);
    return m_most;
}

int CountingStreamServer::openNow() const
{
    std::lock_guard lock(m_mutex);
    // pruneClosed changes m_open, hence the cast; the lock it needs is already held.
    const_cast<CountingStreamServer *>(this)->pruneClosed();
    return int(m_open.size());
}

QStringList CountingStreamServer::paths() const
{
    std::lock_guard lock(m_mutex);
    return m_paths;
}

void CountingStreamServer::pruneClosed()
{
    std::erase_if(m_open, [](int socket) { return clientClosed(socket); });
}

void CountingStreamServer::acceptLoop()
{
    while (!m_stop) {
        pollfd waiting{m_listen, POLLIN, 0};
        // A timeout or an error both go round again; the 50 ms limit bounds how long a stop waits.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int socket = ::accept(m_listen, nullptr, nullptr);
        if (socket < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_workers.emplace_back([this, socket] { serve(socket); });
    }
}

void CountingStreamServer::serve(int socket)
{
    // The request head.
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the head, at most about 64 KiB; a request body is never
    // read.
    while (!m_stop && head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd readable{socket, POLLIN, 0};
        if (::poll(&readable, 1, 50) <= 0)
            continue;
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, size_t(n));
    }
    // The path lies between the first two spaces: "GET /live.ts HTTP/1.1" gives "/live.ts". A head
    // without two spaces is closed without being counted.
    const size_t firstSpace = head.find(' ');
    const size_t secondSpace = firstSpace == std::string::npos ? std::string::npos : head.find(' ', firstSpace + 1);
    if (secondSpace == std::string::npos) {
        ::close(socket);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Pruning first means a client that closed its old stream before sending this request
        // counts 1 here, not 2.
        pruneClosed();
        m_open.push_back(socket);
        m_most = std::max(m_most, int(m_open.size()));
        m_paths.append(QString::fromStdString(head.substr(firstSpace + 1, secondSpace - firstSpace - 1)));
    }
    // A client that stops reading must not hold the server up when it stops.
    timeval wait{0, 200 * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    // There is no Content-Length, so the client can only take the end of the body from the
    // connection, which stays open.
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nConnection: close\r\n\r\n" + m_body;
    size_t sent = 0;
    while (!m_stop && sent < answer.size()) {
        const ssize_t n = ::send(socket, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        // The 200 ms send timeout turns a stalled client into EAGAIN, so the loop retries while
        // still checking m_stop.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    // Open until the client goes (or the server stops).
    while (!m_stop && !clientClosed(socket))
        ::poll(nullptr, 0, 20);
    {
        std::lock_guard lock(m_mutex);
        // Removed here as well, in case no later request pruned it.
        std::erase(m_open, socket);
    }
    ::close(socket);
}
