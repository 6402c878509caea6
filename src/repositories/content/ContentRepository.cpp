/*
 * Loads the selected playlist's catalogue, either from an M3U playlist or from an Xtream-style
 * API, along with the programme guide, item details and cast lists. A load first looks in the
 * playlist's data box and otherwise downloads through fetch(). A non-empty answer is stored back
 * in the box taken before the download. Parsing and decoding run on a worker thread via
 * QtConcurrent while the coroutine waits. An M3U load hands its text to GuideService and sets
 * m_m3uGuide, and getChannels clears both, so getPrograms reads the guide that the last load set
 * up. Xtream caches share one update date and expire together, with the lists still to refresh
 * kept per box in m_refreshDue.
 */
#include "repositories/content/ContentRepository.h"

#include "core/AppValues.h"
#include "core/IdList.h"
#include "models/RecordList.h"
#include "repositories/content/m3u/CatchupUrl.h"
#include "repositories/content/m3u/M3uParser.h"
#include "repositories/content/m3u/PlaylistFile.h"
#include "repositories/content/xtream/XtreamMappers.h"
#include "repositories/epg/GuideService.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/net/HttpFetch.h"
#include "repositories/util/UtilRepository.h"
#include "store/Box.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Hour resolution: minutes are dropped, so the age in getSavedData is counted from the start of
// the hour the date was saved in.
const QString UpdateDatePattern = QStringLiteral("yyyy-MM-dd HH");
// The format of the start and end texts in the Xtream guide answer.
const QString GuideTimePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString encoded(const QString &value)
{
    // Ids come from the provider; encoding keeps them one query value or one path segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Kinds without a cache, episodes among them, get an empty key, which getSavedData and cachedList
// take as "no cache". M3U has a single key whatever isCategory says.
QString cacheKey(ContentsType kind, bool isCategory)
{
    switch (kind) {
    case ContentsType::movie:
        return isCategory ? StorageKeys::savedMovieCategories : StorageKeys::savedMovies;
    case ContentsType::series:
        return isCategory ? StorageKeys::savedSeriesCategories : StorageKeys::savedSeries;
    case ContentsType::channel:
        return isCategory ? StorageKeys::savedChannelCategories : StorageKeys::savedChannels;
    case ContentsType::m3u:
        return StorageKeys::savedM3uData;
    default:
        return {};
    }
}

// For M3U the kind is appended, so the three lists of one playlist get distinct first titles, for
// example "Recently Viewed" followed by "Series".
PseudoCategoryTitles pseudoTitles(ContentsType kind, bool m3u)
{
    PseudoCategoryTitles titles;
    if (kind == ContentsType::movie)
        titles.first = UtilRepository::getText(QStringLiteral("continue_watching"), QStringLiteral("Resume to Watch"));
    else
        titles.first = UtilRepository::getText(QStringLiteral("recently_viewed"), QStringLiteral("Recently Viewed"));
    if (m3u) {
        if (kind == ContentsType::movie)
            titles.first += u' ' + UtilRepository::getText(QStringLiteral("movies"), QStringLiteral("Movies"));
        else if (kind == ContentsType::series)
            titles.first += u' ' + UtilRepository::getText(QStringLiteral("series"), QStringLiteral("Series"));
        else
            titles.first += u' ' + UtilRepository::getText(QStringLiteral("channels"), QStringLiteral("Channels"));
    }
    titles.all = UtilRepository::getText(QStringLiteral("pref_title_misc"), QStringLiteral("ALL"));
    titles.favorites = UtilRepository::getText(QStringLiteral("favorites"), QStringLiteral("Favorites"));
    return titles;
}

ViewingMarks marksOf(const StorageRepository &storage, ContentsType kind)
{
    // The kind's name keys the stored favourite and watched lists.
    const QString name = contentsTypeName(kind);
    return ViewingMarks::fromLists(storage.getFavoriteContents(name), storage.getWatchedContents(name));
}

} // namespace

QJsonObject ProgramTable::toJson() const
{
    QJsonObject object;
    // Parts that are absent are left out of the object rather than written as null.
    if (programs) {
        QJsonArray list;
        for (const auto &program : *programs)
            list.append(program->toJson());
        object.insert(QStringLiteral("programs"), list);
    }
    if (currentProgram)
        object.insert(QStringLiteral("current_program"), currentProgram->toJson());
    return object;
}

