#pragma once

#include <httplib.h>

#include <QHash>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>

// Misbehaviour on request, per endpoint, so clients can be tested against broken providers.
class FaultInjector final {
public:
    enum class Kind { Delay, ServerError, HtmlPage, TextPlain, Truncate, Drop, Endless };
    struct Fault {
        Kind kind = Kind::Delay;
        int milliseconds = 0;
        int maxMilliseconds = 0; // delay:MIN-MAX waits a random time in between
    };

    // Parses "endpoint=kind[:argument]"; false when the text is not a fault.
    bool add(const QString &rule);
    void clear();
    // Ends every delay under way and every endless answer, so the server can stop at once.
    void release();
    std::optional<Fault> faultFor(const QString &endpoint) const;

    // Sends body as the answer of endpoint, with the fault of that endpoint applied if any.
    void respond(const QString &endpoint, httplib::Response &res, std::string body, const std::string &contentType,
                 int status = 200) const;

private:
    // Waits the fault's delay, or less when released; false when released.
    bool wait(const Fault &fault) const;
    bool released() const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    bool m_released = false;
    QHash<QString, Fault> m_faults;
};
