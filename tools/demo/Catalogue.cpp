/*
 * Serves a fake IPTV provider catalogue as the JSON, M3U and XMLTV bodies a panel would return.
 * The constructor fills fixed channels, people, movies and series, and each generator builds its
 * answer from them on demand. loadFiles can instead switch the live, VOD and series stream lists
 * and the M3U body to bulk files, with category lists scanned out of those files. m_fromFiles is
 * the shared switch: once set, streams and m3u return the file bytes verbatim, credit lookups
 * return nothing, and guide invents programmes for stream ids it does not know. Ids are fixed, so
 * repeated runs differ only in times derived from the clock passed in.
 */
#include "Catalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

// One row of a category table: the numeric id that records refer to and its display name.
struct CategoryName {
    int id;
    const char *name;
    // The id as the provider sends it, where it is not the number: panels name categories
    // freely, and one with a comma in its id keeps the hidden-category lists honest.
    const char *wireId = nullptr;
};

// Ids 1 to 7 here line up with the indices of the programme table in showsFor.
const CategoryName kLiveCategories[] = {{1, "News"},        {2, "Sports"}, {3, "Kids"}, {4, "Music"},
                                        {5, "Documentary"}, {6, "Cinema"}, {7, "Adult"}};
// Only 17 has a wire id, so the movie category list and movie records send "17,shorts" for it
// while every other id goes out as its number.
const CategoryName kVodCategories[] = {{11, "Action"},
                                       {12, "Comedy"},
                                       {13, "Drama"},
                                       {14, "Sci-Fi"},
                                       {15, "Family"},
                                       {16, "Documentary"},
                                       {17, "Shorts, Classics", "17,shorts"}};
const CategoryName kSeriesCategories[] = {{21, "Drama"}, {22, "Comedy"}, {23, "Crime"}, {24, "Documentary"}};

// Programme names per live category; the guide cycles through them.
const QStringList &showsFor(int categoryId)
{
    // Index 0 is an empty placeholder so a live category id can index the list directly; entries 1
    // to 7 follow kLiveCategories.
    static const QList<QStringList> shows = {
        {},
        {"Morning Briefing", "World Desk", "Market Watch", "City Report", "Weather Window", "Evening Headlines"},
        {"Match Day Live", "Training Ground", "Highlights Hour", "The Long Ball", "Mountain Stage", "Final Whistle"},
        {"Paper Boats", "The Curious Otter", "Build It Together", "Starlight Stories", "Puzzle Patrol"},
        {"Top Twenty", "Studio Sessions", "Vinyl Vault", "Live at the Lantern", "Night Grooves"},
        {"Ocean Floors", "Desert Lights", "How Bridges Stand", "The Secret Forest", "Ice Giants"},
        {"Feature Premiere", "Director's Cut", "Midnight Matinee", "Classic Double Bill"},
        {"Late Programme", "Night Feature"},
    };
    // Ids outside the table are clamped: 9 gets the list for 7, and 0 or a negative id gets the
    // empty entry.
    return shows.at(std::clamp(categoryId, 0, int(shows.size()) - 1));
}

// Linear search; an id not in the table, such as 99, is named "Other" instead of failing.
QString categoryName(const CategoryName *begin, const CategoryName *end, int id)
{
    for (auto it = begin; it != end; ++it) {
        if (it->id == id)
            return QString::fromLatin1(it->name);
    }
    return QStringLiteral("Other");
}

// Only a row with the same id and a wireId overrides the number, so in the VOD table 17 becomes
// "17,shorts" while 12 stays "12".
QString categoryId(const CategoryName *begin, const CategoryName *end, int id)
{
    for (auto it = begin; it != end; ++it) {
        if (it->id == id && it->wireId)
            return QString::fromLatin1(it->wireId);
    }
    return QString::number(id);
}

// Movie records go through this so their category_id matches the VOD category list exactly.
QString movieCategoryId(int id)
{
    return categoryId(std::begin(kVodCategories), std::end(kVodCategories), id);
}

