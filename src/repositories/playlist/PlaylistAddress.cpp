/*
 * Text helpers for playlist addresses. check trims and classifies a typed address. xtreamUrl
 * builds the Xtream Codes export address from its parts, and xtreamParts takes such an address
 * apart again. masked replaces passwords with a fixed run of dots before an address is shown.
 */
#include "repositories/playlist/PlaylistAddress.h"

#include <QUrl>
#include <QUrlQuery>

namespace PlaylistAddress {

namespace {

const QString kDots = QStringLiteral("••••••");

QString encoded(const QString &value)
{
    // Every character other than letters, digits and "-._~" is percent-encoded, so an "&" in a
    // password becomes "%26".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

Checked check(const QString &typed)
{
    Checked result;
    result.url = typed.trimmed();
    if (result.url.isEmpty()) {
        result.problem = Problem::Empty;
        return result;
    }
    const QUrl url(result.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The scheme is judged first, so an address of another scheme reports NotHttp even when it is
    // also malformed. A valid http address with an empty host reports NoHost.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        result.problem = Problem::NotHttp;
    else if (!url.isValid())
        result.problem = Problem::Malformed;
    else if (url.host().isEmpty())
        result.problem = Problem::NoHost;
    return result;
}

QString xtreamUrl(const QString &server, const QString &user, const QString &password)
{
    QString base = server.trimmed();
    // All trailing slashes go, so "S//" and "S" both give "S/get.php?username=...".
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/get.php?username=") + encoded(user) + QStringLiteral("&password=") +
           encoded(password);
}

std::optional<XtreamParts> xtreamParts(const QString &url)
{
    const qsizetype query = url.indexOf(u'?');
    if (query < 0)
        return std::nullopt;
    const QString path = url.left(query);
    if (!path.endsWith(QLatin1String("/get.php")))
        return std::nullopt;
    XtreamParts parts;
    // Drops the 8 characters of "/get.php", leaving the server part.
    parts.server = path.chopped(8);
    bool hasUser = false;
    bool hasPassword = false;
    // The query is taken apart by hand: a stray "#" in an older, unencoded password then stays
    // part of the value instead of starting a fragment.
    const QUrlQuery items(url.mid(query + 1));
    for (const auto &[name, value] : items.queryItems(QUrl::FullyDecoded)) {
        const QString key = name.toLower();
        // Keys match in any letter case, and only the first username and the first password count.
        // A missing key or an empty server gives nullopt.
        if (key == QLatin1String("username") && !hasUser) {
            parts.user = value;
            hasUser = true;
        } else if (key == QLatin1String("password") && !hasPassword) {
            parts.password = value;
            hasPassword = true;
        }
    }
    if (!hasUser || !hasPassword || parts.server.isEmpty())
        return std::nullopt;
    return parts;
}

QString masked(const QString &url)
{
    QString out = url;
    const qsizetype query = out.indexOf(u'?');
    if (query >= 0) {
        // Each "password=" value up to the next "&" (or the end) becomes dots.
        qsizetype at = query + 1;
        while (at < out.size()) {
            qsizetype end = out.indexOf(u'&', at);
            if (end < 0)
                end = out.size();
            const qsizetype equals = out.indexOf(u'=', at);
            if (equals > at && equals < end &&
                QStringView(out).mid(at, equals - at).compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 &&
                end > equals + 1) {
                // The replacement changes the text's length, so end moves to just after the dots
                // before the next item is searched; an empty value stays as it is. Worked:
                // "?u=a&password=pw" becomes "?u=a&password=••••••".
                out.replace(equals + 1, end - equals - 1, kDots);
                end = equals + 1 + kDots.size();
            }
            at = end + 1;
        }
    }
    const qsizetype playlist = out.indexOf(QLatin1String("/playlist/"));
    if (playlist >= 0) {
        // 10 is the length of "/playlist/", and only its first occurrence is masked. The password
        // segment ends at the next "/", at a "?" before that, or at the end; an empty segment is
        // left as it is.
        const qsizetype user = playlist + 10;
        const qsizetype password = out.indexOf(u'/', user);
        if (password > user) {
            qsizetype end = out.indexOf(u'/', password + 1);
            const qsizetype queryAt = out.indexOf(u'?', password + 1);
            if (end < 0 || (queryAt >= 0 && queryAt < end))
                end = queryAt >= 0 ? queryAt : out.size();
            if (end > password + 1)
                out.replace(password + 1, end - password - 1, kDots);
        }
    }
    return out;
}

} // namespace PlaylistAddress
