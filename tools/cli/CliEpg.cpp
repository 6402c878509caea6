/*
 * Implements the epg command: it logs in to the Xtream account at the given URL, fetches the
 * programme table of one live stream and prints it as one JSON line, or an empty object when the
 * login fails.
 */
#include "CliCatalogue.h"
#include "CliCommand.h"

#include "repositories/content/ContentRepository.h"
#include "repositories/xtream/XtreamAccount.h"

#include <QCoroTask>

namespace {

QCoro::Task<QJsonObject> loadGuide(ContentRepository &content, QString url, QString streamId)
{
    const XtreamAccount::LoginResult login = co_await XtreamAccount::checkIsXtreme(content.network(), url);
    if (!login.ok)
        co_return QJsonObject{};
    const ProgramTable table = co_await content.getPrograms(streamId);
    co_return table.toJson();
}

int runEpg(const QStringList &arguments)
{
    QStringList args = arguments;
    auto cli = CliCatalogue::open(args, false);
    if (!cli)
        return CliBadArguments;
    if (args.size() != 2)
        return cliFail(QStringLiteral("usage: epg ACCOUNT_URL STREAM_ID"));
    (*cli)->print(QCoro::waitFor(loadGuide((*cli)->content(), args[0], args[1])));
    return CliOk;
}

} // namespace

TAVREL_CLI_COMMAND("epg", "programme guide of a live channel: epg ACCOUNT_URL STREAM_ID", runEpg);
