#pragma once

#include <QStringList>

#include <functional>
#include <map>

// A subcommand of tavrel-cli. Each one lives in its own file and registers itself with
// TAVREL_CLI_COMMAND, so adding a command touches no shared file.
struct CliCommand {
    QString summary; // one line for --help
    // Runs with the arguments after the command word; returns the exit code.
    std::function<int(const QStringList &args)> run;
};

std::map<QString, CliCommand> &cliCommands();

struct CliCommandRegistration {
    CliCommandRegistration(const QString &name, CliCommand command) { cliCommands()[name] = std::move(command); }
};

#define TAVREL_CLI_CONCAT2(a, b) a##b
#define TAVREL_CLI_CONCAT(a, b) TAVREL_CLI_CONCAT2(a, b)
#define TAVREL_CLI_COMMAND(name, summary, fn)                                                                          \
    static const CliCommandRegistration TAVREL_CLI_CONCAT(cliRegistration, __COUNTER__)(QStringLiteral(name),          \
                                                                                        CliCommand{summary, fn})

// Exit codes shared by every command.
enum CliExit { CliOk = 0, CliNotFound = 1, CliBadArguments = 2 };

// Writes a one-line message to stderr and returns CliBadArguments.
int cliFail(const QString &message);