// Any non-array value is written through toObject, so a scalar becomes "{}".
QByteArray compact(const QJsonValue &v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// With base B, kind "logo", id 101 and ext "png" this gives "B/images/logo-101.png"; the default
// extension is jpg.
QString image(const QString &baseUrl, const char *kind, int id, const char *ext = "jpg")
{
    return QStringLiteral("%1/images/%2-%3.%4").arg(baseUrl, QLatin1String(kind)).arg(id).arg(QLatin1String(ext));
}

// A fixed "added" time per item, so lists sort the same way every run.
QString addedTime(int id)
{
    // Multiplication binds before %, so the offset is (id × 86400) mod 25920000: id 201 adds 201
    // days, while 301 wraps past 300 days and adds one day.
    return QString::number(1704067200 + id * 86400 % (300 * 86400));
}

// Each entry's id goes through categoryId, so wire ids replace numbers here exactly as they do in
// the records.
QByteArray categoryList(const CategoryName *begin, const CategoryName *end)
{
    QJsonArray list;
    for (auto it = begin; it != end; ++it) {
        list.append(QJsonObject{{"category_id", categoryId(begin, end, it->id)},
                                {"category_name", QString::fromLatin1(it->name)},
                                {"parent_id", 0}});
    }
    return compact(list);
}

// Distinct category ids of a file, in first-seen order, as a category list.
QByteArray scanCategories(const QByteArray &data, const QString &prefix)
{
    // The quote is optional so both string and numeric ids match; only leading digits are
    // captured, so "17,shorts" counts as 17.
    static const QRegularExpression re(QStringLiteral("\"category_id\":\"?([0-9]+)"));
    // The set removes duplicates while ids keeps one copy of each for sorting.
    QSet<int> seen;
    QList<int> ids;
    // The bytes are read as Latin-1, which is enough for a pattern made only of ASCII.
    auto it = re.globalMatch(QString::fromLatin1(data));
    while (it.hasNext()) {
        const int id = it.next().captured(1).toInt();
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    // After sorting, "category_id":"12" followed by "category_id":3 yields 3 then 12, named with
    // the prefix as "Movies 3" and "Movies 12".
    std::sort(ids.begin(), ids.end());
    QJsonArray list;
    for (int id : ids) {
        list.append(QJsonObject{{"category_id", QString::number(id)},
                                {"category_name", prefix + QLatin1Char(' ') + QString::number(id)},
                                {"parent_id", 0}});
    }
    return compact(list);
}

} // namespace

// Fixed data every generator reads; ids stay apart across kinds: 15 channels from 101 to 115, 12
// people from 501 to 512, 17 movies from 201 to 217 and 6 series from 301 to 306.
Catalogue::Catalogue()
{
    m_channels = {
        {101, "Tavrel News 24", 1, true},    {102, "Harbor City News", 1, true}, {103, "Metro Weather", 1, false},
        {104, "Arena Sports", 2, true},      {105, "Goal Line HD", 2, false},    {106, "Summit Outdoor", 2, true},
        {107, "Bright Sprouts", 3, true},    {108, "Cartoon Lagoon", 3, false},  {109, "Velvet Music TV", 4, false},
        {110, "Classic Hits Live", 4, true}, {111, "Planet Deep", 5, true},      {112, "Maker=Lab TV", 5, false},
        {113, "Cinema One", 6, true},        {114, "Retro Reel", 6, false},      {115, "After Dark Adult", 7, false},
    };
    // Each movie's cast lists ids from this table; vodInfo and movieCredits skip any cast id
    // missing here.
    m_people = {
        {501, "Mara Ellison"},      {502, "Tobias Wren"},   {503, "Inez Carvalho"}, {504, "Dev Raman"},
        {505, "Hollis Grant"},      {506, "Saoirse Quill"}, {507, "Kenji Arakawa"}, {508, "Lena Hartwig"},
        {509, "Oluwaseun Adebayo"}, {510, "Pilar Montes"},  {511, "Ruben Castell"}, {512, "Astrid Voss"},
    };
    m_movies = {
        {201,
         "The Lantern Keeper",
         13,
         "mkv",
         7.8,
         2021,
         "A lighthouse keeper finds letters that were never sent.",
         "aK3f9Lp2QzX",
         {501, 502, 505}},
        {202,
         "Paper Comets",
         15,
         "mp4",
         7.1,
         2019,
         "Two siblings build a rocket for the school fair and aim too high.",
         "bT7uW1nR4sE",
         {503, 504, 508}},
        {203,
         "Salt and Thunder",
         11,
         "mkv",
         6.9,
         2022,
         "A retired diver takes one last job on a stormy coast.",
         "cM2pQ8vY6hJ",
         {505, 509, 511}},
        {204,
         "Northbound",
         13,
         "mp4",
         7.4,
         2018,
         "A night train, six strangers and a missing suitcase.",
         "dR5kL0wZ3nB",
         {502, 506, 510}},
        {205,
         "Copper Sky",
         14,
         "mkv",
         8.0,
         2023,
         "The first colony on a red moon loses contact with home.",
         "eV9sH4xC1mQ",
         {507, 512, 501}},
        {206,
         "Wild Honey",
         12,
         "mp4",
         6.5,
         2020,
         "A beekeeper enters a baking contest by mistake.",
         "fN6tG2yU8pK",
         {508, 503, 504}},
        {207,
         "Glass Mountain",
         11,
         "mkv",
         7.2,
         2017,
         "Climbers race a storm to reach a stranded team.",
         "gW1qE7rT5aS",
         {509, 511, 505}},
        {208,
         "The Winter Relay",
         15,
         "mp4",
         7.0,
         2016,
         "A small town passes a torch from door to door all winter.",
         "hX4zD3cV9bN",
         {510, 506, 502}},
        {209,
         "Velvet Static",
         14,
         "mkv",
         6.8,
         2024,
         "A radio host hears tomorrow's news tonight.",
         "iY8wF6gB2nM",
         {512, 507, 503}},
        {210,
         "Ninth Floor",
         13,
         "mp4",
         7.6,
         2015,
         "An elevator repairman learns every tenant's secret.",
         "jZ2xA5sD7fG",
         {501, 504, 509}},
        {211,
         "Blue Meridian",
         16,
         "mkv",
         8.3,
         2022,
         "A year on a research ship following the great whales.",
         "kA7cS1dF4gH",
         {506, 510}},
        {212,
         "Clockwork Garden",
         15,
         "mp4",
         7.3,
         2021,
         "An inventor's robot learns to grow roses.",
         "lB3vD9fG6hJ",
         {508, 512, 502}},
        {213,
         "Midnight Cartographer",
         11,
         "mkv",
         7.0,
         2019,
         "A mapmaker is hired to chart a city that moves at night.",
         "mC6bF2gH8jK",
         {505, 511, 501}},
        {214,
         "A Quiet Engine",
         13,
         "mp4",
         7.9,
         2020,
         "A mechanic and a violinist share a garage.",
         "nD9nG5hJ1kL",
         {503, 502, 507}},
        {215,
         "Stone Circus",
         12,
         "mkv",
         6.4,
         2018,
         "A travelling circus is stuck in a town with no audience.",
         "oE1mH8jK4lZ",
         {504, 509, 510}},
        {216,
         "The Long Detour",
         12,
         "mp4",
         6.7,
         2023,
         "A wedding road trip takes every wrong turn there is.",
         "pF4qJ2kL7zX",
         {506, 508, 511}},
        {217,
         "Four Minutes to Dawn",
         17,
         "mp4",
         7.5,
         2014,
         "A night baker races the sunrise across a sleeping city.",
         "qG5rK8lP2wN",
         {502, 507}},
    };
    // Series episodes are not stored: seriesInfo and m3u generate them from each series' season
    // and episode counts.
    m_series = {
        {301, "Harbor Lights", 21, 8.1, 2020, "Families of a fishing town keep the harbour running through hard years.",
         "qG8wK6lZ3xC", 3, 4},
        {302, "The Night Desk", 23, 7.7, 2021, "Reporters on the late shift chase one story at a time.", "rH2eL9zX5cV",
         2, 4},
        {303, "Spare Parts", 22, 7.2, 2019, "Four friends run the worst repair shop in the city.", "sJ5rZ1xC8vB", 2, 3},
        {304, "Lighthouse Protocol", 23, 7.9, 2022, "A coast guard unit investigates ships that vanish from radar.",
         "tK9tX4cV2bN", 2, 4},
        {305, "Under the Canopy", 24, 8.6, 2018, "Life in the rainforest, from the roots to the treetops.",
         "uL3yC7vB6nM", 2, 3},
        {306, "Saltwater Kings", 21, 7.4, 2023, "Rival boatbuilders fight over the last shipyard on the river.",
         "vZ6uV1bN9mA", 3, 3},
    };
}

// All four files must load; the first that fails writes *error and skips the rest, so error must
// be non-null whenever a file can be missing.
bool Catalogue::loadFiles(const QString &dir, QString *error)
{
    // The lambda captures dir and error by reference and returns false after writing the message.
    const auto read = [&](const char *name, QByteArray *out) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read ") + f.fileName();
            return false;
        }
        *out = f.readAll();
        return true;
    };
    // Files read before a failing one keep their new bytes in the members, but m_fromFiles stays
    // unchanged until every read and scan is done.
    if (!read("live-30k.json", &m_liveFile) || !read("vod-100k.json", &m_vodFile) ||
        !read("series-20k.json", &m_seriesFile) || !read("playlist-100k.m3u", &m_m3uFile))
        return false;
    // The category lists come from the stream files themselves, so their ids are whatever those
    // files carry.
    m_liveCategories = scanCategories(m_liveFile, QStringLiteral("Live"));
    m_vodCategories = scanCategories(m_vodFile, QStringLiteral("Movies"));
    m_seriesCategories = scanCategories(m_seriesFile, QStringLiteral("Series"));
    m_fromFiles = true;
    return true;
}

