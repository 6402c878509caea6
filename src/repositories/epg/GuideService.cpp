#include "repositories/epg/GuideService.h"

#include "repositories/content/m3u/M3uParser.h"
#include "repositories/epg/GuideBuild.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

GuideService::GuideService(QNetworkAccessManager &network, QObject *parent) : QObject(parent), m_network(network)
{
}

GuideService::~GuideService()
{
    cancelRunning();
}

void GuideService::note(const QString &step)
{
    m_steps.append(step);
    if (m_steps.size() > 24)
        m_steps.removeFirst();
}

void GuideService::cancelRunning()
{
    ++m_generation;
    if (m_job) {
        note(QStringLiteral("cancel"));
        *m_job->cancel = true;
        m_job->stop->stop();
        m_job.reset();
    }
    if (m_loading) {
        m_loading = false;
        emit loadEnded();
    }
}

void GuideService::clear()
{
    note(QStringLiteral("clear"));
    cancelRunning();
    m_key.clear();
    m_guide.reset();
    m_freshAt = 0;
}

void GuideService::load(const QString &key, const QString &folder, const QByteArray &playlistText,
                        const QHash<QString, QByteArray> &manual, int refreshDays, const StreamHeaders &headers)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (key == m_key && (m_loading || (m_guide && m_freshAt > 0 && now - m_freshAt < qint64(refreshDays) * 86400))) {
        note(QStringLiteral("kept"));
        return;
    }
    note(QStringLiteral("load"));
    if (key != m_key) {
        clear();
        m_key = key;
    } else {
        cancelRunning();
    }
    m_loading = true;
    auto job = std::make_shared<Job>();
    job->folder = folder;
    job->playlistText = playlistText;
    job->manual = manual;
    job->headers = headers;
    job->cancel = std::make_shared<std::atomic<bool>>(false);
    job->stop = std::make_shared<GuideFetch::Stop>();
    m_job = std::move(job);
    run(m_generation);
}

QCoro::Task<> GuideService::run(quint64 generation)
{
    QPointer<GuideService> self(this);
    // The job stays alive with this copy even when a newer load replaces the service's own.
    const std::shared_ptr<Job> job = m_job;
    const QString folder = job->folder;
    const std::shared_ptr<std::atomic<bool>> cancel = job->cancel;
    const std::shared_ptr<GuideFetch::Stop> stop = job->stop;
    // The input is built and read on workers and only pointed to here: a playlist of 100,000
    // channels is never copied on this thread. Named closures: g++ 12 destroys a closure passed
    // as a temporary inside co_await twice.
    const auto shared = std::make_shared<GuideBuildInput>();
    GuideBuildInput &input = *shared;
    const auto parse = [shared, text = job->playlistText] {
        shared->playlist = parseM3uGuide(text);
        if (shared->playlist.sources.isEmpty())
            shared->playlist.channels.clear(); // freed here, not on the UI thread
    };
    QFuture<void> parsing = QtConcurrent::run(parse);
    co_await parsing;
    if (!self || generation != m_generation)
        co_return;
    note(QStringLiteral("sources:%1").arg(input.playlist.sources.size()));
    if (input.playlist.sources.isEmpty()) {
        m_loading = false;
        emit loadEnded();
        co_return;
    }
    input.manual = job->manual;
    for (const QString &source : input.playlist.sources) {
        const QUrl address(source);
        const GuideFetch::Result fetched = co_await GuideFetch::fetch(m_network, address, folder, stop, job->headers);
        if (!self || generation != m_generation)
            co_return;
        // A failed download falls back on the copy of the last one, if any.
        input.sources.push_back(GuideSourceFile{source, fetched.path, fetched.error});
    }
    if (!m_cleaned.contains(folder)) {
        // Programme files a guide of an earlier run left behind (the program ended before the
        // guide that owned them was dropped).
        m_cleaned.insert(folder);
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("programmes-*.guide")}, QDir::Files)) {
            const QString path = dir.filePath(name);
            if (!m_guide || m_guide->path() != path)
                QFile::remove(path);
        }
    }
    input.outputPath = QDir(folder).filePath(
        QStringLiteral("programmes-%1-%2.guide").arg(QDateTime::currentMSecsSinceEpoch()).arg(generation));
    input.now = QDateTime::currentSecsSinceEpoch();
    const auto build = [shared, cancel] {
        std::shared_ptr<Guide> guide = buildGuide(*shared, *cancel);
        std::vector<GuidePlaylistChannel>().swap(shared->playlist.channels);
        return guide;
    };
    QFuture<std::shared_ptr<Guide>> building = QtConcurrent::run(build);
    std::shared_ptr<Guide> built = co_await building;
    if (!self || generation != m_generation)
        co_return; // dropped: its file goes with it
    note(built ? QStringLiteral("built") : QStringLiteral("not-built"));
    m_loading = false;
    bool whole = built != nullptr;
    if (built) {
        // A copy that cannot be read is fetched whole next time, not confirmed by its validators.
        for (const GuideSourceSummary &source : built->sources()) {
            if (!source.error.isEmpty())
                QFile::remove(GuideFetch::cachePath(folder, QUrl(source.url)) + QStringLiteral(".meta"));
        }
        for (const GuideSourceSummary &source : built->sources())
            whole = whole && source.error.isEmpty();
        // A source that fails now while the guide shown has its programmes: keep that guide.
        bool losesSource = false;
        if (m_guide) {
            for (const GuideSourceSummary &source : built->sources()) {
                if (source.error.isEmpty())
                    continue;
                for (const GuideSourceSummary &before : m_guide->sources())
                    losesSource = losesSource || (before.url == source.url && before.error.isEmpty());
            }
        }
        if (!losesSource)
            m_guide = built;
    }
    m_freshAt = whole ? input.now : 0;
    const bool changed = built && m_guide == built;
    emit loadEnded();
    if (changed && self)
        emit guideChanged();
}

QCoro::Task<std::shared_ptr<const Guide>> GuideService::waitGuide()
{
    QPointer<GuideService> self(this);
    while (!m_guide && m_loading) {
        co_await qCoro(this, &GuideService::loadEnded);
        if (!self)
            co_return std::shared_ptr<const Guide>();
        // A load started over (the playlist's text again, newer) ends the one waited for with no
        // guide; the new one has begun once this turn of the event loop is over: wait for it too.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self)
            co_return std::shared_ptr<const Guide>();
    }
    note(m_guide ? QStringLiteral("wait:guide") : QStringLiteral("wait:none"));
    // A copy made here: the task's promise moves from an lvalue it is handed, and handing it the
    // member would take the guide away from the service (and from every later request).
    co_return std::shared_ptr<const Guide>(m_guide);
}
