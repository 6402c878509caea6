/*
 * Implements the play command, which plays one stream headless, with null video and audio outputs,
 * under LiveRecovery and prints its state as compact JSON lines. Each line carries elapsed
 * seconds, a state word, the position and the reconnect count, printed every second and whenever
 * the state word changes. The run ends on a failed or ended state, after --seconds, or on SIGINT
 * or SIGTERM, which only set a flag that a timer polls, so the quit happens inside the event loop.
 * The exit code is CliNotFound after a failure and CliOk otherwise.
 */
#include "CliCommand.h"

#include "player/LiveRecovery.h"
#include "player/VideoPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>

#include <clocale>
#include <cmath>
#include <csignal>

namespace {

// Written only from the signal handlers; volatile sig_atomic_t is the type such a handler may
// store to.
volatile std::sig_atomic_t g_interrupted = 0;

// The four words a user reads: a stream still opening is one being connected to.
QString stateWord(LiveRecovery::State state)
{
    // Six states fold into four words, so opening and reconnecting both read as reconnecting, and
    // idle and ended both read as ended.
    switch (state) {
    case LiveRecovery::State::playing:
        return QStringLiteral("playing");
    case LiveRecovery::State::failed:
        return QStringLiteral("failed");
    case LiveRecovery::State::ended:
    case LiveRecovery::State::idle:
        return QStringLiteral("ended");
    case LiveRecovery::State::opening:
    case LiveRecovery::State::reconnecting:
        return QStringLiteral("reconnecting");
    }
    return {};
}

std::optional<StreamKind> kindOf(const QString &word)
{
    if (word == QLatin1String("live"))
        return StreamKind::live;
    if (word == QLatin1String("movie"))
        return StreamKind::movie;
    if (word == QLatin1String("episode"))
        return StreamKind::episode;
    if (word == QLatin1String("catchup"))
        return StreamKind::catchUp;
    return std::nullopt;
}

double rounded(double value)
{
    // Keeps three decimals: 12.34567 becomes 12.346.
    return std::round(value * 1000) / 1000;
}

int runPlay(const QStringList &arguments)
{
    const QString usage = QStringLiteral("usage: play URL [--seconds N] [--kind live|movie|episode|catchup]");
    QString url;
    double seconds = 0;
    StreamKind kind = StreamKind::live;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--seconds") && i + 1 < arguments.size()) {
            bool ok = false;
            seconds = arguments.at(++i).toDouble(&ok);
            // Negative or unparsable values are refused; 0, the default, means no time limit.
            if (!ok || seconds < 0)
                return cliFail(usage);
        } else if (arg == QLatin1String("--kind") && i + 1 < arguments.size()) {
            const auto parsed = kindOf(arguments.at(++i));
            if (!parsed)
                return cliFail(usage);
            kind = *parsed;
        } else if (url.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            url = arg;
        } else {
            return cliFail(usage);
        }
    }
    if (url.isEmpty())
        return cliFail(usage);

    // libmpv reads numbers in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    VideoPlayer::Config config;
    config.videoOutput = QStringLiteral("null");
    config.audioOutput = QStringLiteral("null");
    VideoPlayer player(config);
    if (player.isDisposed())
        return cliFail(QStringLiteral("the player could not start"));
    LiveRecovery recovery(&player);

    QTextStream out(stdout);
    QElapsedTimer clock;
    clock.start();
    auto print = [&] {
        const QJsonObject line{{QStringLiteral("t"), rounded(clock.elapsed() / 1000.0)},
                               {QStringLiteral("state"), stateWord(recovery.state())},
                               {QStringLiteral("position"), rounded(player.state().position)},
                               {QStringLiteral("reconnects"), recovery.totalReopens()}};
        out << QJsonDocument(line).toJson(QJsonDocument::Compact) << Qt::endl;
    };
    QString lastWord;
    int exitCode = CliOk;
    QObject::connect(&recovery, &LiveRecovery::stateChanged, &recovery, [&](LiveRecovery::State state) {
        const QString word = stateWord(state);
        // Consecutive states that map to the same word, such as opening then reconnecting, print
        // only one line.
        if (word != lastWord) {
            lastWord = word;
            print();
        }
        if (state == LiveRecovery::State::failed || state == LiveRecovery::State::ended) {
            // The quit is queued with a zero timer, so it runs from the event loop after this slot
            // returns rather than during LiveRecovery's signal.
            exitCode = state == LiveRecovery::State::failed ? CliNotFound : CliOk;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        }
    });
    QTimer ticker;
    ticker.setInterval(1000);
    QObject::connect(&ticker, &QTimer::timeout, &recovery, [&] { print(); });
    QTimer interruptCheck;
    // Polled every 100 ms, so an interrupt ends the run within about a tenth of a second once the
    // loop runs.
    QObject::connect(&interruptCheck, &QTimer::timeout, &recovery, [] {
        if (g_interrupted)
            QCoreApplication::quit();
    });
    // Fractions are kept to the millisecond: 2.5 seconds becomes a 2500 ms timer.
    if (seconds > 0)
        QTimer::singleShot(static_cast<int>(seconds * 1000), &recovery, [] { QCoreApplication::quit(); });
    // The ticker prints; the time limit and an interrupt end the run.
    std::signal(SIGINT, [](int) { g_interrupted = 1; });
    std::signal(SIGTERM, [](int) { g_interrupted = 1; });
    interruptCheck.start(100);
    ticker.start();
    // Playback starts only once every connection and timer is in place, so even the first state
    // change is printed.
    recovery.play(url, kind);
    QCoreApplication::exec();
    // Leaving is no change of the stream's state: nothing more is printed.
    QObject::disconnect(&recovery, nullptr, nullptr, nullptr);
    // Stopping after the disconnect means the resulting state changes neither print nor alter
    // exitCode.
    recovery.stop();
    player.dispose();
    return exitCode;
}

} // namespace

TAVREL_CLI_COMMAND("play", "play a stream headless and print its state as JSON lines: play URL [--seconds N]", runPlay);