// In file mode the scanned list is returned; otherwise the fixed list is rebuilt on every call.
QByteArray Catalogue::categories(Kind kind) const
{
    switch (kind) {
    case Kind::Live:
        return m_fromFiles ? m_liveCategories : categoryList(std::begin(kLiveCategories), std::end(kLiveCategories));
    case Kind::Movie:
        return m_fromFiles ? m_vodCategories : categoryList(std::begin(kVodCategories), std::end(kVodCategories));
    case Kind::Series:
        return m_fromFiles ? m_seriesCategories
                           : categoryList(std::begin(kSeriesCategories), std::end(kSeriesCategories));
    }
    // Reached only for a Kind value outside the three cases.
    return "[]";
}

QByteArray Catalogue::streams(Kind kind, const QString &baseUrl) const
{
    // File bytes are returned verbatim and baseUrl is not used; any kind other than Live or Movie
    // gets the series file.
    if (m_fromFiles)
        return kind == Kind::Live ? m_liveFile : kind == Kind::Movie ? m_vodFile : m_seriesFile;
    QJsonArray list;
    // num is a 1-based running position within the chosen list.
    int num = 1;
    if (kind == Kind::Live) {
        for (const Channel &c : m_channels) {
            // Archive channels advertise seven days of catch-up, and epg_channel_id has the same
            // "ch101.demo" form that guide and xmltv write.
            list.append(QJsonObject{{"num", num++},
                                    {"name", c.name},
                                    {"stream_type", "live"},
                                    {"stream_id", c.id},
                                    {"stream_icon", image(baseUrl, "logo", c.id, "png")},
                                    {"epg_channel_id", QStringLiteral("ch%1.demo").arg(c.id)},
                                    {"added", addedTime(c.id)},
                                    {"category_id", QString::number(c.categoryId)},
                                    {"custom_sid", ""},
                                    {"tv_archive", c.archive ? 1 : 0},
                                    {"direct_source", ""},
                                    {"tv_archive_duration", c.archive ? 7 : 0}});
        }
    } else if (kind == Kind::Movie) {
        for (const Movie &m : m_movies) {
            // Ratings go out as a one-decimal string and as half the value for the five-point
            // scale, so 7.8 gives "7.8" and 3.9.
            list.append(QJsonObject{{"num", num++},
                                    {"name", m.title},
                                    {"stream_type", "movie"},
                                    {"stream_id", m.id},
                                    {"stream_icon", image(baseUrl, "poster", m.id)},
                                    {"rating", QString::number(m.rating, 'f', 1)},
                                    {"rating_5based", m.rating / 2},
                                    {"added", addedTime(m.id)},
                                    {"category_id", movieCategoryId(m.categoryId)},
                                    {"container_extension", m.extension},
                                    {"trailer", m.trailer},
                                    {"tmdb", QString::number(tmdbIdOf(m.id))},
                                    {"custom_sid", ""},
                                    {"direct_source", ""}});
        }
    } else {
        for (const Series &s : m_series) {
            // The series genre is its category's name, and its backdrop is the still of season 1,
            // episode 1.
            list.append(QJsonObject{
                {"num", num++},
                {"name", s.title},
                {"series_id", s.id},
                {"cover", image(baseUrl, "cover", s.id)},
                {"plot", s.plot},
                {"cast", ""},
                {"director", ""},
                {"genre", categoryName(std::begin(kSeriesCategories), std::end(kSeriesCategories), s.categoryId)},
                {"releaseDate", QStringLiteral("%1-03-01").arg(s.year)},
                {"last_modified", addedTime(s.id)},
                {"rating", QString::number(s.rating, 'f', 1)},
                {"rating_5based", s.rating / 2},
                {"backdrop_path", QJsonArray{image(baseUrl, "still", episodeId(s.id, 1, 1))}},
                {"youtube_trailer", s.trailer},
                {"episode_run_time", "1"},
                {"category_id", QString::number(s.categoryId)}});
        }
    }
    return compact(list);
}

