#pragma once

#include "support/E2eSession.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// What the walks that watch movies and episodes share: a session whose clips the demo has made
// before the walk starts, key presses at a person's pace, and readers of the reports' lists of
// TITLE:PROGRESS pairs ("grid" items, "season" episodes).
class E2eWatchWalk final {
public:
    using Report = QHash<QString, QString>;

    // Starts the session, waits until its window is active and fetches the clips (demo paths)
    // the walk plays: the demo encodes a clip on its first request, which on a busy machine can
    // outlast the player's network timeout.
    bool start(const E2eSession::Options &options, const QStringList &clips, QString *error);

    E2eSession &session() { return m_session; }

    // A key press, then a pause: selections move the focus 50 ms later.
    void press(const QString &key, int settleMs = 250);
    // Waits until the screen (or dialog) of that object name came on top of the stack.
    bool waitScreen(const QString &name, int timeoutMs = 15000);
    bool waitReport(const QString &command, const std::function<bool(const Report &)> &test, int timeoutMs = 30000);
    // Saves a picture after a pause; false when none was written.
    bool shot(const QString &name, int settleMs = 0);

    // From the home screen (nothing selected yet, or Movies or Series selected) into the tile's
    // contents and onto the first poster of "all"; false when the screen did not open.
    bool openFirstPoster(const QStringList &keysToTile);

    static QHash<QString, double> progressOf(const QString &list);
    static QString firstTitle(const QString &list);

private:
    E2eSession m_session;
};
