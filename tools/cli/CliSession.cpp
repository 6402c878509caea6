/*
 * Runs a device session against a playlist service from the command line and prints what it
 * learned as indented JSON. AppValues is filled from the arguments, the core storage is opened
 * synchronously, and a PlaylistRepository is started with a ConsoleContext standing in for the
 * screen. A local QEventLoop then runs until the context sees the catalogue start or the
 * no-connection view, or until a single-shot timer fires. The result goes to stdout, the box
 * stores are closed, and the exit code tells whether a catalogue URL was reached.
 */
#include "CliCommand.h"

#include "core/AppValues.h"
#include "repositories/data_encode/DataEncodeRepository.h"
#include "repositories/playlist/PlaylistRepository.h"
#include "repositories/playlist/ScreenContext.h"
#include "repositories/util/UtilRepository.h"
#include "store/BoxStore.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

const char *const SessionUsage = "usage: session API_URL DATA_DIR DEVICE_ID [TIMEOUT_SECONDS]";

// Stands in for the shell: keeps the published list and stops the run once the catalogue of the
// selected playlist has been started, or the no-connection view would be shown.
class ConsoleContext final : public ScreenContext {
public:
    // The loop is held by reference, so it must outlive this context; runSession keeps both in one
    // scope.
    explicit ConsoleContext(QEventLoop &loop) : m_loop(loop) {}

    PlayListList list;
    std::optional<QString> selected;
    std::optional<QString> catalogueUrl;
    bool noConnection = false;

    PlayListList playlists() const override { return list; }
    std::optional<QString> selectedPlaylistId() const override { return selected; }
    void updatePlayList(const PlayListList &playlists) override { list = playlists; }
    void selectPlayList(const QString &playlistId, bool) override { selected = playlistId; }
    // A catalogue URL is the success case, so it is recorded and the loop ends at once.
    void loadContents(const QString &m3uUrl) override
    {
        catalogueUrl = m3uUrl;
        m_loop.quit();
    }
    void clearContents() override {}
    void updateExpired(const QString &) override {}
    // The retry callback is dropped; the run ends here and noConnection records why.
    void showNoConnectAlert(std::function<void()>) override
    {
        noConnection = true;
        m_loop.quit();
    }
    void showHome() override {}

private:
    QEventLoop &m_loop;
};

int runSession(const QStringList &args)
{
    if (args.size() < 3 || args.size() > 4)
        return cliFail(QString::fromLatin1(SessionUsage));
    bool ok = true;
    // Without a fourth argument ok stays true and the limit is 30 seconds; "abc" clears ok, and
    // "0" or "-5" fails the positive check below.
    const int timeoutSeconds = args.size() == 4 ? args[3].toInt(&ok) : 30;
    if (!ok || timeoutSeconds <= 0)
        return cliFail(QString::fromLatin1(SessionUsage));

    AppValues &values = AppValues::instance();
    values.appType = QStringLiteral("windows");
    values.appVersion = QStringLiteral("cli");
    values.apiUrl = args[0];
    values.localDataPath = QDir(args[1]).absolutePath();
    values.deviceId = args[2];
    auto storage = std::make_shared<StorageRepository>();
    if (!QCoro::waitFor(storage->initCoreStorage()))
        return cliFail(QStringLiteral("cannot open the core box in %1: %2").arg(args[1], storage->lastError()));
    PlaylistRepository repository(storage, std::make_shared<UtilRepository>(storage),
                                  std::make_shared<DataEncodeRepository>(), std::make_shared<Settings>(storage));

    QEventLoop loop;
    auto context = std::make_shared<ConsoleContext>(loop);
    // Runs on by itself; the loop ends at the catalogue start, the no-connection view or the limit.
    repository.load(context);
    // The timer is parented to the loop, so it quits only that loop.
    QTimer::singleShot(timeoutSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();

    QJsonArray playlists;
    for (const auto &p : context->list)
        playlists.append(p->toJson());
    QJsonObject out{{"deviceKey", values.deviceKey},
                    {"macAddress", values.macAddress},
                    {"languageCode", values.languageCode},
                    {"playlists", playlists},
                    {"selected", context->selected.value_or(QString())},
                    {"noConnection", context->noConnection}};
    // Catalogue and account fields are added only on success, and they are read from AppValues
    // after the run.
    if (context->catalogueUrl) {
        out.insert("isM3uPlaylist", values.isM3uPlaylist);
        out.insert("catalogueUrl", *context->catalogueUrl);
        out.insert("xtreamServer", values.xtreamServer);
        out.insert("serverTimeOffset", values.serverTimeOffset);
    }
    const QByteArray text = QJsonDocument(out).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    BoxStore::closeAll();
    // A timeout and a no-connection end both give CliNotFound; the noConnection field in the JSON
    // tells them apart.
    return context->catalogueUrl ? CliOk : CliNotFound;
}

} // namespace

TAVREL_CLI_COMMAND("session", "authenticate a device with a playlist service and select its playlist", runSession);
