#include "FaultInjector.h"

#include <algorithm>

#include <chrono>
#include <memory>
#include <thread>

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
        fault.milliseconds = arg.toInt(&ok);
        if (!ok || fault.milliseconds < 0 || fault.milliseconds > 600000)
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
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->milliseconds));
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
    case Kind::Drop:
        // The connection ends before a single byte of the body.
        res.status = status;
        res.set_content_provider(body.size() + 1, contentType,
                                 [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    }
}