ContentRepository::ContentRepository(std::shared_ptr<StorageRepository> storage, std::shared_ptr<UtilRepository> util,
                                     std::shared_ptr<Settings> settings, const AppValues *values)
    : m_storage(std::move(storage)), m_util(std::move(util)), m_settings(std::move(settings)), m_values(values),
      m_network(std::make_unique<QNetworkAccessManager>()), m_decoder(std::make_shared<XtreamDecoder>()),
      m_guide(std::make_unique<GuideService>(*m_network))
{
}

ContentRepository::~ContentRepository()
{
    // The guide's downloads use the network manager: they stop first.
    m_guide.reset();
}

QCoro::Task<ContentRepository::Body> ContentRepository::fetch(QUrl url, HttpFetch::Limits limits,
                                                              HttpFetch::HeadCheck headCheck, StreamHeaders headers)
{
    QNetworkRequest request(url);
    HttpFetch::setHeaders(request, headers);
    const HttpFetch::Result result = co_await HttpFetch::get(*m_network, request, limits, headCheck);
    Body body;
    // The fetch result is reduced to success and the body bytes.
    body.ok = result.ok();
    body.bytes = result.body;
    co_return body;
}

QUrl ContentRepository::xtreamUrl(const QString &action) const
{
    // The action is appended as a further query parameter, so the configured API address must
    // already hold a query. An action carrying its own "&key=value" adds more parameters;
    // getPrograms and getDetails rely on this.
    return QUrl(m_values->xtreamApiUrl + QStringLiteral("&action=") + action);
}

// ---- M3U ------------------------------------------------------------------------------------

