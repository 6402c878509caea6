/*
 * Implements the box command, which opens one named box in a data directory through BoxStore and
 * then reads a key, stores a key, dumps every key as JSON, or prints the box's log file path.
 * Argument counts are checked per subcommand before the store is opened, so a malformed call never
 * touches the directory. Exit codes are CliOk, CliNotFound for a missing key, or CliBadArguments
 * from cliFail.
 */
#include "CliCommand.h"

#include "store/Box.h"
#include "store/BoxStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {

const char *const BoxUsage =
    "usage: box get DIR BOX KEY | box put DIR BOX KEY VALUE | box dump DIR BOX | box path DIR BOX";

void writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int runBox(const QStringList &args)
{
    if (args.isEmpty())
        return cliFail(QString::fromLatin1(BoxUsage));
    const QString sub = args.first();
    // Total argument count including the subcommand word: get needs DIR BOX KEY, so 4, and put
    // adds VALUE, so 5; -1 marks an unknown word and fails the check below.
    const qsizetype wanted = sub == QLatin1String("get")    ? 4
                             : sub == QLatin1String("put")  ? 5
                             : sub == QLatin1String("dump") ? 3
                             : sub == QLatin1String("path") ? 3
                                                            : -1;
    if (wanted < 0 || args.size() != wanted)
        return cliFail(QString::fromLatin1(BoxUsage));

    // The same open as the player's: lock, recovery of a torn tail, left-over compaction file.
    QString error;
    const std::shared_ptr<Box> box = BoxStore(args[1]).open(args[2], &error);
    if (!box)
        return cliFail(QStringLiteral("cannot open box %1 in %2: %3").arg(args[2], args[1], error));

    int status = CliOk;
    if (sub == QLatin1String("get")) {
        // Checking contains first lets a missing key exit with CliNotFound and print nothing.
        if (box->contains(args[3]))
            writeOut(box->bytes(args[3]) + '\n');
        else
            status = CliNotFound;
    } else if (sub == QLatin1String("put")) {
        if (!box->put(args[3], args[4])) {
            status = cliFail(QStringLiteral("cannot store key %1 (longer than 255 bytes)").arg(args[3]));
        } else {
            // Flushing before reading failedWrites lets a write error show up in this command's
            // exit code.
            box->flush();
            if (box->failedWrites() > 0)
                status = cliFail(QStringLiteral("write failed: %1").arg(box->lastError()));
        }
    } else if (sub == QLatin1String("dump")) {
        QJsonObject all;
        for (const QString &key : box->keys())
            all.insert(key, box->text(key));
        writeOut(QJsonDocument(all).toJson(QJsonDocument::Compact) + '\n');
    } else {
        writeOut(QFile::encodeName(box->logPath()) + '\n');
    }
    std::fflush(stdout);
    box->close();
    return status;
}

} // namespace

TAVREL_CLI_COMMAND("box", "read and write box files: box get|put|dump|path DIR BOX ...", runBox);
