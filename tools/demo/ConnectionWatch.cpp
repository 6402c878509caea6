/*
 * Keeps the streams that are open as account and client-port pairs, guarded by one mutex, together
 * with each account's highest count of streams open at once. opened() and report() first prune
 * every stream whose client port is no longer an established connection to m_serverPort in
 * /proc/net/tcp. setServerPort() must therefore come first: with the default 0 no row matches, and
 * every earlier stream is pruned. closed() removes streams by port without reading the table.
 */
#include "ConnectionWatch.h"

#include <QFile>

#include <algorithm>

std::vector<int> ConnectionWatch::establishedClients() const
{
    // /proc/net/tcp: "sl local_address rem_address st ...", addresses as HEXIP:HEXPORT; state 01 is
    // established (08, close-wait, is a connection whose client has closed its end).
    std::vector<int> clients;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return clients;
    const QList<QByteArray> lines = table.readAll().split('\n');
    // Starts at 1 to skip the table's header row.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // simplified() strips the leading padding and collapses runs of spaces, so fields 1 to 3
        // are the local address, the remote address and the state.
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 4 || fields[3] != "01")
            continue;
        bool ok = false;
        // The port is the hex text after the colon: an address ending ":2255" gives 0x2255 = 8789.
        const int localPort = fields[1].mid(fields[1].indexOf(':') + 1).toInt(&ok, 16);
        if (!ok || localPort != m_serverPort)
            continue;
        const int remotePort = fields[2].mid(fields[2].indexOf(':') + 1).toInt(&ok, 16);
        if (ok)
            clients.push_back(remotePort);
    }
    return clients;
}

void ConnectionWatch::pruneClosed()
{
    QFile probe(QStringLiteral("/proc/net/tcp"));
    if (!probe.exists())
        return; // no table to ask: every stream counts until its sender notices
    const std::vector<int> established = establishedClients();
    // All entries sharing a port are kept or dropped together.
    std::erase_if(m_streams, [&established](const Stream &stream) {
        return std::find(established.begin(), established.end(), stream.clientPort) == established.end();
    });
}

int ConnectionWatch::opened(const QString &account, int clientPort)
{
    std::lock_guard lock(m_mutex);
    pruneClosed();
    m_streams.push_back(Stream{account, clientPort});
    // Counts after pushing. For example, an account with two surviving streams gets 3 back, and
    // its m_most rises to 3 if it was lower.
    const int open = int(std::count_if(m_streams.begin(), m_streams.end(),
                                       [&account](const Stream &stream) { return stream.account == account; }));
    // value() gives 0 for an account not seen before, so its first stream records a most of 1.
    m_most[account] = std::max(m_most.value(account), open);
    return open;
}

void ConnectionWatch::closed(int clientPort)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_streams, [clientPort](const Stream &stream) { return stream.clientPort == clientPort; });
}

QJsonObject ConnectionWatch::report()
{
    std::lock_guard lock(m_mutex);
    pruneClosed();
    QJsonObject out;
    // Iterates m_most rather than m_streams, so an account whose streams have all closed still
    // appears, with open 0.
    for (auto it = m_most.cbegin(); it != m_most.cend(); ++it) {
        const QString &account = it.key();
        const int open = int(std::count_if(m_streams.begin(), m_streams.end(),
                                           [&account](const Stream &stream) { return stream.account == account; }));
        out.insert(account, QJsonObject{{"open", open}, {"most", it.value()}});
    }
    return out;
}
