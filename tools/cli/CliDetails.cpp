/*
 * Implements three catalogue lookups that each open the shared store through CliCatalogue, run one
 * asynchronous ContentRepository call to completion with QCoro::waitFor and print the result as
 * one JSON line. details logs in to the Xtream account given by URL and then fetches movie or
 * series details; cast and cast-movies query by TMDB id and wrap the returned records in a cast
 * array.
 */
#include "CliCatalogue.h"
#include "CliCommand.h"

#include "repositories/content/ContentRepository.h"
#include "repositories/xtream/XtreamAccount.h"

#include <QCoroTask>
#include <QJsonArray>

namespace {

QCoro::Task<QJsonObject> loadDetails(ContentRepository &content, QString url, ContentsType kind, QString id)
{
    // A failed login yields an empty object, which runDetails prints while still exiting with
    // CliOk.
    const XtreamAccount::LoginResult login = co_await XtreamAccount::checkIsXtreme(content.network(), url);
    if (!login.ok)
        co_return QJsonObject{};
    co_return co_await content.getDetails(kind, id);
}

// Works for any list of pointer-like records having toJson; an empty list gives an object whose
// cast array is empty.
template <class List>
QJsonObject castDocument(const List &list)
{
    QJsonArray array;
    for (const auto &record : list)
        array.append(record->toJson());
    return QJsonObject{{"cast", array}};
}

int runDetails(const QStringList &arguments)
{
    QStringList args = arguments;
    auto cli = CliCatalogue::open(args, false);
    if (!cli)
        return CliBadArguments;
    // After the store options are removed, args[0] is the account URL, args[1] the kind word and
    // args[2] the id.
    if (args.size() != 3 || (args[1] != QLatin1String("movie") && args[1] != QLatin1String("series")))
        return cliFail(QStringLiteral("usage: details ACCOUNT_URL movie|series ID"));
    const ContentsType kind = args[1] == QLatin1String("movie") ? ContentsType::movie : ContentsType::series;
    (*cli)->print(QCoro::waitFor(loadDetails((*cli)->content(), args[0], kind, args[2])));
    return CliOk;
}

int runCast(const QStringList &arguments)
{
    QStringList args = arguments;
    auto cli = CliCatalogue::open(args, false);
    if (!cli)
        return CliBadArguments;
    if (args.size() != 1)
        return cliFail(QStringLiteral("usage: cast TMDB_ID"));
    (*cli)->print(castDocument(QCoro::waitFor((*cli)->content().getCasts(args[0]))));
    return CliOk;
}

int runCastMovies(const QStringList &arguments)
{
    QStringList args = arguments;
    auto cli = CliCatalogue::open(args, false);
    if (!cli)
        return CliBadArguments;
    if (args.size() != 1)
        return cliFail(QStringLiteral("usage: cast-movies PERSON_ID"));
    (*cli)->print(castDocument(QCoro::waitFor((*cli)->content().getMoviesOfCast(args[0]))));
    return CliOk;
}

} // namespace

TAVREL_CLI_COMMAND("details", "movie or series details of an Xtream account: details ACCOUNT_URL movie|series ID",
                   runDetails);
TAVREL_CLI_COMMAND("cast", "TMDB cast of a movie: cast TMDB_ID", runCast);
TAVREL_CLI_COMMAND("cast-movies", "TMDB movies of a person: cast-movies PERSON_ID", runCastMovies);
