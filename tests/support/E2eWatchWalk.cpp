/*
 * Drives an end-to-end walk over one E2eSession: start brings the session up, waits for an active
 * window and has the demo serve each clip first. After that, press, waitScreen and waitReport move
 * through the screens by keys and poll the session's reports, while the static readers split the
 * reports' lists.
 */
#include "support/E2eWatchWalk.h"

#include <QtTest>

bool E2eWatchWalk::start(const E2eSession::Options &options, const QStringList &clips, QString *error)
{
    if (!m_session.start(options, error))
        return false;
    if (!waitReport(
            QStringLiteral("window"), [](const Report &w) { return w.value("active") == "1"; }, 20000)) {
        *error = QStringLiteral("the window never became active\n") + m_session.output();
        return false;
    }
    for (const QString &clip : clips) {
        if (!m_session.fetchFromDemo(clip, 240000)) {
            *error = QStringLiteral("the demo did not serve ") + clip;
            return false;
        }
    }
    return true;
}

void E2eWatchWalk::press(const QString &key, int settleMs)
{
    m_session.pressKey(key);
    QTest::qWait(settleMs);
}

bool E2eWatchWalk::waitScreen(const QString &name, int timeoutMs)
{
    // The "screen" line, or else the stack asked: a report sent meanwhile clears the output the
    // line was in, and a dialog may already stand on the screen.
    const QString line = QStringLiteral("screen ") + name;
    // A 1 ms wait only checks whether the line is already in the output, without blocking.
    if (m_session.waitFor(line, 1))
        return true;
    // The trailing newline keeps a name from matching a longer one, such as contentsScreen inside
    // contentsScreenX.
    const QString top = QStringLiteral("top ") + name + QLatin1Char('\n');
    return QTest::qWaitFor(
        [&] {
            const QString out = m_session.send(QStringLiteral("top"));
            return out.contains(top) || out.contains(line + QLatin1Char('\n'));
        },
        timeoutMs);
}

bool E2eWatchWalk::waitReport(const QString &command, const std::function<bool(const Report &)> &test, int timeoutMs)
{
    return m_session.waitReport(command, test, timeoutMs);
}

bool E2eWatchWalk::shot(const QString &name, int settleMs)
{
    if (settleMs > 0)
        QTest::qWait(settleMs);
    return !m_session.shot(name).isEmpty();
}

bool E2eWatchWalk::openFirstPoster(const QStringList &keysToTile)
{
    for (const QString &key : keysToTile)
        press(key);
    press(QStringLiteral("Return"));
    if (!waitScreen(QStringLiteral("contentsScreen")))
        return false;
    QTest::qWait(1500); // the grid's first layout and its focus
    // The category column: "Resume to Watch", then "all"; Right to the first poster.
    press(QStringLiteral("Down"));
    press(QStringLiteral("Down"));
    press(QStringLiteral("Right"));
    return true;
}

QHash<QString, double> E2eWatchWalk::progressOf(const QString &list)
{
    QHash<QString, double> out;
    for (const QString &pair : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.insert(pair.section(QLatin1Char(':'), 0, -2), pair.section(QLatin1Char(':'), -1).toDouble());
    return out;
}

QString E2eWatchWalk::firstTitle(const QString &list)
{
    return list.section(QLatin1Char(','), 0, 0).section(QLatin1Char(':'), 0, -2);
}
