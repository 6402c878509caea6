#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>

// HTTP header fields for a stream, in the order given; names compare without case.
struct StreamHeaders final {
    QList<QPair<QByteArray, QByteArray>> fields;

    bool isEmpty() const { return fields.isEmpty(); }
    // The value of the first field of that name; empty when there is none.
    QByteArray value(QByteArrayView name) const;
    bool has(QByteArrayView name) const;
    // Sets the field, replacing every field of that name.
    void set(const QByteArray &name, const QByteArray &value);
    // Adds the fields of `lower` whose names are not here yet: these fields win.
    void fillFrom(const StreamHeaders &lower);
    bool operator==(const StreamHeaders &other) const = default;
};

// How a channel's past programmes are reached, as its playlist announces it.
struct ChannelCatchup final {
    QString mode;              // lower case as written: "default", "append", "shift", "flussonic", "xc", "vod"...
    QString source;            // the address template
    int days = 0;              // how far back the archive reaches; 0: no archive
    int correctionMinutes = 0; // "catchup-correction"
    int shiftMinutes = 0;      // "tvg-shift"
    bool utcTimes = false;     // formatted times in UTC rather than local time (a playlist setting)

    bool operator==(const ChannelCatchup &other) const = default;
};

// What a channel of a playlist needs beyond its address to be played: request headers and the
// catch-up rules. Shared by every channel that has the same (most often all of a playlist).
struct ChannelStream final {
    ChannelCatchup catchup;
    StreamHeaders headers;

    bool operator==(const ChannelStream &other) const = default;
};

// Gives channels their numbers in playlist order: a channel keeps the number it asks for unless an
// earlier channel has it; one without (or with a taken number) follows the highest number so far.
class ChannelNumbering final {
public:
    int take(int wanted);

private:
    QSet<int> m_used;
    int m_highest = 0;
};
