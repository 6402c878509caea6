#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <mutex>
#include <vector>

// Counts the live streams each account has open at once, as a provider that allows one
// connection would. A stream counts from its request until its client closes the connection:
// when a new one starts, the others are looked up in the system's table of TCP connections, and
// those whose client has already sent its close (the server's end waits to close) no longer
// count, even while their sender has not noticed yet.
class ConnectionWatch final {
public:
    void setServerPort(int port) { m_serverPort = port; }
    // A stream of the account began on the connection from the client's port; the streams of the
    // account open with it.
    int opened(const QString &account, int clientPort);
    void closed(int clientPort);
    // {"ACCOUNT": {"open": n, "most": m}} for every account seen.
    QJsonObject report();

private:
    struct Stream {
        QString account;
        int clientPort = 0;
    };
    // The ports of the clients whose connections to the server are still established.
    std::vector<int> establishedClients() const;
    void pruneClosed();

    int m_serverPort = 0;
    std::mutex m_mutex;
    std::vector<Stream> m_streams;
    QHash<QString, int> m_most;
};
