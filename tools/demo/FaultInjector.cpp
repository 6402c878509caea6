#include "FaultInjector.h"

#include <algorithm>

#include <QRandomGenerator>
#include <chrono>
#include <memory>

bool FaultInjector::add(const QString &rule)
{
    const qsizetype eq = rule.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString endpoint = rule.left(eq).trimmed();
    const QString rest = rule.mid(eq + 1).trimmed();
    const QString kind = rest.section(QLatin1Char(':'), 0, 0);
    const QString arg = rest.section(QLatin1Char(':'), 1);
    Fault fault;
    if (kind == QLatin1String("delay")) {
        bool ok = false;
        bool maxOk = true;
        fault.milliseconds = arg.section(QLatin1Char('-'), 0, 0).toInt(&ok);
        fault.maxMilliseconds =
            arg.contains(QLatin1Char('-')) ? arg.section(QLatin1Char('-'), 1).toInt(&maxOk) : fault.milliseconds;
        if (!ok || !maxOk || fault.milliseconds < 0 || fault.maxMilliseconds < fault.milliseconds ||
            fault.maxMilliseconds > 600000)
            return false;
        fault.kind = Kind::Delay;
    } else if (kind == QLatin1String("error") || kind == QLatin1String("500")) {
        fault.kind = Kind::ServerError;
    } else if (kind == QLatin1String("html")) {
        fault.kind = Kind::HtmlPage;
    } else if (kind == QLatin1String("text")) {
        fault.kind = Kind::TextPlain;
    } else if (kind == QLatin1String("truncate")) {
        fault.kind = Kind::Truncate;
    } else if (kind == QLatin1String("drop")) {
        fault.kind = Kind::Drop;
    } else if (kind == QLatin1String("endless")) {
        fault.kind = Kind::Endless;
    } else {
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_faults.insert(endpoint, fault);
    return true;
}

void FaultInjector::clear()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void FaultInjector::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_wake.notify_all();
}

bool FaultInjector::released() const
{
    std::lock_guard lock(m_mutex);
    return m_released;
}

bool FaultInjector::wait(const Fault &fault) const
{
    int milliseconds = fault.milliseconds;
    if (fault.maxMilliseconds > fault.milliseconds)
        milliseconds += int(QRandomGenerator::global()->bounded(fault.maxMilliseconds - fault.milliseconds + 1));
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_released; });
}

std::optional<FaultInjector::Fault> FaultInjector::faultFor(const QString &endpoint) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_faults.constFind(endpoint);
    if (it == m_faults.constEnd())
        return std::nullopt;
    return *it;
}

namespace {

// The HTTP library compresses a text or JSON body whenever the client accepts it, with brotli at
// its highest quality when asked for "br": tens of seconds for a catalogue answer of tens of MB.
// Large bodies go out as they are, from a provider of known length (never compressed).
void setBody(httplib::Response &res, std::string body, const std::string &contentType)
{
    constexpr size_t kCompressLimit = 256 * 1024;
    if (body.size() <= kCompressLimit) {
        res.set_content(body, contentType);
        return;
    }
    const auto shared = std::make_shared<std::string>(std::move(body));
    res.set_content_provider(shared->size(), contentType,
                             [shared](size_t offset, size_t length, httplib::DataSink &sink) {
                                 return sink.write(shared->data() + offset, std::min(length, shared->size() - offset));
                             });
}

} // namespace

void FaultInjector::respond(const QString &endpoint, httplib::Response &res, std::string body,
                            const std::string &contentType, int status) const
{
    const std::optional<Fault> fault = faultFor(endpoint);
    if (!fault) {
        res.status = status;
        setBody(res, std::move(body), contentType);
        return;
    }
    switch (fault->kind) {
    case Kind::Delay:
        if (!wait(*fault)) {
            res.status = 503; // the demo is stopping
            return;
        }
        res.status = status;
        setBody(res, std::move(body), contentType);
        return;
    case Kind::ServerError:
        res.status = 500;
        res.set_content("Internal Server Error", "text/plain");
        return;
    case Kind::HtmlPage:
        // What a provider's front proxy shows when the panel behind it is down.
        res.status = 200;
        res.set_content("<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body>"
                        "<center><h1>502 Bad Gateway</h1></center><hr><center>nginx</center></body></html>",
                        "text/html");
        return;
    case Kind::TextPlain:
        res.status = status;
        res.set_content(body, "text/plain; charset=UTF-8");
        return;
    case Kind::Truncate: {
        // Announces the whole length, sends half of it, then closes the connection.
        const auto shared = std::make_shared<std::string>(std::move(body));
        const size_t half = shared->size() / 2;
        res.status = status;
        res.set_content_provider(shared->size(), contentType,
                                 [shared, half](size_t offset, size_t, httplib::DataSink &sink) {
                                     if (offset < half)
                                         sink.write(shared->data() + offset, half - offset);
                                     return false;
                                 });
        return;
    }
    case Kind::Endless: {
        // The answer over and over, never ending, as a live stream given as a playlist or a
        // broken proxy would send it. Not compressed: the client is meant to meet every byte.
        // Written in pieces of at least 64 KiB, so the flood is as fast as the client can read.
        auto shared = std::make_shared<std::string>(body.empty() ? std::string(" ") : std::move(body));
        for (const std::string once = *shared; shared->size() < 64 * 1024;)
            *shared += once;
        res.status = status;
        res.set_chunked_content_provider("application/octet-stream", [this, shared](size_t, httplib::DataSink &sink) {
            return !released() && sink.is_writable() && sink.write(shared->data(), shared->size());
        });
        (void)contentType;
        return;
    }
    case Kind::Drop:
        // The connection ends before a single byte of the body.
        res.status = status;
        res.set_content_provider(body.size() + 1, contentType,
                                 [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    }
}
