#include "CliCatalogue.h"
#include "CliCommand.h"

#include "repositories/content/ContentRepository.h"

#include <QCoroTask>

namespace {

int runM3u(const QStringList &arguments)
{
    QStringList args = arguments;
    auto cli = CliCatalogue::open(args, true);
    if (!cli)
        return CliBadArguments;
    if (args.size() != 1)
        return cliFail(QStringLiteral("usage: m3u SOURCE [--data DIR --playlist ID] [--summary]"));
    const std::optional<M3uCatalogue> catalogue = QCoro::waitFor((*cli)->content().parseM3U(args.first()));
    // The repository's empty map: no keys at all.
    (*cli)->print(!catalogue ? QJsonObject{} : (*cli)->summary() ? catalogue->summary() : catalogue->toJson());
    return CliOk;
}

} // namespace

TAVREL_CLI_COMMAND("m3u", "parse an M3U playlist (file or URL): m3u SOURCE [--data DIR --playlist ID] [--summary]",
                   runM3u);
