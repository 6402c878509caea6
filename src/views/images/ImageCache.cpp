/*
 * Fetches HTTP(S) images, decodes them on a worker thread and answers callbacks on the UI thread.
 * load() answers from the memory QCache when it can. Otherwise it adds a Waiter to the single Job
 * for that URL, so requests for one URL share one download. startNext() starts queued jobs up to
 * maxInFlight. finished() decodes once per waiter's target and stores each result under a
 * URL-and-size key. Owners are watched through destroyed; forget() removes their waiters, then
 * drops and aborts any job left with none.
 */
#include "views/images/ImageCache.h"

#include "views/platform/Platform.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QtConcurrent>

namespace {
// Scaling happens inside the reader and only ever shrinks. A 1000x500 source for a 200x200 target
// expands to 400x200, which is narrower, so it is read at 400x200. A 100x50 source would scale to
// 400x200, wider than itself, so it is read at its own size.
QImage decode(const QByteArray &bytes, QSize target)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid() && target.isValid() && !target.isEmpty()) {
        const QSize scaled = original.scaled(target, Qt::KeepAspectRatioByExpanding);
        if (scaled.width() < original.width())
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

qint64 costOf(const QImage &image)
{
    // At least 1, so every entry counts against the budget.
    return qMax<qint64>(1, image.sizeInBytes());
}
} // namespace

ImageCache::ImageCache(Config config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_network(new QNetworkAccessManager(this))
{
    // At least one byte of budget even when memoryBytes is zero or negative.
    m_memory.setMaxCost(qMax(1, m_config.memoryBytes));
    // With no folder there is no disk cache, and every load that misses memory downloads again.
    if (!m_config.diskFolder.isEmpty()) {
        auto *disk = new QNetworkDiskCache(m_network);
        disk->setCacheDirectory(m_config.diskFolder);
        disk->setMaximumCacheSize(m_config.diskBytes);
        m_network->setCache(disk);
    }
}

ImageCache::~ImageCache()
{
    for (auto it = m_watched.begin(); it != m_watched.end(); ++it)
        disconnect(it.value());
    for (const auto &job : std::as_const(m_jobs))
        if (job->reply)
            job->reply->abort();
}

ImageCache::Config ImageCache::programConfig()
{
    Config config;
    config.diskFolder = Platform::cacheFolder() + QStringLiteral("/images");
    return config;
}

QString ImageCache::memoryKey(const QUrl &url, QSize target)
{
    // The same URL at another target is a separate entry. A 200x300 target gives a key ending in
    // "|200x300".
    return QStringLiteral("%1|%2x%3").arg(url.toString()).arg(target.width()).arg(target.height());
}

void ImageCache::load(const QUrl &url, QSize target, QObject *owner, Callback done)
{
    if (!done)
        return;
    const QString scheme = url.scheme();
    // Anything but a valid http or https URL is answered at once with a null image.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        done(QImage());
        return;
    }
    if (const QImage held = inMemory(url, target); !held.isNull()) {
        done(held);
        return;
    }
    // One destroyed connection per owner, however many requests it makes.
    if (owner && !m_watched.contains(owner))
        m_watched.insert(owner, connect(owner, &QObject::destroyed, this, [this, owner] { forget(owner); }));

    const QString key = url.toString();
    auto job = m_jobs.value(key);
    // A later request for a URL joins the existing job, whether queued or running, and is not
    // queued again.
    if (!job) {
        job = std::make_shared<Job>();
        job->url = url;
        m_jobs.insert(key, job);
        m_queue.push_back(job);
    }
    // owned records that an owner was given, because a null QPointer alone cannot tell "none" from
    // "destroyed".
    job->waiters.push_back(Waiter{owner, owner != nullptr, target, std::move(done)});
    startNext();
}

QImage ImageCache::inMemory(const QUrl &url, QSize target) const
{
    const QImage *hit = m_memory.object(memoryKey(url, target));
    return hit ? *hit : QImage();
}

void ImageCache::cancel(QObject *owner)
{
    if (m_watched.contains(owner))
        disconnect(m_watched.take(owner));
    forget(owner);
}

void ImageCache::forget(QObject *owner)
{
    m_watched.remove(owner);
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        auto job = it.value();
        auto &w = job->waiters;
        // A destroyed owner reads as null through its QPointer; drop those too.
        w.erase(std::remove_if(w.begin(), w.end(),
                               [owner](const Waiter &x) { return x.owned && (x.owner == owner || x.owner.isNull()); }),
                w.end());
        if (!w.empty()) {
            ++it;
            continue;
        }
        // The job leaves m_jobs before the abort, so finished() finds it unwanted.
        it = m_jobs.erase(it);
        const auto queued = std::find(m_queue.begin(), m_queue.end(), job);
        if (queued != m_queue.end())
            m_queue.erase(queued);
        if (job->reply)
            job->reply->abort(); // finished() sees the job gone and only frees the slot
    }
}

void ImageCache::startNext()
{
    while (m_inFlight < m_config.maxInFlight && !m_queue.empty()) {
        auto job = m_queue.front();
        m_queue.pop_front();
        QNetworkRequest request(job->url);
        // PreferCache lets a stale disk copy answer without a new download.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(m_config.transferTimeoutMs);
        job->reply = m_network->get(request);
        ++m_inFlight;
        connect(job->reply, &QNetworkReply::finished, this, [this, job] { finished(job); });
    }
}

void ImageCache::finished(const std::shared_ptr<Job> &job)
{
    QNetworkReply *reply = job->reply;
    job->reply = nullptr;
    --m_inFlight;
    reply->deleteLater();
    // Comparing pointers tells this job apart from a newer job for the same URL added after
    // forget() dropped this one.
    const bool wanted = m_jobs.value(job->url.toString()) == job;
    if (wanted)
        m_jobs.remove(job->url.toString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 is accepted along with any 2xx.
    const bool ok = wanted && reply->error() == QNetworkReply::NoError && (status == 0 || status / 100 == 2);
    const QByteArray bytes = ok ? reply->readAll() : QByteArray();
    // The freed slot is refilled before any decoding or delivery starts.
    startNext();
    if (!wanted)
        return;
    for (const Waiter &waiter : job->waiters) {
        const QString key = memoryKey(job->url, waiter.target);
        if (!ok) {
            deliver(QImage(), waiter);
            continue;
        }
        // One concurrent decode per waiter at its own target, all from the same bytes.
        auto *watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, key, waiter] {
            watcher->deleteLater();
            const QImage image = watcher->result();
            // Only non-null images are kept, so a failed image is fetched again by the next
            // load().
            if (!image.isNull())
                m_memory.insert(key, new QImage(image), costOf(image));
            deliver(image, waiter);
        });
        watcher->setFuture(QtConcurrent::run(decode, bytes, waiter.target));
    }
}

void ImageCache::deliver(const QImage &image, const Waiter &waiter)
{
    // Requests made without an owner are always answered; owned ones only while the owner lives.
    if (waiter.owned && waiter.owner.isNull())
        return;
    waiter.done(image);
}
