#include "repositories/content/m3u/M3uParser.h"

#include "models/JsonRecord.h"
#include "models/TextArena.h"
#include "repositories/content/m3u/M3uStream.h"
#include "repositories/content/m3u/M3uText.h"

#include <QHash>

#include <string>
#include <string_view>
#include <unordered_map>

using namespace m3u;

namespace {

constexpr Bytes EntryMarker = "#EXTINF:";

} // namespace

size_t nextM3uEntry(std::string_view text, size_t from, size_t &infoStart)
{
    // "#EXTINF:" and a duration: -1 for live streams, 0 or the length in seconds for others.
    for (;;) {
        const size_t at = text.find(EntryMarker, from);
        if (at == Bytes::npos)
            return Bytes::npos;
        size_t digit = at + EntryMarker.size();
        if (digit < text.size() && text[digit] == '-')
            ++digit;
        if (digit < text.size() && isDigit(text[digit])) {
            infoStart = digit + 1;
            return at;
        }
        from = at + 1;
    }
}

namespace {

// Offset of the first "S" followed by two ASCII digits, or npos.
size_t seasonMarker(Bytes name)
{
    for (size_t i = 0; i + 2 < name.size(); ++i) {
        if (name[i] == 'S' && isDigit(name[i + 1]) && isDigit(name[i + 2]))
            return i;
    }
    return Bytes::npos;
}

// Calls visit(entry number, #EXTINF line, option lines, address line) for every entry with an
// http(s) address, in playlist order. The option lines are the text between the "#EXTINF" line
// and the address ("#EXTVLCOPT", "#EXTHTTP", "#EXTGRP" ...). Entries are numbered whether or not
// they have an address, so ids stay put.
template <typename Visit> void forEachM3uEntry(Bytes text, Visit &&visit)
{
    qint64 entryNumber = -1;
    size_t infoAt = 0;
    size_t at = nextM3uEntry(text, 0, infoAt);
    while (at != Bytes::npos) {
        ++entryNumber;
        const size_t start = infoAt;
        at = nextM3uEntry(text, start, infoAt);
        const Bytes piece = text.substr(start, (at == Bytes::npos ? text.size() : at) - start);
        size_t next = 0;
        const Bytes info = lineAt(piece, 0, next);
        const size_t optionsStart = next;
        Bytes options;
        Bytes url;
        while (next != Bytes::npos) {
            const size_t lineStart = next;
            const Bytes line = lineAt(piece, next, next);
            if (!line.empty() && line.front() != '#') {
                url = line;
                options = piece.substr(optionsStart, lineStart - optionsStart);
                break;
            }
        }
        // The address is what comes before a "|" (request headers follow it): an entry counts
        // only when that part is an http(s) address.
        if (!url.empty() && contains(url.substr(0, url.find('|')), "http"))
            visit(entryNumber, info, options, url);
    }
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

// The categories of one kind in order of first appearance, each made once. Looked up by the
// group's bytes, so an entry of a known group costs one hash of its bytes and no text.
class CategoryCollector final {
public:
    explicit CategoryCollector(CategoryList &list) : m_list(list) {}

    QString add(Bytes id)
    {
        const auto it = m_byBytes.find(id);
        if (it != m_byBytes.end())
            return it->second;
        // Other bytes may decode to a text already known (broken UTF-8 becomes U+FFFD).
        const QString text = utf8(id);
        m_byBytes.emplace(std::string(id), text);
        if (!m_texts.contains(text)) {
            m_texts.insert(text);
            m_list.append(std::make_shared<CategoryModel>(CategoryModel{.id = text, .title = titleOf(id)}));
        }
        return text;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(Bytes s) const noexcept { return std::hash<Bytes>{}(s); }
    };
    CategoryList &m_list;
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_byBytes;
    QSet<QString> m_texts;
};

// Whether the id is in the set; an empty set (the usual case) answers without hashing the id.
bool marked(const QSet<QString> &set, const QString &id)
{
    return !set.isEmpty() && set.contains(id);
}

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

bool isAscii(Bytes bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The series id of a title: the title without spaces and "-". Plain ASCII titles are done on the
// bytes; others on the decoded text, so that broken UTF-8 decodes exactly as the whole title does.
QString seriesIdOf(Bytes title, TextArena &arena, std::string &scratch)
{
    if (!isAscii(title)) {
        QString id = QString::fromUtf8(title.data(), qsizetype(title.size()));
        id.remove(u' ').remove(u'-');
        return arena.copy(id);
    }
    scratch.clear();
    for (const char c : title) {
        if (c != ' ' && c != '-')
            scratch += c;
    }
    return arena.fromUtf8(scratch);
}

// The texts every record of a kind shares.
struct SharedTexts final {
    QString none = QStringLiteral("");
    QString unknown = QStringLiteral("Unknown");
    QString rating = QStringLiteral("0.0");
    QString added = QStringLiteral("0");
    QString channelExtension = QStringLiteral("ts");
    QString episodExtension = QStringLiteral("mp4");
    // "1" to "99" and their "Season N" titles, made when first seen.
    QString seasonNumbers[100];
    QString seasonTitles[100];
};

} // namespace

namespace {

// Builds the records of one parse. Texts that repeat (categories, defaults, season numbers) are
// shared; the other short texts are packed into the arena; picture and stream addresses are
// slices of the playlist text itself.
class M3uBuilder final {
public:
    M3uBuilder(const QByteArray &text, const M3uMarks &marks, CatalogueLists &result)
        : m_text(text), m_marks(marks), m_result(result), m_movieCategories(result.movieCategories),
          m_seriesCategories(result.seriesCategories), m_channelCategories(result.channelCategories)
    {
    }

    void addMovie(qint64 entry, Bytes name, Bytes logo, Bytes group, Bytes url);
    void addChannel(qint64 entry, Bytes name, Bytes logo, Bytes group, const M3uEntryStream &stream);
    void addEpisod(qint64 entry, Bytes name, Bytes logo, Bytes group, Bytes url);
    void finish()
    {
        if (!m_result.series.isEmpty())
            closeSeries(m_result.series.last(), m_current);
    }

private:
    Utf8Text slice(Bytes part) const
    {
        if (part.empty())
            return {};
        return Utf8Text::slice(m_text, part.data() - m_text.constData(), qsizetype(part.size()));
    }
    QString title(Bytes name) { return name.empty() ? m_shared.unknown : m_arena.fromUtf8(name); }
    Bytes channelGroup(Bytes group) { return group.empty() ? Bytes("Uncategorized") : shortGroup(group, m_scratch); }
    void seasonTexts(int number);

    const QByteArray &m_text;
    const M3uMarks &m_marks;
    CatalogueLists &m_result;
    TextArena m_arena;
    SharedTexts m_shared;
    CategoryCollector m_movieCategories;
    CategoryCollector m_seriesCategories;
    CategoryCollector m_channelCategories;
    SeriesGrouping m_current;
    std::string m_scratch;
    std::string m_idScratch;
    ChannelNumbering m_numbering;
    std::shared_ptr<const ChannelStream> m_lastStream;
};

void M3uBuilder::addMovie(qint64 entry, Bytes name, Bytes logo, Bytes group, Bytes url)
{
    const QString category = m_movieCategories.add(group.empty() ? Bytes("Uncategorized") : group);
    const QString id = m_arena.number(entry);
    m_result.movies.append(std::make_shared<ContentModel>(ContentModel{
        .id = id,
        .categoryId = category,
        .title = title(name),
        .icon = slice(logo),
        .rating = m_shared.rating,
        .extension = m_shared.none,
        .added = m_shared.added,
        .m3uUrl = slice(url),
        .trailer = m_shared.none,
        .tmdb = m_shared.none,
        .liked = marked(m_marks.movies.favorites, id),
        .watched = marked(m_marks.movies.watched, id),
    }));
}

void M3uBuilder::addChannel(qint64 entry, Bytes name, Bytes logo, Bytes group, const M3uEntryStream &entryStream)
{
    const QString category = m_channelCategories.add(channelGroup(group));
    QString channelTitle = title(name);
    if (contains(name, "="))
        channelTitle.remove(u'=');
    const QString id = m_arena.number(entry);
    m_result.channels.append(std::make_shared<ChannelModel>(ChannelModel{
        .id = id,
        .title = channelTitle,
        .icon = slice(logo),
        .containerExtension = m_shared.channelExtension,
        .tvArchive = entryStream.stream.catchup.days > 0,
        .categoryId = category,
        .m3uUrl = slice(entryStream.address),
        .guideId = slice(entryStream.guideId),
        .number = m_numbering.take(entryStream.number),
        .stream = shareChannelStream(entryStream.stream, m_lastStream),
        .liked = marked(m_marks.channels.favorites, id),
        .watched = marked(m_marks.channels.watched, id),
    }));
}

void M3uBuilder::seasonTexts(int number)
{
    if (m_shared.seasonNumbers[number].isEmpty()) {
        m_shared.seasonNumbers[number] = QString::number(number);
        m_shared.seasonTitles[number] = QStringLiteral("Season ") + m_shared.seasonNumbers[number];
    }
}

void M3uBuilder::addEpisod(qint64 entry, Bytes name, Bytes logo, Bytes group, Bytes url)
{
    const Bytes categoryBytes = channelGroup(group);
    const size_t marker = seasonMarker(name);
    if (marker == Bytes::npos)
        return;
    const QString category = m_seriesCategories.add(categoryBytes);
    const Bytes seriesTitle = name.substr(0, marker);
    const QString seriesId = seriesIdOf(seriesTitle, m_arena, m_idScratch);
    const int seasonNumber = (name[marker + 1] - '0') * 10 + (name[marker + 2] - '0');
    seasonTexts(seasonNumber);
    const QString &seasonText = m_shared.seasonNumbers[seasonNumber];
    const QString id = m_arena.number(entry);

    ContentList &series = m_result.series;
    if (series.isEmpty() || series.last()->id != seriesId) {
        if (!series.isEmpty())
            closeSeries(series.last(), m_current);
        series.append(std::make_shared<ContentModel>(ContentModel{
            .id = seriesId,
            .categoryId = category,
            .title = seriesTitle.empty() ? m_shared.unknown : m_arena.fromUtf8(seriesTitle),
            .icon = {},
            .rating = m_shared.rating,
            .extension = m_shared.none,
            .added = m_shared.added,
            .m3uUrl = {},
            .trailer = m_shared.none,
            .tmdb = m_shared.none,
            .liked = marked(m_marks.series.favorites, seriesId),
            .watched = marked(m_marks.series.watched, seriesId),
        }));
    }
    if (m_current.seasons.isEmpty() || m_current.seasons.last()->seasonNumber != seasonText) {
        m_current.seasons.append(std::make_shared<SeasonModel>(SeasonModel{
            .title = m_shared.seasonTitles[seasonNumber], .cover = m_shared.none, .seasonNumber = seasonText}));
    }
    const ViewingMarks &marks = m_marks.episods;
    bool liked = false;
    bool watched = false;
    if (!marks.favorites.isEmpty() || !marks.watched.isEmpty()) {
        const QString mark = seriesId + u'-' + id;
        liked = marked(marks.favorites, mark);
        watched = marked(marks.watched, mark);
    }
    m_current.episods.append(std::make_shared<EpisodModel>(EpisodModel{
        .id = id,
        .seriesId = series.last()->id,
        .title = title(name),
        .icon = slice(logo),
        .season = seasonText,
        .extension = m_shared.episodExtension,
        .overview = m_shared.none,
        .m3uUrl = slice(url),
        .liked = liked,
        .watched = watched,
    }));
}

} // namespace

CatalogueLists parseM3uText(const QByteArray &textBytes, const M3uMarks &marks, const M3uPseudoTitles &titles,
                          const M3uUserSettings &user)
{
    CatalogueLists result;
    const Bytes text(textBytes.constData(), size_t(textBytes.size()));
    if (!contains(text, "tvg-"))
        return result;

    const M3uPlaylistStream playlist = readM3uPlaylistStream(headerLine(text), user);
    M3uBuilder builder(textBytes, marks, result);
    forEachM3uEntry(text, [&](qint64 entryNumber, Bytes info, Bytes options, Bytes line) {
        const Bytes url = m3uAddressOf(line);
        const Bytes name = attribute(info, "tvg-name=\"");
        const Bytes logo = attribute(info, "tvg-logo=\"");
        const Bytes group = attribute(info, "group-title=\"");
        switch (kindOfUrl(url)) {
        case Kind::movie:
            builder.addMovie(entryNumber, name, logo, group, url);
            break;
        case Kind::channel:
            builder.addChannel(entryNumber, name, logo, group, readM3uEntryStream(info, options, line, playlist));
            break;
        case Kind::episod:
            builder.addEpisod(entryNumber, name, logo, group, url);
            break;
        }
    });
    builder.finish();
    prependPseudoCategories(result.movieCategories, true, titles.movies);
    prependPseudoCategories(result.seriesCategories, false, titles.series);
    prependPseudoCategories(result.channelCategories, false, titles.channels);
    return result;
}

int guideShiftMinutes(QByteArrayView hours)
{
    const Bytes text = trimmed(Bytes(hours.data(), size_t(hours.size())));
    size_t i = 0;
    int sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        sign = text[i++] == '-' ? -1 : 1;
    long whole = 0;
    size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]) && digits < 3; ++i, ++digits)
        whole = whole * 10 + (text[i] - '0');
    long fraction = 0;
    long scale = 1;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        for (++i; i < text.size() && isDigit(text[i]) && scale < 1000; ++i, ++digits) {
            fraction = fraction * 10 + (text[i] - '0');
            scale *= 10;
        }
    }
    if (digits == 0 || i != text.size())
        return 0;
    const long minutes = (whole * 60 * scale + fraction * 60 + scale / 2) / scale;
    return minutes > 24 * 60 ? 0 : int(sign * minutes);
}

