/*
 * Logs in to an Xtream Codes account through ContentRepository and prints the outcome together
 * with its six catalogue lists. runXtream lets CliCatalogue open the content source and its
 * options, then blocks on the loadAccount coroutine, which stops after the login fields when the
 * login fails. With --summary each list is printed as its length instead of its records.
 */
#include "CliCatalogue.h"
#include "CliCommand.h"

#include "core/AppValues.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/xtream/XtreamAccount.h"

#include <QCoroTask>
#include <QJsonArray>

namespace {

// In summary mode a list becomes its size, so 240 records print as 240; otherwise each record's
// own toJson is appended in list order.
template <class List>
QJsonValue listValue(const List &list, bool summary)
{
    if (summary)
        return list.size();
    QJsonArray array;
    for (const auto &record : list)
        array.append(record->toJson());
    return array;
}

QCoro::Task<QJsonObject> loadAccount(ContentRepository &content, QString url, bool summary)
{
    const XtreamAccount::LoginResult login = co_await XtreamAccount::checkIsXtreme(content.network(), url);
    // A failed login reports an offset of 0 rather than whatever AppValues holds, and expireAt is
    // JSON null when the login gave none.
    QJsonObject document{{"isXtream", login.ok},
                         {"serverTimeOffset", login.ok ? AppValues::instance().serverTimeOffset : 0},
                         {"expireAt", login.expireAt ? QJsonValue(*login.expireAt) : QJsonValue()}};
    if (!login.ok)
        co_return document;
    // One after the other, in the order the catalogue load asks for them.
    document.insert("movie_categories", listValue(co_await content.getCategories(ContentsType::movie), summary));
    document.insert("series_categories", listValue(co_await content.getCategories(ContentsType::series), summary));
    document.insert("channel_categories", listValue(co_await content.getCategories(ContentsType::channel), summary));
    document.insert("movies", listValue(co_await content.getContents(ContentsType::movie), summary));
    document.insert("series", listValue(co_await content.getContents(ContentsType::series), summary));
    document.insert("channels", listValue(co_await content.getChannels(), summary));
    co_return document;
}

int runXtream(const QStringList &arguments)
{
    // CliCatalogue::open works on this copy; after it, exactly one argument, the account URL, must
    // be left.
    QStringList args = arguments;
    auto cli = CliCatalogue::open(args, true);
    if (!cli)
        return CliBadArguments;
    if (args.size() != 1)
        return cliFail(QStringLiteral("usage: xtream ACCOUNT_URL [--data DIR --playlist ID] [--summary]"));
    (*cli)->print(QCoro::waitFor(loadAccount((*cli)->content(), args.first(), (*cli)->summary())));
    return CliOk;
}

} // namespace

TAVREL_CLI_COMMAND("xtream", "log in to an Xtream Codes account and load its six lists: xtream ACCOUNT_URL "
                             "[--data DIR --playlist ID] [--summary]",
                   runXtream);
