#pragma once

#include "models/ChannelStream.h"

#include <QString>
#include <QTimeZone>

// A past (or running) programme to be played from a channel's archive. Times are Unix seconds as
// the guide shows them (the channel's "tvg-shift" already applied).
struct CatchupProgramme final {
    qint64 start = 0;
    qint64 stop = 0;
    QString catchupId; // the guide's "catchup-id" of the programme, for "vod" channels
};

// The address of a programme in the archive, or why there is none.
struct CatchupAddress final {
    QString url;
    QString problem; // empty when url is set
    bool ok() const { return problem.isEmpty(); }
};

// Builds the catch-up address of `programme` on a channel whose live address is `streamUrl`, at
// `now`. The start sent is the programme's minus the channel's "tvg-shift" and
// "catchup-correction"; a programme still on air ends at now. Every occurrence of every
// placeholder is replaced. Formatted times are in `zone` unless the channel's times are UTC (or
// the placeholder says ":utc"); Unix seconds are zone-free. Only programmes that started within
// the channel's catch-up days before now are in the archive.
CatchupAddress catchupAddress(const ChannelCatchup &catchup, const QString &streamUrl,
                              const CatchupProgramme &programme, qint64 now,
                              const QTimeZone &zone = QTimeZone::systemTimeZone());

// Whether a programme starting at `start` is in the archive of a channel keeping `days` days.
bool inCatchupWindow(int days, qint64 start, qint64 now);