QByteArray Catalogue::vodInfo(int id, const QString &baseUrl) const
{
    const Movie *m = movie(id);
    // An unknown id still yields a well-formed body with empty info and movie_data.
    if (!m)
        return R"({"info":[],"movie_data":[]})";
    QStringList cast;
    // Names follow cast order; a cast id with no entry in m_people is skipped.
    for (int pid : m->cast) {
        for (const Person &p : m_people) {
            if (p.id == pid)
                cast << p.name;
        }
    }
    // One poster URL serves as cover, movie image and the single backdrop.
    const QString poster = image(baseUrl, "poster", m->id);
    // The first cast member doubles as director, and cast.value(0) gives an empty string when no
    // one was found.
    const QJsonObject info{{"tmdb_id", QString::number(tmdbIdOf(m->id))},
                           {"name", m->title},
                           {"o_name", m->title},
                           {"cover_big", poster},
                           {"movie_image", poster},
                           {"releasedate", QStringLiteral("%1-06-15").arg(m->year)},
                           {"youtube_trailer", m->trailer},
                           {"director", cast.value(0)},
                           {"actors", cast.join(QStringLiteral(", "))},
                           {"cast", cast.join(QStringLiteral(", "))},
                           {"description", m->plot},
                           {"plot", m->plot},
                           {"age", ""},
                           {"country", "Tavrel"},
                           {"genre", categoryName(std::begin(kVodCategories), std::end(kVodCategories), m->categoryId)},
                           {"backdrop_path", QJsonArray{poster}},
                           {"duration_secs", 60},
                           {"duration", "00:01:00"},
                           {"rating", QString::number(m->rating, 'f', 1)}};
    const QJsonObject data{{"stream_id", m->id},
                           {"name", m->title},
                           {"added", addedTime(m->id)},
                           {"category_id", movieCategoryId(m->categoryId)},
                           {"container_extension", m->extension},
                           {"custom_sid", ""},
                           {"direct_source", ""}};
    return compact(QJsonObject{{"info", info}, {"movie_data", data}});
}

