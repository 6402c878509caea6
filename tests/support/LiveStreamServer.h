#pragma once

#include "support/LoopbackServer.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// A live channel on 127.0.0.1, as an IPTV provider serves one: "/live.ts" sends an MPEG-TS file
// in a loop at its own pace, each viewer joining at the current point of the broadcast; and
// "/live.m3u8" is a sliding three-segment HLS playlist over the segments of an HLS folder,
// advancing with the clock.
class LiveStreamServer final {
public:
    // tsFile: an MPEG-TS file; hlsFolder: a folder with "segNNN.ts" segments of segmentSeconds.
    LiveStreamServer(const QString &tsFile, const QString &hlsFolder, double segmentSeconds);
    bool isValid() const { return !m_ts.empty() && !m_segments.empty(); }
    QString tsUrl() const { return m_server.url(QStringLiteral("/live.ts")); }
    QString hlsUrl() const { return m_server.url(QStringLiteral("/live.m3u8")); }
    // Milliseconds since the newest HLS segment began (the playlist slides at each boundary).
    qint64 msIntoSegment() const { return m_clock.elapsed() % qint64(m_segmentSeconds * 1000); }

private:
    std::string playlist() const;

    LoopbackServer m_server;
    QElapsedTimer m_clock;
    std::string m_ts;
    double m_bytesPerSecond = 0;
    std::vector<std::shared_ptr<std::string>> m_segments;
    double m_segmentSeconds = 2;
};
