/*
 * Runs the demo server from the command line. It prints usage on --help, parses the options,
 * starts the server and prints its URLs, then sleeps until SIGINT or SIGTERM and stops the server.
 * The exit status is 0 after help or a clean stop, 2 for bad arguments and 1 when the server
 * cannot start. The Qt event loop is never entered: the main thread only waits in pause() while
 * the server answers requests.
 */
#include "DemoServer.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Set only by onSignal. sig_atomic_t and volatile make the write from the handler visible to the
// loop in main.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DemoOptions options;
    QString error;
    const QStringList args = QCoreApplication::arguments();
    // Help is checked before parsing, so it works even next to otherwise invalid options.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(DemoOptions::usage().toUtf8().constData(), stdout);
        return 0;
    }
    if (!options.parse(args, &error)) {
        std::fprintf(stderr, "tavrel-demo: %s\n%s", error.toUtf8().constData(),
                     DemoOptions::usage().toUtf8().constData());
        return 2;
    }
    // A client that goes away mid-stream must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    DemoServer server(options);
    if (!server.start(&error)) {
        std::fprintf(stderr, "tavrel-demo: %s\n", error.toUtf8().constData());
        return 1;
    }
    std::printf("tavrel-demo listening on %s (playlist service at %s%s)\n", server.baseUrl().toUtf8().constData(),
                server.baseUrl().toUtf8().constData(), options.apiBase.toUtf8().constData());
    std::printf(
        "faulty live channels: %s%s (drops every 5 s), %s%s (stalls after 8 s), %s%s (503 for 10 s every 20 s)\n",
        server.baseUrl().toUtf8().constData(), FaultStreams::dropPath(5).toUtf8().constData(),
        server.baseUrl().toUtf8().constData(), FaultStreams::stallPath(8).toUtf8().constData(),
        server.baseUrl().toUtf8().constData(), FaultStreams::outagePath(20, 10).toUtf8().constData());
    std::fflush(stdout);
    // Every request to them is logged with its time.
    server.faultStreams()->setLogSink([](const FaultStreams::Request &r) {
        std::printf("fault %.3f %d %s\n", r.seconds, r.status, r.path.c_str());
        std::fflush(stdout);
    });
    // pause() returns after any handled signal, and the loop re-checks the flag, so only SIGINT or
    // SIGTERM end it.
    while (!g_stop)
        pause();
    server.stop();
    return 0;
}