bool ContentRepository::looksLikeM3u(QByteArrayView text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    // Spaces, tabs and line breaks before the first tag are skipped.
    while (!text.isEmpty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text = text.sliced(1);
    // Either tag at the very start is accepted. Otherwise the text must begin with a comment line
    // and contain an entry tag somewhere in the bytes checked.
    if (text.startsWith("#EXTM3U") || text.startsWith("#EXTINF"))
        return true;
    // A comment line or two before the first entry.
    return text.startsWith("#") && text.contains(QByteArrayView("#EXTINF"));
}

QCoro::Task<std::optional<CatalogueLists>> ContentRepository::parseM3U(QString url)
{
    // The address comes from the playlist service or the playlist form: only the web is asked,
    // never a local file or a share that the system would sign in to.
    const QUrl location(url.trimmed());
    if (!HttpFetch::isWebUrl(location))
        co_return std::nullopt;
    // Answers are kept in the box of the playlist that asked, even if another is selected
    // before the download ends.
    const std::shared_ptr<Box> box = m_storage->dataBox();
    // Marks and user settings are read before any await, so they reflect the moment the load
    // began.
    const M3uMarks marks = m3uMarks();
    const M3uUserSettings user = userSettings(url.trimmed());
    // A saved copy in the box is used as it is, with no age check; only an empty one leads to a
    // download.
    QByteArray text = box ? box->bytes(StorageKeys::savedM3uData) : QByteArray();
    if (text.isEmpty()) {
        // Stops at once when the address turns out to be a stream or a web page. The playlist
        // goes with the user agent and referrer the user set on it.
        StreamHeaders headers;
        if (!user.userAgent.isEmpty())
            headers.set(QByteArrayLiteral("User-Agent"), user.userAgent);
        if (!user.referrer.isEmpty())
            headers.set(QByteArrayLiteral("Referer"), user.referrer);
        const Body body =
            co_await fetch(location, HttpFetch::Limit::playlist, &ContentRepository::looksLikeM3u, headers);
        if (!body.ok)
            co_return std::nullopt;
        text = body.bytes;
        // Stored only while the box is still open; the downloaded text is parsed either way.
        if (!text.isEmpty() && box && box->isOpen())
            box->putBytes(StorageKeys::savedM3uData, text);
    }
    // The guide is set up from the playlist text, whether it was saved or just downloaded.
    loadGuide(text, user);
    co_return co_await parseM3uBytes(text, marks, user);
}

M3uUserSettings ContentRepository::userSettings(const QString &address) const
{
    // Without a Settings object, a temporary one over the same storage answers.
    const Settings::PlaylistOptions options =
        m_settings ? m_settings->playlistOptions(address) : Settings(m_storage).playlistOptions(address);
    // User agent and referrer are kept as UTF-8 bytes for the request headers.
    return M3uUserSettings{options.userAgent.toUtf8(), options.referrer.toUtf8(), options.catchupUtc};
}

QCoro::Task<std::optional<CatalogueLists>> ContentRepository::parseM3UFile(QString path)
{
    const M3uMarks marks = m3uMarks();
    // A saved copy takes precedence over the file. The file is read on a worker thread, capped at
    // the playlist size limit.
    QByteArray text = m_storage->getStringBytes(StorageKeys::savedM3uData);
    if (text.isEmpty()) {
        const std::optional<QByteArray> read = co_await QtConcurrent::run(
            [](const QString &file) { return readPlaylistFile(file, HttpFetch::Limit::playlist.maxBytes); }, path);
        if (!read)
            co_return std::nullopt;
        text = *read;
        // Saved only when it looks like a playlist, so a wrong file is not kept and is read again
        // next time.
        if (looksLikeM3u(text))
            m_storage->saveStringBytes(StorageKeys::savedM3uData, text);
    }
    // A local file carries no user settings, so no custom headers and default catch-up handling.
    loadGuide(text, {});
    co_return co_await parseM3uBytes(text, marks, {});
}

// No cache is read or written and no guide is loaded: the file is only parsed.
QCoro::Task<std::optional<CatalogueLists>> ContentRepository::parseM3UFileOnly(QString path)
{
    const M3uMarks marks = m3uMarks();
    const std::optional<QByteArray> read = co_await QtConcurrent::run(
        [](const QString &file) { return readPlaylistFile(file, HttpFetch::Limit::playlist.maxBytes); }, path);
    if (!read)
        co_return std::nullopt;
    co_return co_await parseM3uBytes(*read, marks, {});
}

void ContentRepository::loadGuide(const QByteArray &text, const M3uUserSettings &user)
{
    // Set before the early return, so getPrograms reads the now cleared M3U guide rather than
    // asking the Xtream API.
    m_m3uGuide = true;
    const std::shared_ptr<Box> box = m_storage->dataBox();
    if (!box || text.isEmpty()) {
        m_guide->clear();
        return;
    }
    // Beside the playlist's box, in a folder of its own.
    const QString folder = QFileInfo(box->logPath()).dir().filePath(QStringLiteral("guide-cache/") + box->name());
    // A period of zero or less is passed to the guide as 1.
    const int period = int(m_settings->updatePeriod());
    // Channel id to guide channel id, as saved by setGuideChannel. The mapping is empty when
    // nothing is saved or the saved JSON does not parse as an object.
    QHash<QString, QByteArray> manual;
    const QJsonObject mapping = QJsonDocument::fromJson(box->bytes(StorageKeys::guideChannelMapping)).object();
    for (auto it = mapping.begin(); it != mapping.end(); ++it)
        manual.insert(it.key(), it.value().toString().toUtf8());
    // The guide goes with the playlist's own user agent and referrer, else the user's.
    const StreamHeaders headers =
        readM3uPlaylistStreamOfText(std::string_view(text.constData(), size_t(text.size())), user).headers;
    m_guide->load(box->name(), folder, text, manual, period > 0 ? period : 1, headers);
}

void ContentRepository::setGuideChannel(const QString &channelId, const QString &guideChannelId)
{
    const std::shared_ptr<Box> box = m_storage->dataBox();
    if (!box || !box->isOpen())
        return;
    QJsonObject mapping = QJsonDocument::fromJson(box->bytes(StorageKeys::guideChannelMapping)).object();
    // An empty guide id removes the channel's entry.
    if (guideChannelId.isEmpty())
        mapping.remove(channelId);
    else
        mapping.insert(channelId, guideChannelId);
    // Stored compact; loadGuide reads it at the next playlist load.
    box->putBytes(StorageKeys::guideChannelMapping, QJsonDocument(mapping).toJson(QJsonDocument::Compact));
}

M3uMarks ContentRepository::m3uMarks() const
{
    // Episodes get their own marks beside movies, series and channels.
    return M3uMarks{marksOf(*m_storage, ContentsType::movie), marksOf(*m_storage, ContentsType::series),
                    marksOf(*m_storage, ContentsType::episod), marksOf(*m_storage, ContentsType::channel)};
}

QCoro::Task<std::optional<CatalogueLists>> ContentRepository::parseM3uBytes(QByteArray text, M3uMarks marks,
                                                                          M3uUserSettings user)
{
    // The titles are looked up before the worker starts, so only plain data crosses to the other
    // thread.
    M3uPseudoTitles titles{pseudoTitles(ContentsType::movie, true), pseudoTitles(ContentsType::series, true),
                           pseudoTitles(ContentsType::channel, true)};
    // The arguments are passed by value to run, which keeps its own copies for the task.
    CatalogueLists catalogue =
        co_await QtConcurrent::run([](const QByteArray &bytes, const M3uMarks &m, const M3uPseudoTitles &t,
                                      const M3uUserSettings &u) { return parseM3uText(bytes, m, t, u); },
                                   text, marks, titles, user);
    co_return catalogue;
}

// ---- Xtream lists and their cache -----------------------------------------------------------

ContentRepository::SavedData ContentRepository::getSavedData(ContentsType kind, bool isCategory)
{
    // An empty data field tells the caller to ask the server; an empty key means the kind has no
    // cache at all.
    SavedData saved;
    saved.key = cacheKey(kind, isCategory);
    if (saved.key.isEmpty())
        return saved;
    const std::shared_ptr<Box> box = m_storage->dataBox();
    const QString boxName = box ? box->name() : QString();

    // The period is in days; it is compared below against an age in hours.
    const qint64 period = qint64(m_settings->updatePeriod());
    const QDateTime now = QDateTime::currentDateTime();
    const QString dateText = m_storage->getCoreData(StorageKeys::savedContentUpdateDate);
    const auto renew = [&] {
        m_storage->saveCoreData(StorageKeys::savedContentUpdateDate, now.toString(UpdateDatePattern));
    };
    // The update date is one value for every kind: the read that finds it out of date renews it
    // for all of them, so the other lists of this playlist are marked to be asked once as well.
    const auto renewAll = [&] {
        renew();
        if (boxName.isEmpty())
            return;
        QSet<QString> &due = m_refreshDue[boxName];
        for (const bool category : {true, false}) {
            for (const ContentsType other : {ContentsType::movie, ContentsType::series, ContentsType::channel})
                due.insert(cacheKey(other, category));
        }
        due.remove(saved.key);
    };
    // No date yet (first run, or after it was cleared): the period starts now and every list of
    // the box is asked for once.
    if (dateText.isEmpty()) {
        renewAll();
        return saved;
    }
    // A date that cannot be read counts as out of date rather than blocking the cache forever.
    const QDateTime date = QDateTime::fromString(dateText, UpdateDatePattern);
    // The age is in whole hours, truncated. For example, saved at hour 13 and read 2 days and 5
    // hours later gives 53 hours, which with a 2-day period (48) is out of date. An unreadable
    // date gives the largest value, which is always due.
    const qint64 hours = date.isValid() ? date.secsTo(now) / 3600 : std::numeric_limits<qint64>::max();
    if (hours >= period * 24) {
        renewAll();
        return saved;
    }
    // The key is found and removed in one step, so each pending key skips the cache exactly once
    // and the next read uses the box.
    if (auto due = m_refreshDue.find(boxName); due != m_refreshDue.end() && due->remove(saved.key))
        return saved; // out of date when the period last ran out: asked once more
    // A missing cached list renews the date, which restarts the period for every kind; the
    // download that follows fills the cache.
    QByteArray data = box ? box->bytes(saved.key) : QByteArray();
    if (data.isEmpty()) {
        renew();
        return saved;
    }
    saved.data = std::move(data);
    return saved;
}

void ContentRepository::clearLocalContentsData()
{
    clearSavedContents(*m_storage);
}

void ContentRepository::clearSavedContents(StorageRepository &storage)
{
    // Each key is overwritten with an empty string, which the loaders treat as nothing saved.
    for (const QLatin1StringView key :
         {StorageKeys::savedMovieCategories, StorageKeys::savedSeriesCategories, StorageKeys::savedChannelCategories,
          StorageKeys::savedMovies, StorageKeys::savedSeries, StorageKeys::savedChannels, StorageKeys::savedM3uData})
        storage.saveStringData(key, QString());
}

template <class List, class Decode>
QCoro::Task<List> ContentRepository::cachedList(ContentsType kind, bool isCategory, QString action, Decode decode)
{
    // The box and the account are taken together now: the answer belongs to the playlist that
    // asked, whichever is selected when it arrives.
    const std::shared_ptr<Box> box = m_storage->dataBox();
    const QUrl url = xtreamUrl(action);
    // getSavedData may renew the shared update date as a side effect, before it is known whether
    // the download succeeds.
    const SavedData saved = getSavedData(kind, isCategory);
    if (saved.key.isEmpty())
        co_return List{};
    if (!saved.data.isEmpty()) {
        // A cached answer that no longer decodes is treated as missing, so the server is asked.
        const std::optional<List> cached = co_await QtConcurrent::run(decode, saved.data);
        // An empty decoded list falls through to the server as well.
        if (cached && !cached->isEmpty())
            co_return *cached;
    }
    const Body body = co_await fetch(url, HttpFetch::Limit::catalogue);
    if (!body.ok)
        co_return List{};
    const std::optional<List> fresh = co_await QtConcurrent::run(decode, body.bytes);
    // An answer that fails to decode gives an empty list and is not stored.
    if (!fresh)
        co_return List{};
    // Only a non-empty, decodable answer replaces the cache, and only in the box taken before the
    // download.
    if (!fresh->isEmpty() && box && box->isOpen())
        box->putBytes(saved.key, body.bytes);
    co_return *fresh;
}

QCoro::Task<CategoryList> ContentRepository::getCategories(ContentsType kind)
{
    QString action;
    // Only movies, series and channels have categories; any other kind gets an empty list without
    // pseudo-categories.
    if (kind == ContentsType::movie)
        action = QStringLiteral("get_vod_categories");
    else if (kind == ContentsType::series)
        action = QStringLiteral("get_series_categories");
    else if (kind == ContentsType::channel)
        action = QStringLiteral("get_live_categories");
    else
        co_return CategoryList{};
    std::shared_ptr<XtreamDecoder> decoder = m_decoder;
    // Decoders are handed to cachedList as named objects: g++ 12 destroys a closure passed as a
    // temporary to a coroutine twice.
    const auto decode = [decoder](const QByteArray &bytes) { return decoder->categories(bytes); };
    CategoryList list = co_await cachedList<CategoryList>(kind, true, action, decode);
    // The pseudo-categories go in after loading, so a failed or empty load stays empty.
    prependPseudoCategories(list, kind == ContentsType::movie, pseudoTitles(kind, false));
    co_return list;
}

QCoro::Task<ContentList> ContentRepository::getContents(ContentsType kind)
{
    std::shared_ptr<XtreamDecoder> decoder = m_decoder;
    if (kind == ContentsType::movie) {
        // Movie marks also carry resume points, built from the stored continue-watching ids.
        XtreamMappers::MovieMarks marks{
            marksOf(*m_storage, kind),
            ViewingHistory::resumePoints(IdList::split(m_storage->getStringData(StorageKeys::continueWatchMovies)))};
        const auto decode = [decoder, marks](const QByteArray &bytes) { return decoder->movies(bytes, marks); };
        co_return co_await cachedList<ContentList>(kind, false, QStringLiteral("get_vod_streams"), decode);
    }
    if (kind == ContentsType::series) {
        const ViewingMarks marks = marksOf(*m_storage, kind);
        const auto decode = [decoder, marks](const QByteArray &bytes) { return decoder->series(bytes, marks); };
        co_return co_await cachedList<ContentList>(kind, false, QStringLiteral("get_series"), decode);
    }
    // Any other kind, channels included, gets an empty list here; channels come from getChannels.
    co_return ContentList{};
}

QCoro::Task<ChannelList> ContentRepository::getChannels()
{
    // Loading Xtream channels drops any M3U guide, so getPrograms asks the API from now on.
    m_m3uGuide = false;
    m_guide->clear();
    std::shared_ptr<XtreamDecoder> decoder = m_decoder;
    const ViewingMarks marks = marksOf(*m_storage, ContentsType::channel);
    const auto decode = [decoder, marks](const QByteArray &bytes) { return decoder->channels(bytes, marks); };
    co_return co_await cachedList<ChannelList>(ContentsType::channel, false, QStringLiteral("get_live_streams"),
                                               decode);
}

// ---- Programme guide ------------------------------------------------------------------------

ProgramTable ContentRepository::programsFromAnswer(const QByteArray &answer, qint64 now, qint64 serverTimeOffset)
{
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    // Anything malformed, here or in any element below, yields an empty table rather than a
    // partial one.
    if (!document.isObject())
        return {};
    const QJsonValue listings = document.object().value(QLatin1String("epg_listings"));
    if (listings.isUndefined() || listings.isNull() || !listings.isArray())
        return {};

    ProgramTable table;
    QList<std::shared_ptr<ProgramModel>> programs;
    for (const QJsonValue &element : listings.toArray()) {
        if (!element.isObject())
            return {};
        QJsonObject object = element.toObject();
        const QDateTime start =
            QDateTime::fromString(object.value(QLatin1String("start")).toString(), GuideTimePattern);
        const QDateTime stop = QDateTime::fromString(object.value(QLatin1String("end")).toString(), GuideTimePattern);
        if (!start.isValid() || !stop.isValid())
            return {};
        // The guide's times are the server's wall clock; read as local time and shifted by the
        // offset measured at login they become true Unix times in any pair of time zones.
        const qint64 startSeconds = start.toMSecsSinceEpoch() / 1000 + serverTimeOffset;
        const qint64 stopSeconds = stop.toMSecsSinceEpoch() / 1000 + serverTimeOffset;
        // The shifted times are written into the object under these keys before it becomes a
        // record.
        object.insert(QStringLiteral("start_timestamp"), QString::number(startSeconds));
        object.insert(QStringLiteral("stop_timestamp"), QString::number(stopSeconds));
        std::shared_ptr<ProgramModel> program = recordOrNull<ProgramModel>(object);
        if (!program)
            return {};
        programs.append(program);
        // The first entry whose span strictly contains now becomes current; at the exact start or
        // stop second neither end counts.
        if (!table.currentProgram && startSeconds < now && now < stopSeconds)
            table.currentProgram = program;
    }
    table.programs = std::move(programs);
    return table;
}

ProgramTable ContentRepository::programsFromGuide(const Guide &guide, const QString &channelId, qint64 now)
{
    ProgramTable table;
    // The window runs from max(archiveDays, 1) days back to 8 days ahead: 0 archive days still
    // shows one day back, while 7 shows seven.
    const int archiveDays = guide.catchupDaysOf(channelId);
    const qint64 from = now - qint64(std::max(archiveDays, 1)) * 86400;
    QList<std::shared_ptr<ProgramModel>> programs;
    for (const GuideProgramme &entry : guide.programmes(channelId, from, now + 8 * 86400)) {
        QString description = QString::fromUtf8(entry.description);
        const QString episode = QString::fromUtf8(entry.episode);
        const QString subTitle = QString::fromUtf8(entry.subTitle);
        // The table's records carry only a title and a description: the rest leads the description.
        QStringList lead;
        for (const QString &part : {episode, subTitle})
            if (!part.isEmpty())
                lead.append(part);
        // For example, episode "S1E2", sub-title "Pilot" and description "Text" become "S1E2 ·
        // Pilot", a line break, then "Text".
        if (!lead.isEmpty())
            description =
                lead.join(QStringLiteral(" \u00b7 ")) + (description.isEmpty() ? QString() : u'\n' + description);
        // The id is the start time. The title's raw bytes and the description's UTF-8 bytes are
        // stored Base64-encoded.
        auto program = std::make_shared<ProgramModel>(ProgramModel{
            .id = QString::number(entry.start),
            .title = QString::fromLatin1(entry.title.toBase64()),
            .startTimestamp = QString::number(entry.start),
            .stopTimestamp = QString::number(entry.stop),
            .description = QString::fromLatin1(description.toUtf8().toBase64()),
            // A programme on air is in the archive too, up to now.
            .hasArchive = inCatchupWindow(archiveDays, entry.start, now),
            .catchupId = QString::fromUtf8(entry.catchupId),
        });
        // Here the start second counts as on air, while the stop second does not.
        if (!table.currentProgram && entry.start <= now && now < entry.stop)
            table.currentProgram = program;
        programs.append(std::move(program));
    }
    table.programs = std::move(programs);
    return table;
}

QCoro::Task<ProgramTable> ContentRepository::getPrograms(QString streamId)
{
    // The source follows the last catalogue load. waitGuide yields null when no guide is
    // available, which gives an empty table.
    if (m_m3uGuide) {
        const std::shared_ptr<const Guide> guide = co_await m_guide->waitGuide();
        if (!guide)
            co_return ProgramTable{};
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // A named closure: g++ 12 destroys a closure passed as a temporary inside co_await twice,
        // which would release the guide and the channel's id twice.
        const auto pick = [guide, streamId, now] { return programsFromGuide(*guide, streamId, now); };
        co_return co_await QtConcurrent::run(pick);
    }
    // The stream id is percent-encoded so it stays a single query value.
    const Body body = co_await fetch(xtreamUrl(QStringLiteral("get_simple_data_table&stream_id=") + encoded(streamId)),
                                     HttpFetch::Limit::guide);
    if (!body.ok)
        co_return ProgramTable{};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The offset is read after the download, so its value at that moment applies.
    const qint64 offset = m_values->serverTimeOffset;
    co_return co_await QtConcurrent::run(&ContentRepository::programsFromAnswer, body.bytes, now, offset);
}

// ---- Details and cast -----------------------------------------------------------------------

QCoro::Task<QJsonObject> ContentRepository::getDetails(ContentsType kind, QString id)
{
    // The action carries its id parameter's name; the encoded id follows the "=".
    const QString action = kind == ContentsType::movie ? QStringLiteral("get_vod_info&vod_id")
                                                       : QStringLiteral("get_series_info&series_id");
    const Body body = co_await fetch(xtreamUrl(action + u'=' + encoded(id)), HttpFetch::Limit::details);
    if (!body.ok)
        co_return QJsonObject{};
    const QJsonDocument document = QJsonDocument::fromJson(body.bytes);
    // Anything but a JSON object gives an empty object, the same as a failed download.
    co_return document.isObject() ? document.object() : QJsonObject{};
}

QString ContentRepository::tmdbApiBase() const
{
    // An empty setting falls back to the public API host. Trailing slashes and a trailing "/3" are
    // removed so that the "/3/..." paths added later do not double up; a base ending in "/3/"
    // loses both.
    QString base = m_values->tmdbApiUrl;
    if (base.isEmpty())
        base = QStringLiteral("https://api.themoviedb.org");
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.endsWith(QLatin1String("/3")))
        base.chop(2);
    return base;
}