// arrayShape chooses between the two episode layouts: a list of per-season lists, or an object
// keyed by the season number as a string.
QByteArray Catalogue::seriesInfo(int id, const QString &baseUrl, bool arrayShape) const
{
    const Series *s = series(id);
    // An unknown id still yields a body with the three top-level keys, all empty.
    if (!s)
        return R"({"seasons":[],"info":[],"episodes":[]})";
    QJsonArray seasons;
    QJsonObject byKey;
    QJsonArray byList;
    // Seasons run from 1 to s->seasons; with zero seasons every collection stays empty.
    for (int season = 1; season <= s->seasons; ++season) {
        const QString cover = image(baseUrl, "cover", s->id);
        // A season's id is the series id times ten plus its number, so season 2 of 301 is 3012,
        // and its air year moves forward one per season.
        seasons.append(QJsonObject{{"air_date", QStringLiteral("%1-03-01").arg(s->year + season - 1)},
                                   {"episode_count", s->episodesPerSeason},
                                   {"id", s->id * 10 + season},
                                   {"name", QStringLiteral("Season %1").arg(season)},
                                   {"overview", ""},
                                   {"season_number", season},
                                   {"cover", cover},
                                   {"cover_big", cover}});
        QJsonArray episodes;
        for (int e = 1; e <= s->episodesPerSeason; ++e) {
            const int eid = episodeId(s->id, season, e);
            // Season and episode are zero-padded to two digits, giving for example "Harbor Lights
            // S02E04".
            const QString title = QStringLiteral("%1 S%2E%3")
                                      .arg(s->title)
                                      .arg(season, 2, 10, QLatin1Char('0'))
                                      .arg(e, 2, 10, QLatin1Char('0'));
            const QString overview =
                QStringLiteral("Episode %1 of season %2 of %3. %4").arg(e).arg(season).arg(s->title, s->plot);
            // Odd episode numbers get mp4 and even ones mkv.
            episodes.append(
                QJsonObject{{"id", QString::number(eid)},
                            {"episode_num", e},
                            {"title", title},
                            {"container_extension", e % 2 ? "mp4" : "mkv"},
                            {"info", QJsonObject{{"movie_image", image(baseUrl, "still", eid)},
                                                 {"overview", overview},
                                                 {"plot", overview},
                                                 {"duration_secs", 60},
                                                 {"duration", "00:01:00"},
                                                 {"rating", QString::number(s->rating, 'f', 1)}}},
                            {"custom_sid", ""},
                            {"added", addedTime(eid % 100000)},
                            // Panels disagree on the type; the array shape carries a number.
                            {"season", arrayShape ? QJsonValue(season) : QJsonValue(QString::number(season))},
                            {"direct_source", ""}});
        }
        // Both layouts are filled on every pass; only the one arrayShape asks for is returned.
        byKey.insert(QString::number(season), episodes);
        byList.append(episodes);
    }
    const QJsonObject info{
        {"name", s->title},
        {"cover", image(baseUrl, "cover", s->id)},
        {"plot", s->plot},
        {"description", s->plot},
        {"cast", ""},
        {"director", ""},
        {"genre", categoryName(std::begin(kSeriesCategories), std::end(kSeriesCategories), s->categoryId)},
        {"releaseDate", QStringLiteral("%1-03-01").arg(s->year)},
        {"last_modified", addedTime(s->id)},
        {"rating", QString::number(s->rating, 'f', 1)},
        {"backdrop_path", QJsonArray{image(baseUrl, "still", episodeId(s->id, 1, 1))}},
        {"youtube_trailer", s->trailer},
        {"episode_run_time", "1"},
        {"category_id", QString::number(s->categoryId)}};
    return compact(QJsonObject{
        {"seasons", seasons}, {"info", info}, {"episodes", arrayShape ? QJsonValue(byList) : QJsonValue(byKey)}});
}

