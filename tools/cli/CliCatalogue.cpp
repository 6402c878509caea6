/*
 * Implements CliCatalogue::open, which strips the shared --data, --playlist and optional --summary
 * options from the argument list, points AppValues at the TMDB settings and a data directory,
 * opens a StorageRepository and builds a ContentRepository over it. Without --data a QTemporaryDir
 * and the playlist id cli are used, so every command still gets a working store. The destructor
 * releases the repository before flushing the storage and closing all boxes.
 */
#include "CliCatalogue.h"
#include "store/Settings.h"

#include "CliCommand.h"

#include "core/AppValues.h"
#include "repositories/content/ContentRepository.h"
#include "store/BoxStore.h"
#include "store/StorageRepository.h"

#include <QCoroTask>
#include <QJsonDocument>

#include <cstdio>

std::optional<std::unique_ptr<CliCatalogue>> CliCatalogue::open(QStringList &args, bool allowSummary)
{
    std::unique_ptr<CliCatalogue> cli(new CliCatalogue);
    QString dataDir;
    QString playlist;
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--data") || arg == QLatin1String("--playlist")) {
            if (i + 1 >= args.size()) {
                cliFail(QStringLiteral("%1 needs a value").arg(arg));
                return std::nullopt;
            }
            (arg == QLatin1String("--data") ? dataDir : playlist) = args[++i];
        } else if (allowSummary && arg == QLatin1String("--summary")) {
            cli->m_summary = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            cliFail(QStringLiteral("unknown option %1").arg(arg));
            return std::nullopt;
        } else {
            rest.append(arg);
        }
    }
    // Only one of the pair given is an error; both or neither are accepted.
    if (dataDir.isEmpty() != playlist.isEmpty()) {
        cliFail(QStringLiteral("--data and --playlist go together"));
        return std::nullopt;
    }
    // The caller is left with only the positional arguments.
    args = rest;

    AppValues &values = AppValues::instance();
    // TMDB hosts and key may be pointed elsewhere (a local stand-in) through the environment.
    values.tmdbApiUrl = qEnvironmentVariable("TMDB_API_URL", QStringLiteral("https://api.themoviedb.org/3/"));
    values.tmdbImageUrl = qEnvironmentVariable("TMDB_IMAGE_URL", QStringLiteral("https://image.tmdb.org/t/p/"));
    values.tmdbKey = qEnvironmentVariable("TMDB_KEY");
    if (dataDir.isEmpty()) {
        cli->m_scratch = std::make_unique<QTemporaryDir>();
        if (!cli->m_scratch->isValid()) {
            cliFail(QStringLiteral("cannot create a temporary store"));
            return std::nullopt;
        }
        dataDir = cli->m_scratch->path();
        playlist = QStringLiteral("cli");
    }
    values.localDataPath = dataDir;
    cli->m_storage = std::make_shared<StorageRepository>();
    if (!QCoro::waitFor(cli->m_storage->initCoreStorage()) ||
        !QCoro::waitFor(cli->m_storage->initDataStroage(playlist))) {
        cliFail(QStringLiteral("cannot open the store in %1: %2").arg(dataDir, cli->m_storage->lastError()));
        return std::nullopt;
    }
    cli->m_content = std::make_unique<ContentRepository>(cli->m_storage, nullptr,
                                                         std::make_shared<Settings>(cli->m_storage), &values);
    return cli;
}

CliCatalogue::~CliCatalogue()
{
    // The repository goes first, while the storage it was built over is still open; only then is
    // storage flushed and every box closed.
    m_content.reset();
    if (m_storage)
        m_storage->flush();
    BoxStore::closeAll();
}

void CliCatalogue::print(const QJsonObject &document)
{
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
