#pragma once

#include <httplib.h>

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// Misbehaviour on request, per endpoint, so clients can be tested against broken providers.
class FaultInjector final {
public:
    enum class Kind { Delay, ServerError, HtmlPage, TextPlain, Truncate, Drop };
    struct Fault {
        Kind kind = Kind::Delay;
        int milliseconds = 0;
    };

    // Parses "endpoint=kind[:argument]"; false when the text is not a fault.
    bool add(const QString &rule);
    void clear();
    std::optional<Fault> faultFor(const QString &endpoint) const;

    // Sends body as the answer of endpoint, with the fault of that endpoint applied if any.
    void respond(const QString &endpoint, httplib::Response &res, std::string body,
                 const std::string &contentType, int status = 200) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, Fault> m_faults;
};