QByteArray Catalogue::guide(int streamId, const QDateTime &nowUtc, int serverUtcOffset) const
{
    const Channel *c = channel(streamId);
    // Without a known channel the body is empty, except in file mode, where channels come from the
    // files and a guide is still invented.
    if (!c && !m_fromFiles)
        return R"({"epg_listings":[]})";
    // For an unknown id the category and archive flag are derived: stream 4002 gets category 1
    // because 4002 mod 6 is 0, and no archive because 4002 mod 5 is 2.
    const int categoryId = c ? c->categoryId : 1 + streamId % 6;
    const bool archive = c ? c->archive : streamId % 5 == 0;
    const QStringList &shows = showsFor(categoryId);
    // Category 1 uses half-hour slots, every other category hourly ones.
    const qint64 slot = categoryId == 1 ? 1800 : 3600;
    const qint64 now = nowUtc.toSecsSinceEpoch();
    // Whole days in the server's wall clock: seven days back from its midnight, one day ahead.
    const qint64 localNow = now + serverUtcOffset;
    // With localNow at 15:00 on day 10, firstLocal is 00:00 on day 3 and lastLocal 15:00 on day
    // 11, so the loop covers just over eight days.
    const qint64 firstLocal = (localNow / 86400 - 7) * 86400;
    const qint64 lastLocal = localNow + 86400;
    QJsonArray listings;
    for (qint64 startLocal = firstLocal; startLocal < lastLocal; startLocal += slot) {
        // Timestamps are turned back into UTC, while the start and end strings stay in the
        // server's wall clock.
        const qint64 start = startLocal - serverUtcOffset;
        const qint64 stop = start + slot;
        // Adding the stream id shifts the rotation, so channels of one category do not air the
        // same programme in the same slot.
        const int index = static_cast<int>((startLocal / slot + streamId) % shows.size());
        const QString title = shows.at(index);
        const QString description = QStringLiteral("%1 on %2. Starts at %3.")
                                        .arg(title, c ? c->name : QStringLiteral("channel %1").arg(streamId),
                                             QDateTime::fromSecsSinceEpoch(startLocal, Qt::UTC).toString("HH:mm"));
        const auto wall = [](qint64 secs) {
            return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        };
        // The id packs the stream with the start minute mod 100000, and title and description go
        // out as base64 of their UTF-8; now_playing marks the slot that holds now, and has_archive
        // only ended slots of archive channels.
        listings.append(QJsonObject{{"id", QString::number(streamId * 100000LL + (start / 60) % 100000)},
                                    {"epg_id", QString::number(streamId)},
                                    {"title", QString::fromLatin1(title.toUtf8().toBase64())},
                                    {"lang", "en"},
                                    {"start", wall(startLocal)},
                                    {"end", wall(startLocal + slot)},
                                    {"description", QString::fromLatin1(description.toUtf8().toBase64())},
                                    {"channel_id", QStringLiteral("ch%1.demo").arg(streamId)},
                                    {"start_timestamp", QString::number(start)},
                                    {"stop_timestamp", QString::number(stop)},
                                    {"now_playing", start <= now && now < stop ? 1 : 0},
                                    {"has_archive", archive && stop <= now ? 1 : 0}});
    }
    return compact(QJsonObject{{"epg_listings", listings}});
}

