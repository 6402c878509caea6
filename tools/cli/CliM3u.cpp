#include "CliCatalogue.h"
#include "CliCommand.h"

#include "repositories/content/ContentRepository.h"

#include <QCoroTask>
#include <QUrl>

namespace {

int runM3u(const QStringList &arguments)
{
    QStringList args = arguments;
    auto cli = CliCatalogue::open(args, true);
    if (!cli)
        return CliBadArguments;
    if (args.size() != 1)
        return cliFail(QStringLiteral("usage: m3u SOURCE [--data DIR --playlist ID] [--summary]"));
    // A web address goes through the same road as a playlist of the service; anything else is a
    // file the user named on purpose.
    const QString source = args.first();
    const bool web = HttpFetch::isWebUrl(QUrl(source));
    const QString path = source.startsWith(QLatin1String("file:")) ? QUrl(source).toLocalFile() : source;
    ContentRepository &content = (*cli)->content();
    // A file parsed into a temporary store: keeping its text there, or linking its guide, would
    // be work thrown away at exit.
    const std::optional<CatalogueLists> catalogue = QCoro::waitFor(web                   ? content.parseM3U(source)
                                                                 : (*cli)->throwaway() ? content.parseM3UFileOnly(path)
                                                                                       : content.parseM3UFile(path));
    // The repository's empty map: no keys at all.
    (*cli)->print(!catalogue ? QJsonObject{} : (*cli)->summary() ? catalogue->summary() : catalogue->toJson());
    return CliOk;
}

} // namespace

TAVREL_CLI_COMMAND("m3u", "parse an M3U playlist (file or URL): m3u SOURCE [--data DIR --playlist ID] [--summary]",
                   runM3u);
