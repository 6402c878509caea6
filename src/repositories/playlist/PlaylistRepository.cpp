/*
 * Runs the device's playlists against the application's service and the Xtream Codes accounts
 * behind them. load posts a scrambled "authenticate" request, decodes the answer and stores the
 * device values, or falls back to the copy in the core box. loadData then picks the language,
 * builds and publishes the playlist list through the context, and hands over to select. select
 * opens the playlist's data box, probes its account and starts the catalogue. Each coroutine holds
 * a QPointer to m_anchor to notice after a wait that the repository is gone, and select also
 * counts generations. editPlaylist, deletePlaylist and updatePin post to the same service.
 */
#include "repositories/playlist/PlaylistRepository.h"

#include "core/AppValues.h"
#include "models/JsonRecord.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/data_encode/DataEncodeRepository.h"
#include "repositories/net/HttpFetch.h"
#include "repositories/util/LanguageStrings.h"
#include "repositories/util/UtilRepository.h"
#include "repositories/xtream/XtreamAccount.h"
#include "store/Box.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>
#include <exception>

namespace {

// A scalar of the service's answer as text: strings as they are, numbers in decimal, flags as
// true/false; anything else (absent, null, objects) as the empty text.
QString scalarText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Integral values below 9.0e15 in size print without a fraction, staying where a double
        // holds every integer exactly. For example, 42.0 gives "42", 1.5 gives "1.5", and 1e20
        // goes through the 17-significant-digit form.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

QString compactJson(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A JSON array stored as text in the core box; nullopt when the text is not an array.
std::optional<QJsonArray> storedArray(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

// The language the application itself declares (English, United States), as an ISO 639 code.
QString applicationLanguageCode()
{
    // Uses a fixed locale, not the system one, so the result is "en" on every machine.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return QLocale::languageToCode(locale.language(), QLocale::ISO639Part1);
}

QString base64Of(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

} // namespace

// m_anchor is a plain QObject owned by the repository. Coroutines hold QPointers to it, which
// become null once the repository is destroyed, so no member is touched after a wait that outlived
// it.
PlaylistRepository::PlaylistRepository(std::shared_ptr<StorageRepository> storage, std::shared_ptr<UtilRepository> util,
                                       std::shared_ptr<DataEncodeRepository> dataEncode,
                                       std::shared_ptr<Settings> settings)
    : m_storage(std::move(storage)), m_util(std::move(util)), m_settings(std::move(settings)),
      m_dataEncode(std::move(dataEncode)), m_network(std::make_unique<QNetworkAccessManager>()),
      m_anchor(std::make_unique<QObject>())
{
}

PlaylistRepository::~PlaylistRepository() = default;

QJsonObject PlaylistRepository::deviceFields()
{
    const AppValues &values = AppValues::instance();
    // The device id is sent Base64-encoded; the other values are sent as AppValues holds them.
    return QJsonObject{
        {"app_device_id", base64Of(values.deviceId)}, {"app_type", values.appType}, {"mac_address", values.macAddress}};
}

QCoro::Task<PlaylistRepository::Answer> PlaylistRepository::postScrambled(QString path, QJsonObject payload)
{
    Answer answer;
    // The payload is scrambled as compact JSON text. When scrambling fails, nothing is sent and
    // the default Answer comes back.
    const std::optional<QString> scrambled =
        m_dataEncode->customEncode(QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
    if (!scrambled)
        co_return answer;
    const QByteArray body = QJsonDocument(QJsonObject{{"data", *scrambled}}).toJson(QJsonDocument::Compact);

    QNetworkRequest request{QUrl(AppValues::instance().apiUrl + path)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QPointer<QObject> guard(m_anchor.get());
    // A service that takes the connection and never answers counts as no connection.
    HttpFetch::Result result = co_await HttpFetch::post(*m_network, request, body, HttpFetch::Limit::service);
    // ok is set only after a successful post while the repository still exists. The body is
    // returned as received.
    if (!guard || !result.ok())
        co_return answer;
    answer.body = std::move(result.body);
    answer.ok = true;
    co_return answer;
}

// ---- start ----------------------------------------------------------------------------------

QCoro::Task<> PlaylistRepository::load(Context context)
{
    const QPointer<QObject> guard(m_anchor.get());
    const AppValues &values = AppValues::instance();
    const QJsonObject request{
        {"app_device_id", base64Of(values.deviceId)}, {"app_type", values.appType}, {"version", values.appVersion}};
    const Answer answer = co_await postScrambled(QStringLiteral("authenticate"), request);
    if (!guard)
        co_return;

    std::optional<QJsonObject> payload;
    if (answer.ok) {
        const QJsonDocument document = QJsonDocument::fromJson(answer.body);
        // A usable answer is a JSON object whose "data" is a string that customDecode turns into
        // an object. Any other shape leaves payload empty and sends the start to
        // loadLocalContents.
        const QJsonValue data = document.isObject() ? document.object().value(QLatin1String("data")) : QJsonValue();
        if (data.isString()) {
            const DataEncodeRepository::Decoded decoded = m_dataEncode->customDecode(data.toString());
            if (decoded.status == DataEncodeRepository::Decoded::Status::Value && decoded.value.isObject())
                payload = decoded.value.toObject();
        }
    }
    if (!payload) {
        co_await loadLocalContents(context);
        co_return;
    }

    AppValues &mutableValues = AppValues::instance();
    // The device key and MAC address from the service replace the process-wide values. They are
    // also saved in the core box for starts without a connection.
    mutableValues.deviceKey = scalarText(payload->value(QLatin1String("device_key")));
    m_storage->saveCoreData(StorageKeys::deviceKey, mutableValues.deviceKey);
    mutableValues.macAddress = scalarText(payload->value(QLatin1String("mac_address")));
    m_storage->saveCoreData(StorageKeys::macAddress, mutableValues.macAddress);

    // The service does not hold the PIN yet: send it before going on. The outcome is not needed
    // here; the next start asks again if it did not arrive.
    if (scalarText(payload->value(QLatin1String("parent_synced"))) != QLatin1String("1")) {
        // parent_synced is compared as text, so both the number 1 and the string "1" count as
        // synced. Anything else, absence included, sends the PIN.
        co_await updatePin(m_util->getLockCode());
        if (!guard)
            co_return;
    }
    co_await loadData(context, false, *payload);
}

QCoro::Task<> PlaylistRepository::loadLocalContents(Context context)
{
    // With stored playlists the start goes on offline, using the device key and MAC address saved
    // by the last successful authenticate.
    if (!m_storage->getCoreData(StorageKeys::playlists).isEmpty()) {
        AppValues &values = AppValues::instance();
        values.deviceKey = m_storage->getCoreData(StorageKeys::deviceKey);
        values.macAddress = m_storage->getCoreData(StorageKeys::macAddress);
        co_await loadData(context, true, QJsonObject());
        co_return;
    }
    // Without stored playlists, authenticate is tried three times. The count goes 0→1 and 1→2 with
    // a new load each time; at 2 it is reset and the no-connection alert is shown, whose retry
    // starts the cycle again.
    if (m_retryCount == 2) {
        m_retryCount = 0;
        const QPointer<QObject> guard(m_anchor.get());
        // The retry starts load without awaiting it, and only while the repository still exists.
        showNoConnectAlert(context, [this, guard, context] {
            if (guard)
                load(context); // runs on by itself
        });
        co_return;
    }
    ++m_retryCount;
    co_await load(context);
}

void PlaylistRepository::showNoConnectAlert(Context context, std::function<void()> retry)
{
    if (context)
        context->showNoConnectAlert(std::move(retry));
}

bool PlaylistRepository::chooseLanguage(const QJsonValue &languagesValue)
{
    // A value that is not an array, or any entry that is not an object, gives false before
    // anything is stored, which ends loadData.
    if (!languagesValue.isArray())
        return false;
    const QJsonArray languages = languagesValue.toArray();
    QStringList codes;
    for (const QJsonValue &language : languages) {
        if (!language.isObject())
            return false;
        codes.append(scalarText(language.toObject().value(QLatin1String("code"))).toLower());
    }
    // The whole array is kept in the core box so that an offline start can choose a language
    // again.
    m_storage->saveCoreData(StorageKeys::languages, compactJson(languages));

    QString chosen;
    const QString stored = m_settings->languageCode().toLower();
    // A stored setting wins when it names a received language. Otherwise the application language
    // ("en") is chosen, or failing that the first received code, and it is written back as the
    // setting. Worked: codes "de" and "fr" with no setting give "de".
    if (!stored.isEmpty() && codes.contains(stored)) {
        chosen = stored;
    } else {
        const QString localeCode = applicationLanguageCode().toLower();
        chosen = !localeCode.isEmpty() && codes.contains(localeCode) ? localeCode : QStringLiteral("en");
        // No language of that code was received: take the first one rather than leave the start
        // without any table of texts.
        if (!codes.contains(chosen) && !codes.isEmpty())
            chosen = codes.first();
        m_settings->setLanguageCode(chosen);
    }
    AppValues::instance().languageCode = chosen;
    // With no languages received, chosen stays "en", at is −1 and the current texts are kept.
    const qsizetype at = codes.indexOf(chosen);
    if (at >= 0)
        LanguageStrings::replace(languages.at(at).toObject().value(QLatin1String("words")).toObject());
    return true;
}

QCoro::Task<> PlaylistRepository::loadData(Context context, bool fromLocal, QJsonObject payload)
{
    const QPointer<QObject> guard(m_anchor.get());
    QJsonObject working;
    // Offline, the two stored arrays take the place of the service payload. A stored text that
    // does not parse as an array ends the start.
    if (fromLocal) {
        const QString languages = m_storage->getCoreData(StorageKeys::languages);
        if (!languages.isEmpty()) {
            const std::optional<QJsonArray> array = storedArray(languages);
            if (!array)
                co_return;
            working.insert(QStringLiteral("languages"), *array);
        }
        const QString urls = m_storage->getCoreData(StorageKeys::playlists);
        if (!urls.isEmpty()) {
            const std::optional<QJsonArray> array = storedArray(urls);
            if (!array)
                co_return;
            working.insert(QStringLiteral("urls"), *array);
        }
    } else {
        working = payload;
    }

    // A failed language choice ends the start before any playlist is touched.
    if (working.contains(QLatin1String("languages")) && !chooseLanguage(working.value(QLatin1String("languages"))))
        co_return;

    if (!working.contains(QLatin1String("urls")))
        co_return;
    const QJsonValue urlsValue = working.value(QLatin1String("urls"));
    if (!urlsValue.isArray())
        co_return;
    const QJsonArray urls = urlsValue.toArray();
    PlayListList playlists;
    try {
        // The stored urls and the context's list change only after every entry has converted. A
        // non-object entry ends the start the same way a throwing one does.
        for (const QJsonValue &entry : urls) {
            if (!entry.isObject())
                co_return;
            playlists.append(PlayListModel::fromJson(entry.toObject()));
        }
    } catch (const std::exception &) {
        co_return; // a broken entry: nothing is published
    }
    // The array is saved back in compact form, also when it came from the core box.
    m_storage->saveCoreData(StorageKeys::playlists, compactJson(urls));
    context->updatePlayList(playlists);

    // A repository destroyed during this wait stops the start here.
    co_await QCoro::sleepFor(m_delays.beforeSelect);
    if (!guard)
        co_return;
    // An empty id makes select use the recently used playlist.
    co_await select(context, QString(), true);
}

QCoro::Task<> PlaylistRepository::select(Context context, QString playlistId, bool navigate)
{
    const QPointer<QObject> guard(m_anchor.get());
    // Selections may overlap (the user picks one playlist, then another before the first has
    // loaded): the newest wins. An older one stops at its next wait and changes nothing after it.
    const quint64 generation = ++m_selectionGeneration;
    // guard is captured by reference. It lives in this coroutine's frame, so the lambda stays
    // valid across every wait below.
    const auto superseded = [this, &guard, generation] { return !guard || m_selectionGeneration != generation; };

    const PlayListList playlists = context->playlists();
    if (playlists.isEmpty())
        co_return;
    // With no id given, the recently used playlist is taken, or the first playlist when none was
    // saved. An id not in the list also falls back to the first.
    if (playlistId.isEmpty()) {
        playlistId = m_storage->getCoreData(StorageKeys::recentPlaylistId);
        if (playlistId.isEmpty())
            playlistId = playlists.first()->id;
    }
    std::shared_ptr<PlayListModel> selected = playlists.first();
    for (const auto &playlist : playlists) {
        if (playlist->id == playlistId) {
            selected = playlist;
            break;
        }
    }

    // The choice is saved as recent before the box opens, so a selection overtaken later still
    // leaves its id as the recent one.
    m_storage->saveCoreData(StorageKeys::recentPlaylistId, selected->id);
    const std::shared_ptr<Box> box = co_await m_storage->openDataBox(selected->id);
    // A box that fails to open ends the selection, and the previous box and account stay in use.
    if (superseded() || !box)
        co_return;

    if (navigate)
        context->selectPlayList(selected->id, true);

    const Account account = co_await accountOf(selected->url);
    if (superseded())
        co_return;
    // The data box, the account and the catalogue change together, with no wait between them,
    // so a catalogue request always pairs the box and the account of one playlist.
    m_storage->useDataBox(box);
    applyAccount(context, account);
    // isM3uPlaylist follows the login outcome, so an Xtream address whose login failed is handled
    // as M3U and its URL is loaded as a list. Xtream accounts get an empty URL and load from the
    // account values set just above.
    const bool isXtream = account.login.ok;
    AppValues::instance().isM3uPlaylist = !isXtream;
    // A playlist without an expiry (an M3U list, or an account that gives none) shows none,
    // not the one of the playlist used before.
    if (context && !(isXtream && account.login.expireAt))
        context->updateExpired(QString());
    // The catalogue loads on by itself; the session does not wait for it.
    context->loadContents(isXtream ? QString() : selected->url);

    if (!navigate)
        co_return;
    // Only a navigating selection waits and then shows the home screen, and only if no newer
    // selection and no destruction came first.
    co_await QCoro::sleepFor(m_delays.beforeHome);
    if (superseded())
        co_return;
    context->showHome();
}

QCoro::Task<PlaylistRepository::Account> PlaylistRepository::accountOf(QString url)
{
    const QPointer<QObject> guard(m_anchor.get());
    Account account;
    // An address without Xtream account parts gives an Account with no connection, and no login is
    // tried.
    account.connection = XtreamAccount::connectionFromUrl(url);
    if (!account.connection)
        co_return account;
    XtreamAccount::LoginResult login = co_await XtreamAccount::login(*m_network, account.connection->apiUrl);
    // A login that finished after the repository was destroyed is dropped, so the caller sees the
    // default login result.
    if (guard)
        account.login = std::move(login);
    co_return account;
}

void PlaylistRepository::applyAccount(const Context &context, const Account &account)
{
    if (!account.connection)
        return; // no account in the URL: the previous connection values stay
    AppValues &values = AppValues::instance();
    values.xtreamServer = account.connection->server;
    values.xtreamUsername = account.connection->username;
    values.xtreamPassword = account.connection->password;
    values.xtreamApiUrl = account.connection->apiUrl;
    // Credentials and connection counts are written even when the login failed; the server time
    // offset and the expiry only after a successful one.
    values.xtreamMaxConnections = account.login.maxConnections;
    values.xtreamActiveConnections = account.login.activeConnections;
    if (!account.login.ok)
        return;
    values.serverTimeOffset = account.login.serverTimeOffset;
    if (account.login.expireAt && context)
        context->updateExpired(*account.login.expireAt);
}

QCoro::Task<bool> PlaylistRepository::checkIsXtreme(Context context, QString url)
{
    const QPointer<QObject> guard(m_anchor.get());
    const Account account = co_await accountOf(url);
    if (!guard)
        co_return false;
    // The probed account's values go into AppValues at once, as in select, and the login outcome
    // is the answer.
    applyAccount(context, account);
    co_return account.login.ok;
}

QCoro::Task<bool> PlaylistRepository::login(Context context)
{
    const QPointer<QObject> guard(m_anchor.get());
    // Logs in again with the API address stored by the last applyAccount. On failure, AppValues
    // keep their earlier values.
    const XtreamAccount::LoginResult result =
        co_await XtreamAccount::login(*m_network, AppValues::instance().xtreamApiUrl);
    if (!guard || !result.ok)
        co_return false;
    AppValues::instance().serverTimeOffset = result.serverTimeOffset;
    AppValues::instance().xtreamMaxConnections = result.maxConnections;
    AppValues::instance().xtreamActiveConnections = result.activeConnections;
    if (result.expireAt && context)
        context->updateExpired(*result.expireAt);
    co_return true;
}

bool PlaylistRepository::isDemoPlaylist(const PlayListModel &playlist)
{
    return playlist.id == QLatin1String("0");
}

// ---- editing --------------------------------------------------------------------------------

QCoro::Task<bool> PlaylistRepository::editPlaylist(Context context, QString playlistId, QString name, QString url,
                                                   QString type)
{
    QJsonObject payload = deviceFields();
    payload.insert(QStringLiteral("playlist_id"), playlistId);
    payload.insert(QStringLiteral("playlist_name"), name);
    payload.insert(QStringLiteral("playlist_url"), url);
    payload.insert(QStringLiteral("playlist_type"), type);
    // The answer is read as the playlist record itself, not as a scrambled "data" field.
    const Answer answer = co_await postScrambled(QStringLiteral("/playlists"), payload);
    if (!answer.ok)
        co_return false;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    if (!document.isObject())
        co_return false;
    std::shared_ptr<PlayListModel> model;
    try {
        model = PlayListModel::fromJson(document.object());
    } catch (const std::exception &) {
        co_return false;
    }

    PlayListList playlists = context->playlists();
    // An empty id adds the returned playlist at the end. Otherwise it replaces the entry of that
    // id, and an id no longer listed gives false with nothing published.
    const bool adding = playlistId.isEmpty();
    QString previousUrl;
    if (adding) {
        playlists.append(model);
    } else {
        qsizetype at = -1;
        for (qsizetype i = 0; i < playlists.size(); ++i) {
            if (playlists[i]->id == playlistId) {
                at = i;
                break;
            }
        }
        if (at < 0)
            co_return false;
        previousUrl = playlists[at]->url;
        playlists[at] = model;
    }
    context->updatePlayList(playlists);
    // The first playlist added to an empty list is selected without navigating; other additions
    // leave the selection alone.
    if (adding && playlists.size() == 1) {
        context->selectPlayList(model->id, false);
    } else if (!adding && model->url != previousUrl && context->selectedPlaylistId() == model->id) {
        // The playlist in use now lives elsewhere: its cached catalogue belongs to the old address,
        // so it goes, and the selection runs again (account, then catalogue from the new address).
        ContentRepository::clearSavedContents(*m_storage);
        context->selectPlayList(model->id, false);
    }
    co_return true;
}

QCoro::Task<bool> PlaylistRepository::deletePlaylist(Context context, QString playlistId)
{
    QJsonObject payload = deviceFields();
    payload.insert(QStringLiteral("playlist_id"), playlistId);
    const Answer answer = co_await postScrambled(QStringLiteral("/playlists/delete"), payload);
    if (!answer.ok)
        co_return false;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    // Only a "status" of boolean true counts as deleted; anything else changes nothing here.
    if (!document.isObject() || document.object().value(QLatin1String("status")) != QJsonValue(true))
        co_return false;

    // Its pending writes reach the file; the file itself stays.
    m_storage->closeDataBox(playlistId);

    PlayListList playlists = context->playlists();
    qsizetype at = -1;
    for (qsizetype i = 0; i < playlists.size(); ++i) {
        if (playlists[i]->id == playlistId) {
            at = i;
            break;
        }
    }
    if (context->selectedPlaylistId() == playlistId) {
        // When the deleted playlist is the selected one and no other remains, the shown contents
        // are cleared instead.
        if (playlists.size() < 2) {
            context->clearContents();
        } else {
            // The one before it, or the second when it was the first. This selection reads the list
            // that still holds the deleted playlist; the shortened one is published meanwhile.
            const qsizetype neighbour = at > 0 ? at - 1 : (at == 0 ? 1 : 0);
            context->selectPlayList(playlists[neighbour]->id, false);
        }
    }
    if (at >= 0)
        playlists.removeAt(at);
    context->updatePlayList(playlists);
    co_return true;
}

QCoro::Task<bool> PlaylistRepository::updatePin(QString pin)
{
    const QJsonObject payload{{"mac_address", AppValues::instance().macAddress}, {"parent_control", pin}};
    const Answer answer = co_await postScrambled(QStringLiteral("parent-control/update"), payload);
    if (!answer.ok)
        co_return false;
    // The service says so when it refused the PIN; any other answer counts as taken.
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    const QJsonValue status = document.isObject() ? document.object().value(QLatin1String("status")) : QJsonValue();
    // Only a boolean false status means refused. A non-JSON answer, a missing status or a status
    // of 0 all give true.
    co_return !(status.isBool() && !status.toBool());
}
