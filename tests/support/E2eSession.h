#pragma once

#include "support/XServer.h"

#include <QHash>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// One end-to-end run as a person would have it: a private X display with a window manager,
// tavrel-demo on a loopback port, and the program (tavrel-e2e, the real start-up with a stdin
// driver) with a fresh home folder, reading the environment file that points it at the demo.
// Keys are pressed on the display (they reach the focused window), and the driver answers
// questions about the screens.
class E2eSession final {
public:
    struct Options {
        int port = 0;
        QString envFile;  // API_URL=http://127.0.0.1:PORT/api/ ...
        QString shotsDir; // where shot() saves pictures
        bool windowManager = true;
        QStringList demoArguments; // beyond --port, --data, --media, --no-prepare
    };

    E2eSession() = default;
    ~E2eSession();
    E2eSession(const E2eSession &) = delete;
    E2eSession &operator=(const E2eSession &) = delete;

    // Starts everything and waits for the home screen; false with a reason otherwise.
    bool start(const Options &options, QString *error);

    XServer &display() { return m_x; }
    QString output() const { return m_output; }

    // Waits until the program printed the line.
    bool waitFor(const QString &line, int timeoutMs);
    // Sends a driver command and waits for its "done"; the output it printed.
    QString send(const QString &command);
    // A driver report ("live", "window", ...) as key=value pairs.
    QHash<QString, QString> report(const QString &command);
    bool waitReport(const QString &command, const std::function<bool(const QHash<QString, QString> &)> &test,
                    int timeoutMs);
    // Fetches a path from the demo (the clips it encodes on first request, say) and drops the
    // body; true on an answer of 200 within the time.
    bool fetchFromDemo(const QString &path, int timeoutMs);
    // The program's home folder (its stored data lives below it).
    QString homePath() const { return m_home.path(); }
    // Waits until the program has ended by itself (its window closed, Exit).
    bool waitForProgramEnd(int timeoutMs);
    // Replaces the demo's injected faults with these "endpoint=kind" lines (none: no faults).
    bool setDemoFaults(const QStringList &faults);
    // A real key press on the display (xdotool key names: Return, Escape, Down, ...).
    void pressKey(const QString &name);
    // Real typing on the display, character by character.
    void typeText(const QString &text);
    // Saves a picture of the window under the options' folder; its path, empty on failure.
    QString shot(const QString &name);

private:
    XServer m_x;
    QTemporaryDir m_demoData;
    QTemporaryDir m_home;
    QProcess m_demo;
    QProcess m_program;
    QString m_output;
    Options m_options;
};

#ifdef TAVREL_E2E_TEST_PORT
// The options tavrel_add_e2e_test gave the test being built: its port, environment file and
// pictures folder.
inline E2eSession::Options e2eTestOptions()
{
    E2eSession::Options options;
    options.port = TAVREL_E2E_TEST_PORT;
    options.envFile = QStringLiteral(TAVREL_E2E_TEST_ENV);
    options.shotsDir = QStringLiteral(TAVREL_E2E_SHOTS);
    return options;
}
#endif
