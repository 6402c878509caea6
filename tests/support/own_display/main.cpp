// Runs one test program on a fresh X display of its own and exits with the program's status.
// Widget tests running side by side on one shared display take the keyboard focus from each
// other whenever one of them activates its window; on private displays they cannot.
#include "support/XServer.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    XServer server;
    if (!server.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QProcess test;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.display());
    test.setProcessEnvironment(env);
    test.setProcessChannelMode(QProcess::ForwardedChannels);
    test.setInputChannelMode(QProcess::ForwardedInputChannel);
    // When this launcher is killed (a test timeout), the test goes with it.
    test.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    test.start(QString::fromLocal8Bit(argv[1]), args);
    if (!test.waitForStarted(-1)) {
        std::fprintf(stderr, "%s did not start: %s\n", argv[1], qPrintable(test.errorString()));
        return 1;
    }
    test.waitForFinished(-1);
    if (test.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "%s crashed\n", argv[1]);
        return 1;
    }
    return test.exitCode();
}