GuidePlaylist parseM3uGuide(const QByteArray &textBytes)
{
    GuidePlaylist playlist;
    const Bytes text(textBytes.constData(), size_t(textBytes.size()));
    int headerShift = 0;
    eachAttribute(headerLine(text), [&](Bytes name, Bytes value) {
        if (name == "url-tvg" || name == "x-tvg-url" || name == "tvg-url") {
            for (const QByteArray &part : bytesOf(value).split(',')) {
                const QString source = QString::fromUtf8(part).trimmed();
                if (!source.isEmpty() && !playlist.sources.contains(source))
                    playlist.sources.append(source);
            }
        } else if (name == "tvg-shift") {
            headerShift = guideShiftMinutes(QByteArrayView(value.data(), qsizetype(value.size())));
        }
    });
    if (!contains(text, "tvg-"))
        return playlist; // parseM3uText makes no channels of it either

    const M3uPlaylistStream stream = readM3uPlaylistStream(headerLine(text), {});
    forEachM3uEntry(text, [&](qint64 entryNumber, Bytes info, Bytes options, Bytes line) {
        if (kindOfUrl(m3uAddressOf(line)) != Kind::channel)
            return;
        GuidePlaylistChannel channel;
        channel.id = QString::number(entryNumber);
        channel.shiftMinutes = headerShift;
        eachAttribute(info, [&](Bytes name, Bytes value) {
            if (name == "tvg-id" && channel.tvgId.isEmpty())
                channel.tvgId = bytesOf(trimmed(value));
            else if (name == "tvg-name" && channel.tvgName.isEmpty())
                channel.tvgName = bytesOf(trimmed(value));
            else if (name == "tvg-shift" && !trimmed(value).empty())
                channel.shiftMinutes = guideShiftMinutes(QByteArrayView(value.data(), qsizetype(value.size())));
        });
        channel.name = bytesOf(entryTitle(info));
        channel.catchupDays = readM3uEntryStream(info, options, line, stream).stream.catchup.days;
        playlist.channels.push_back(std::move(channel));
    });
    return playlist;
}