// Uses the same rotation and slot lengths as guide, but in UTC days with +0000 times, and always
// for the fixed channels whatever m_fromFiles says.
QByteArray Catalogue::xmltv(const QDateTime &nowUtc) const
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
                     "<tv generator-info-name=\"tavrel-demo\">\n";
    // Channel names are HTML-escaped before they go into the XML.
    for (const Channel &c : m_channels)
        out += QStringLiteral("<channel id=\"ch%1.demo\"><display-name>%2</display-name></channel>\n")
                   .arg(c.id)
                   .arg(c.name.toHtmlEscaped())
                   .toUtf8();
    const auto xmltvTime = [](qint64 secs) {
        return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")) +
               QStringLiteral(" +0000");
    };
    const qint64 now = nowUtc.toSecsSinceEpoch();
    for (const Channel &c : m_channels) {
        const QStringList &shows = showsFor(c.categoryId);
        const qint64 slot = c.categoryId == 1 ? 1800 : 3600;
        // Starts at UTC midnight seven days back and stops one day after now.
        for (qint64 start = (now / 86400 - 7) * 86400; start < now + 86400; start += slot) {
            const QString title = shows.at(static_cast<int>((start / slot + c.id) % shows.size()));
            out += QStringLiteral("<programme start=\"%1\" stop=\"%2\" channel=\"ch%3.demo\"><title lang=\"en\">%4"
                                  "</title><desc lang=\"en\">%4 on %5.</desc></programme>\n")
                       .arg(xmltvTime(start), xmltvTime(start + slot))
                       .arg(c.id)
                       .arg(title.toHtmlEscaped(), c.name.toHtmlEscaped())
                       .toUtf8();
        }
    }
    out += "</tv>\n";
    return out;
}

QByteArray Catalogue::m3u(const QString &baseUrl, const QString &user, const QString &password,
                          const QString &guideUrl) const
{
    // In file mode the stored playlist is returned as is, so baseUrl, credentials and guideUrl are
    // all ignored.
    if (m_fromFiles)
        return m_m3uFile;
    // The url-tvg attribute is written only when a guide URL is given.
    QByteArray out = guideUrl.isEmpty() ? QByteArray("#EXTM3U\n") : "#EXTM3U url-tvg=\"" + guideUrl.toUtf8() + "\"\n";
    const auto entry = [&](const QString &name, const QString &logo, const QString &group, const QString &url) {
        // The name fills both tvg-name and the display title after the comma.
        out += QStringLiteral("#EXTINF:-1 tvg-id=\"\" tvg-name=\"%1\" tvg-logo=\"%2\" group-title=\"%3\",%1\n%4\n")
                   .arg(name, logo, group, url)
                   .toUtf8();
    };
    // The credentials are path segments here: encoded, so a "/", "#" or "%" in them stays theirs.
    const QString creds = QString::fromLatin1(QUrl::toPercentEncoding(user)) + QLatin1Char('/') +
                          QString::fromLatin1(QUrl::toPercentEncoding(password));
    // Entries come as channels, then movies, then each series episode by season; a user "a/b"
    // appears as "a%2Fb" in every URL.
    for (const Channel &c : m_channels) {
        entry(c.name, image(baseUrl, "logo", c.id, "png"),
              categoryName(std::begin(kLiveCategories), std::end(kLiveCategories), c.categoryId),
              QStringLiteral("%1/live/%2/%3.ts").arg(baseUrl, creds).arg(c.id));
    }
    for (const Movie &m : m_movies) {
        // Movie groups carry a "Movies, " prefix, so "Documentary" movies stay apart from the live
        // "Documentary" group.
        entry(m.title, image(baseUrl, "poster", m.id),
              QStringLiteral("Movies, ") +
                  categoryName(std::begin(kVodCategories), std::end(kVodCategories), m.categoryId),
              QStringLiteral("%1/movie/%2/%3.%4").arg(baseUrl, creds).arg(m.id).arg(m.extension));
    }
    for (const Series &s : m_series) {
        for (int season = 1; season <= s.seasons; ++season) {
            for (int e = 1; e <= s.episodesPerSeason; ++e) {
                // Each episode is its own entry under its series' category name, always with an
                // mp4 URL.
                const int eid = episodeId(s.id, season, e);
                entry(QStringLiteral("%1 S%2E%3")
                          .arg(s.title)
                          .arg(season, 2, 10, QLatin1Char('0'))
                          .arg(e, 2, 10, QLatin1Char('0')),
                      image(baseUrl, "cover", s.id),
                      categoryName(std::begin(kSeriesCategories), std::end(kSeriesCategories), s.categoryId),
                      QStringLiteral("%1/series/%2/%3.mp4").arg(baseUrl, creds).arg(eid));
            }
        }
    }
    return out;
}

