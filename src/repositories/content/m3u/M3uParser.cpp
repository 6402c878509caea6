#include "repositories/content/m3u/M3uParser.h"

#include "models/JsonRecord.h"

#include <QHash>

#include <string_view>

namespace {

using Bytes = std::string_view;

constexpr Bytes EntryMarker = "#EXTINF:-";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Position of the next "#EXTINF:-<digit>" at or after `from`, or npos.
size_t nextEntry(Bytes text, size_t from)
{
    for (;;) {
        const size_t at = text.find(EntryMarker, from);
        if (at == Bytes::npos || at + EntryMarker.size() >= text.size())
            return Bytes::npos;
        if (isDigit(text[at + EntryMarker.size()]))
            return at;
        from = at + 1;
    }
}

// The line starting at `from` without its "\n" and one trailing "\r"; `next` is set past it.
Bytes lineAt(Bytes piece, size_t from, size_t &next)
{
    size_t end = piece.find('\n', from);
    if (end == Bytes::npos) {
        end = piece.size();
        next = Bytes::npos;
    } else {
        next = end + 1;
    }
    Bytes line = piece.substr(from, end - from);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// First capture of `name="([^"]*)"` in the line; empty when the attribute is not there.
Bytes attribute(Bytes line, Bytes prefix)
{
    const size_t at = line.find(prefix);
    if (at == Bytes::npos)
        return {};
    const size_t start = at + prefix.size();
    const size_t end = line.find('"', start);
    if (end == Bytes::npos)
        return {};
    return line.substr(start, end - start);
}

// Offset of the first "S" followed by two ASCII digits, or npos.
size_t seasonMarker(Bytes name)
{
    for (size_t i = 0; i + 2 < name.size(); ++i) {
        if (name[i] == 'S' && isDigit(name[i + 1]) && isDigit(name[i + 2]))
            return i;
    }
    return Bytes::npos;
}

bool contains(Bytes haystack, Bytes needle)
{
    return haystack.find(needle) != Bytes::npos;
}

QString utf8(Bytes bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString titleOf(Bytes name)
{
    return name.empty() ? QStringLiteral("Unknown") : utf8(name);
}

enum class Kind { movie, episod, channel };

Kind kindOfUrl(Bytes url)
{
    // "/movies" and "==movie==" are covered by "/movie" and "=movie".
    if (contains(url, "/movie") || contains(url, "vod") || contains(url, "=movie"))
        return Kind::movie;
    if (contains(url, "/series/"))
        return Kind::episod;
    return Kind::channel;
}

// The category of channels and episodes: the group up to its first ",", without double quotes.
Bytes shortGroup(Bytes group, std::string &scratch)
{
    const size_t comma = group.find(',');
    if (comma != Bytes::npos)
        group = group.substr(0, comma);
    if (group.find('"') == Bytes::npos)
        return group;
    scratch.clear();
    for (const char c : group) {
        if (c != '"')
            scratch += c;
    }
    return scratch;
}

class CategoryCollector final {
public:
    explicit CategoryCollector(CategoryList &list) : m_list(list) {}

    QString add(Bytes id, TextPool &pool)
    {
        const QString text = pool.intern(id);
        if (!m_seen.contains(text)) {
            m_seen.insert(text);
            m_list.append(std::make_shared<CategoryModel>(CategoryModel{.id = text, .title = titleOf(id)}));
        }
        return text;
    }

private:
    CategoryList &m_list;
    QSet<QString> m_seen;
};

struct SeriesGrouping final {
    QList<std::shared_ptr<SeasonModel>> seasons;
    QList<std::shared_ptr<EpisodModel>> episods;
};

// Hands the seasons and episodes gathered for a run of consecutive episodes to their series and
// starts empty lists for the next run. Done once per run rather than per episode, so a long
// series does not copy its growing lists again and again.
void closeSeries(const std::shared_ptr<ContentModel> &series, SeriesGrouping &current)
{
    series->seasons = std::move(current.seasons);
    series->episods = std::move(current.episods);
    current = SeriesGrouping{};
}

} // namespace

M3uCatalogue parseM3uText(QByteArrayView textView, const M3uMarks &marks, const M3uPseudoTitles &titles)
{
    M3uCatalogue result;
    const Bytes text(textView.data(), size_t(textView.size()));
    if (!contains(text, "tvg-"))
        return result;

    TextPool pool;
    CategoryCollector movieCategories(result.movieCategories);
    CategoryCollector seriesCategories(result.seriesCategories);
    CategoryCollector channelCategories(result.channelCategories);
    SeriesGrouping current;
    std::string scratch;
    const QString noText = QStringLiteral("");
    const QString defaultRating = QStringLiteral("0.0");
    const QString noAdded = QStringLiteral("0");
    const QString episodExtension = QStringLiteral("mp4");

    qint64 entryNumber = -1;
    size_t at = nextEntry(text, 0);
    while (at != Bytes::npos) {
        ++entryNumber;
        const size_t start = at + EntryMarker.size() + 1;
        at = nextEntry(text, start);
        const Bytes piece = text.substr(start, (at == Bytes::npos ? text.size() : at) - start);

        size_t next = 0;
        const Bytes info = lineAt(piece, 0, next);
        Bytes url;
        while (next != Bytes::npos) {
            const Bytes line = lineAt(piece, next, next);
            if (!line.empty() && line.front() != '#') {
                url = line;
                break;
            }
        }
        if (url.empty() || !contains(url, "http"))
            continue;

        const Bytes name = attribute(info, "tvg-name=\"");
        const Bytes logo = attribute(info, "tvg-logo=\"");
        const Bytes group = attribute(info, "group-title=\"");
        const QString id = QString::number(entryNumber);

        switch (kindOfUrl(url)) {
        case Kind::movie: {
            const QString category = movieCategories.add(group.empty() ? Bytes("Uncategorized") : group, pool);
            result.movies.append(std::make_shared<ContentModel>(ContentModel{
                .id = id,
                .categoryId = category,
                .title = titleOf(name),
                .icon = utf8(logo),
                .rating = defaultRating,
                .extension = noText,
                .added = noAdded,
                .m3uUrl = utf8(url),
                .trailer = noText,
                .tmdb = noText,
                .liked = marks.movies.favorites.contains(id),
                .watched = marks.movies.watched.contains(id),
            }));
            break;
        }
        case Kind::channel: {
            const QString category = channelCategories.add(group.empty() ? Bytes("Uncategorized")
                                                                         : shortGroup(group, scratch),
                                                           pool);
            QString title = titleOf(name);
            title.remove(u'=');
            result.channels.append(std::make_shared<ChannelModel>(ChannelModel{
                .id = id,
                .title = title,
                .icon = utf8(logo),
                .containerExtension = pool.intern(std::string_view("ts")),
                .tvArchive = false,
                .categoryId = category,
                .m3uUrl = utf8(url),
                .liked = marks.channels.favorites.contains(id),
                .watched = marks.channels.watched.contains(id),
            }));
            break;
        }
        case Kind::episod: {
            const Bytes categoryBytes = group.empty() ? Bytes("Uncategorized") : shortGroup(group, scratch);
            const size_t marker = seasonMarker(name);
            if (marker == Bytes::npos)
                continue;
            const QString category = seriesCategories.add(categoryBytes, pool);
            const QString seriesTitle = utf8(name.substr(0, marker));
            QString seriesId = seriesTitle;
            seriesId.remove(u' ').remove(u'-');
            const int seasonNumber = (name[marker + 1] - '0') * 10 + (name[marker + 2] - '0');
            const QString seasonText = QString::number(seasonNumber);
            const QString episodMark = seriesId + u'-' + id;

            if (result.series.isEmpty() || result.series.last()->id != seriesId) {
                if (!result.series.isEmpty())
                    closeSeries(result.series.last(), current);
                result.series.append(std::make_shared<ContentModel>(ContentModel{
                    .id = seriesId,
                    .categoryId = category,
                    .title = seriesTitle.isEmpty() ? QStringLiteral("Unknown") : seriesTitle,
                    .icon = noText,
                    .rating = defaultRating,
                    .extension = noText,
                    .added = noAdded,
                    .m3uUrl = noText,
                    .trailer = noText,
                    .tmdb = noText,
                    .liked = marks.series.favorites.contains(seriesId),
                    .watched = marks.series.watched.contains(seriesId),
                }));
            }
            if (current.seasons.isEmpty() || current.seasons.last()->seasonNumber != seasonText) {
                current.seasons.append(std::make_shared<SeasonModel>(SeasonModel{
                    .title = QStringLiteral("Season ") + seasonText, .cover = noText, .seasonNumber = seasonText}));
            }
            current.episods.append(std::make_shared<EpisodModel>(EpisodModel{
                .id = id,
                .seriesId = seriesId,
                .title = titleOf(name),
                .icon = utf8(logo),
                .season = seasonText,
                .extension = episodExtension,
                .overview = noText,
                .m3uUrl = utf8(url),
                .liked = marks.episods.favorites.contains(episodMark),
                .watched = marks.episods.watched.contains(episodMark),
            }));
            break;
        }
        }
    }

    if (!result.series.isEmpty())
        closeSeries(result.series.last(), current);
    prependPseudoCategories(result.movieCategories, true, titles.movies);
    prependPseudoCategories(result.seriesCategories, false, titles.series);
    prependPseudoCategories(result.channelCategories, false, titles.channels);
    return result;
}
