/*
 * Uses the configured image host, or TMDB's host when none is set, and adds a missing trailing
 * slash before the size folder.
 */
#include "models/TmdbImage.h"

#include "core/AppValues.h"

QString tmdbImageBase()
{
    QString host = AppValues::instance().tmdbImageUrl;
    if (host.isEmpty())
        host = QStringLiteral("https://image.tmdb.org/t/p/");
    if (!host.endsWith(u'/'))
        host += u'/';
    return host + QStringLiteral("w220_and_h330_face");
}