std::optional<QByteArray> Catalogue::movieCredits(int tmdbId) const
{
    // The TMDB id is mapped back by subtracting 9000; file mode or an id with no movie gives
    // nullopt.
    const Movie *m = movie(tmdbId - 9000);
    if (!m || m_fromFiles)
        return std::nullopt;
    QJsonArray cast;
    int order = 0;
    for (int pid : m->cast) {
        for (const Person &p : m_people) {
            if (p.id != pid)
                continue;
            // Gender follows the person id's parity, popularity is 10 plus the id mod 7, and order
            // counts only cast members found, so cast_id is order plus one.
            QJsonObject o{{"adult", false},
                          {"gender", pid % 2 ? 1 : 2},
                          {"id", p.id},
                          {"known_for_department", "Acting"},
                          {"name", p.name},
                          {"original_name", p.name},
                          {"popularity", 10.0 + pid % 7},
                          {"cast_id", order + 1},
                          {"character", QStringLiteral("Role %1").arg(order + 1)},
                          {"credit_id", QStringLiteral("c%1x%2").arg(m->id).arg(p.id)},
                          {"order", order}};
            // One member has no picture, as happens with lesser-known cast.
            o.insert("profile_path",
                     p.id == 512 ? QJsonValue() : QJsonValue(QStringLiteral("/person-%1.jpg").arg(p.id)));
            cast.append(o);
            ++order;
        }
    }
    return compact(QJsonObject{{"id", tmdbId}, {"cast", cast}, {"crew", QJsonArray{}}});
}

std::optional<QByteArray> Catalogue::personMovieCredits(int personId) const
{
    if (m_fromFiles)
        return std::nullopt;
    // An unknown person gives nullopt, while a known one with no films gives an empty cast list.
    const bool known = std::any_of(m_people.begin(), m_people.end(), [&](const Person &p) { return p.id == personId; });
    if (!known)
        return std::nullopt;
    QJsonArray cast;
    // Movies appear in m_movies order, and only those whose cast holds the person.
    for (const Movie &m : m_movies) {
        if (!m.cast.contains(personId))
            continue;
        cast.append(QJsonObject{{"adult", false},
                                {"id", tmdbIdOf(m.id)},
                                {"title", m.title},
                                {"original_title", m.title},
                                {"poster_path", QStringLiteral("/poster-%1.jpg").arg(m.id)},
                                {"overview", m.plot},
                                {"release_date", QStringLiteral("%1-06-15").arg(m.year)},
                                {"vote_average", m.rating},
                                {"vote_count", 100 + m.id},
                                {"key", m.trailer},
                                {"character", "Lead"},
                                {"credit_id", QStringLiteral("c%1x%2").arg(m.id).arg(personId)}});
    }
    return compact(QJsonObject{{"id", personId}, {"cast", cast}, {"crew", QJsonArray{}}});
}

// kind picks the table to search; an unknown kind or id gives nullopt.
std::optional<QString> Catalogue::imageCaption(const QString &kind, int id) const
{
    if (kind == QLatin1String("logo")) {
        if (const Channel *c = channel(id))
            return c->name;
    } else if (kind == QLatin1String("poster")) {
        if (const Movie *m = movie(id))
            return m->title;
    } else if (kind == QLatin1String("cover")) {
        if (const Series *s = series(id))
            return s->title;
    } else if (kind == QLatin1String("still")) {
        // A still id is read as series id/1000, season its hundreds digit and episode its last two
        // digits, so 301204 means series 301, season 2, episode 4, captioned "Harbor Lights" with
        // "S2 E4" below.
        if (const Series *s = series(id / 1000); s && hasEpisode(id))
            return QStringLiteral("%1\nS%2 E%3").arg(s->title).arg(id / 100 % 10).arg(id % 100);
    } else if (kind == QLatin1String("person")) {
        for (const Person &p : m_people) {
            if (p.id == id)
                return p.name;
        }
    }
    return std::nullopt;
}

// Linear search returning a pointer into m_channels; the pointer stays valid only while that list
// is unchanged.
const Catalogue::Channel *Catalogue::channel(int id) const
{
    for (const Channel &c : m_channels) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

const Catalogue::Movie *Catalogue::movie(int id) const
{
    for (const Movie &m : m_movies) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

const Catalogue::Series *Catalogue::series(int id) const
{
    for (const Series &s : m_series) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

// Decodes the id as imageCaption does and checks both parts against the series' ranges, so a
// season digit of 0 or an episode of 00 is always rejected.
bool Catalogue::hasEpisode(int id) const
{
    const Series *s = series(id / 1000);
    const int season = id / 100 % 10;
    const int episode = id % 100;
    return s && season >= 1 && season <= s->seasons && episode >= 1 && episode <= s->episodesPerSeason;
}
