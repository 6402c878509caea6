#pragma once

#include "repositories/epg/Guide.h"
#include "repositories/epg/GuidePlaylist.h"

#include <QHash>

#include <atomic>
#include <memory>

// One source as the build reads it: a file holding the guide as downloaded (compressed or not).
struct GuideSourceFile final {
    QString url;
    QString path;  // empty when it could not be obtained
    QString error; // why not
};

struct GuideBuildInput final {
    GuidePlaylist playlist;
    QHash<QString, QByteArray> manual; // playlist channel id -> guide channel id
    std::vector<GuideSourceFile> sources;
    QString outputPath; // the new guide's own file
    qint64 now = 0;
    int daysAhead = 7;
};

// Reads every source in turn (decoding on one thread, parsing on this one), keeps the
// programmes of matched channels from now minus the channel's catch-up days to now plus
// `daysAhead`, and gives each playlist channel the programmes of the first source that has any
// for it. Runs on a worker thread. nullptr when cancelled or when the guide's file cannot be
// written; a source that cannot be read is told in its summary.
std::shared_ptr<Guide> buildGuide(const GuideBuildInput &input, const std::atomic<bool> &cancel);