namespace {
template <class Model> QList<std::shared_ptr<Model>> castList(const QByteArray &answer)
{
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    // An empty or non-object answer, a missing "cast" array, or an array that recordsFromArray
    // rejects all give an empty list.
    if (!document.isObject() || document.object().isEmpty())
        return {};
    const QJsonValue cast = document.object().value(QLatin1String("cast"));
    if (!cast.isArray())
        return {};
    return recordsFromArray<Model>(cast.toArray()).value_or(QList<std::shared_ptr<Model>>{});
}
} // namespace

QCoro::Task<QList<std::shared_ptr<CastModel>>> ContentRepository::getCasts(QString tmdbId)
{
    // The language is fixed to en-US; the id and key are percent-encoded.
    const QUrl url(tmdbApiBase() + QStringLiteral("/3/movie/") + encoded(tmdbId) + QStringLiteral("/credits?api_key=") +
                   encoded(m_values->tmdbKey) + QStringLiteral("&language=en-US"));
    const Body body = co_await fetch(url, HttpFetch::Limit::details);
    co_return body.ok ? castList<CastModel>(body.bytes) : QList<std::shared_ptr<CastModel>>{};
}

QCoro::Task<QList<std::shared_ptr<CastMovieModel>>> ContentRepository::getMoviesOfCast(QString personId)
{
    const QUrl url(tmdbApiBase() + QStringLiteral("/3/person/") + encoded(personId) +
                   QStringLiteral("/movie_credits?api_key=") + encoded(m_values->tmdbKey) +
                   QStringLiteral("&language=en-US"));
    const Body body = co_await fetch(url, HttpFetch::Limit::details);
    co_return body.ok ? castList<CastMovieModel>(body.bytes) : QList<std::shared_ptr<CastMovieModel>>{};
}
