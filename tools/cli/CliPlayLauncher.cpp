#include "CliCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

#ifndef Q_OS_WIN
#include <signal.h>
#include <sys/types.h>
#endif

namespace {

#ifndef Q_OS_WIN
volatile pid_t g_child = 0;

// A stop asked of this program is passed on to the play program, which prints its last line.
void passOn(int signal)
{
    if (g_child > 0)
        kill(g_child, signal);
}
#endif

// Runs the play program that lies beside this one with the same arguments; its lines reach the
// terminal as it writes them, and its exit code is this command's.
int runPlayProgram(const QStringList &arguments)
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("tavrel-cli-play.exe");
#else
    const QString name = QStringLiteral("tavrel-cli-play");
#endif
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (!QFileInfo(program).isExecutable())
        return cliFail(QStringLiteral("the play program is missing: %1").arg(program));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, QStringList{QStringLiteral("play")} + arguments);
    if (!process.waitForStarted())
        return cliFail(QStringLiteral("the play program did not start"));
#ifndef Q_OS_WIN
    g_child = static_cast<pid_t>(process.processId());
    std::signal(SIGINT, passOn);
    std::signal(SIGTERM, passOn);
#endif
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
}

} // namespace

TAVREL_CLI_COMMAND("play", "play a stream headless and print its state as JSON lines: play URL [--seconds N]",
                   runPlayProgram);
