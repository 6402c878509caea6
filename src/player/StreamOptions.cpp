#include "player/StreamOptions.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/opt.h>
}

#include <QUrl>

namespace {

// Seconds a read may wait for data before it counts as failed: long enough for a slow server's
// first answer, short enough that a stalled one is noticed long before the viewer gives up.
constexpr double kNetworkTimeout = 10;

struct Rule {
    const char *name;
    const char *value;
    bool live;     // live TS over HTTP
    bool hls;      // live HLS
    bool onDemand; // movies, episodes, catch-up
};

// reconnect_at_eof is for live TS only. There a drop is taken up again at once, and only once:
// should that fail, the application's own back-off (at most one open a second) takes over. A
// longer series of retries at an end would also hold up a "live" URL that is really a file with
// a length, whose end is read when it is first probed. HLS retries a server error for up to
// about 11 s (after 0, 1, 3 and 7 s), which rides out a short outage. An on-demand stream retries
// for about a second only: its session reopens it at the place it stopped, and a server that
// refuses it outright must reach the viewer as a failure within the reloads' time. Newer
// network layers also bound the retries and respect a server's Retry-After.
constexpr Rule kRules[] = {
    {"reconnect", "1", true, true, true},
    {"reconnect_streamed", "1", true, true, true},
    {"reconnect_at_eof", "1", true, false, false},
    {"reconnect_on_network_error", "1", true, true, true},
    {"reconnect_on_http_error", "5xx", true, true, true},
    {"reconnect_delay_max", "0", true, false, false},
    {"reconnect_delay_max", "7", false, true, false},
    {"reconnect_delay_max", "1", false, false, true},
    {"reconnect_max_retries", "5", true, true, true},
    {"reconnect_delay_total_max", "30", true, true, true},
    {"respect_retry_after", "1", true, true, true},
};

} // namespace

bool StreamOptions::has(const QString &name) const
{
    for (const auto &option : network)
        if (option.first == name)
            return true;
    return false;
}

QString StreamOptions::value(const QString &name) const
{
    for (const auto &option : network)
        if (option.first == name)
            return option.second;
    return {};
}

QString StreamOptions::networkText() const
{
    QStringList parts;
    for (const auto &option : network)
        parts.append(option.first + QLatin1Char('=') + option.second);
    return parts.join(QLatin1Char(','));
}

bool isHlsUrl(const QString &url)
{
    const QString path = QUrl(url).path().toLower();
    return path.endsWith(QLatin1String(".m3u8")) || path.endsWith(QLatin1String(".m3u"));
}

StreamOptions streamOptionsFor(StreamKind kind, const QString &url,
                               const std::function<bool(const QString &name)> &supported)
{
    StreamOptions options;
    options.networkTimeout = kNetworkTimeout;
    const bool hls = isHlsUrl(url);
    for (const Rule &rule : kRules) {
        const bool wanted = kind == StreamKind::live ? (hls ? rule.hls : rule.live) : rule.onDemand;
        const QString name = QString::fromLatin1(rule.name);
        if (wanted && (!supported || supported(name)))
            options.network.append({name, QString::fromLatin1(rule.value)});
    }
    return options;
}

StreamOptions streamOptionsFor(StreamKind kind, const QString &url, StreamView view)
{
    StreamOptions options = streamOptionsFor(kind, url, networkOptionSupported);
    applyStreamView(options, view);
    return options;
}

void applyStreamView(StreamOptions &options, StreamView view)
{
    const StreamOptions defaults;
    options.audio = view != StreamView::backgroundTile;
    // Only a tile among several asks for the hardware: a single picture keeps the decoding it
    // has always had.
    options.hardwareDecoding = view == StreamView::focusedTile;
    const bool background = view == StreamView::backgroundTile;
    options.lowestVariant = background;
    options.skipLoopFilter = background;
    options.cacheBytes = background ? kBackgroundTileCacheBytes : defaults.cacheBytes;
    options.backBufferBytes = background ? 0 : defaults.backBufferBytes;
}

bool networkOptionSupported(const QString &name)
{
    const AVClass *http = avio_protocol_get_class("http");
    if (!http)
        return false;
    const QByteArray bytes = name.toLatin1();
    return av_opt_find(&http, bytes.constData(), nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ) != nullptr;
}
