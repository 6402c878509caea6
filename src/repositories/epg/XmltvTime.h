#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

// An XMLTV time, "YYYYMMDDhhmmss +HHMM", to Unix seconds. Seconds, minutes and hours may be
// left off from the right ("YYYYMMDDhhmm"); no offset means UTC. Worked out with calendar
// arithmetic, so the result never depends on the machine's time zone. nullopt when unreadable.
std::optional<qint64> parseXmltvTime(std::string_view text);

// Unix seconds as "YYYY-MM-DDThh:mm:ssZ".
QByteArray utcIsoTime(qint64 seconds);
