/*
 * Entry point of the command-line tool: it looks the first argument up in the command registry and
 * hands the remaining arguments to that command's run function.
 */
#include "CliCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

std::map<QString, CliCommand> &cliCommands()
{
    // A function-local static is built on first call, so callers during static initialization find
    // it already constructed.
    static std::map<QString, CliCommand> commands;
    return commands;
}

int cliFail(const QString &message)
{
    QTextStream(stderr) << "tavrel-cli: " << message << Qt::endl;
    // Every failure reported this way exits with CliBadArguments.
    return CliBadArguments;
}

static void printHelp()
{
    QTextStream out(stdout);
    out << "usage: tavrel-cli COMMAND [ARGS...]\n\ncommands:\n";
    // std::map iterates by key, so the help list is alphabetical, with names padded to ten
    // columns.
    for (const auto &[name, command] : cliCommands())
        out << "  " << name.leftJustified(10) << " " << command.summary << "\n";
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrel"));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printHelp();
        // A bare invocation is an error, while asking for help succeeds.
        return args.isEmpty() ? CliBadArguments : CliOk;
    }
    const QString name = args.takeFirst();
    const auto it = cliCommands().find(name);
    if (it == cliCommands().end())
        return cliFail(QStringLiteral("unknown command '%1' (see --help)").arg(name));
    return it->second.run(args);
}
