#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Posters, logos and portraits from the network. Answers are kept on disk (in the per-user
// cache folder) and reused even when stale; decoding and scaling run off the UI thread; decoded
// images are kept in memory up to a budget. At most maxInFlight downloads run at once, the rest
// wait in order. A request is tied to an owner: when the owner is destroyed, its requests are
// dropped, and a download nobody waits for any more is aborted.
class ImageCache final : public QObject {
    Q_OBJECT
public:
    struct Config {
        QString diskFolder;
        qint64 diskBytes = 256LL * 1024 * 1024;
        int memoryBytes = 64 * 1024 * 1024;
        int maxInFlight = 6;
        int transferTimeoutMs = 20000;
    };
    using Callback = std::function<void(const QImage &image)>;

    explicit ImageCache(Config config, QObject *parent = nullptr);
    ~ImageCache() override;

    // The program's cache, under the per-user cache folder.
    static Config programConfig();

    // Delivers the image scaled to cover target (not enlarged; an empty target keeps the
    // original size) on the UI thread, or a null image when it cannot be had. The callback may
    // run before load() returns when the image is in memory.
    void load(const QUrl &url, QSize target, QObject *owner, Callback done);
    // The image as load() would deliver it when it is in memory already; else a null image, and
    // nothing is asked for.
    QImage inMemory(const QUrl &url, QSize target) const;
    // Drops every request of owner.
    void cancel(QObject *owner);

    int inFlight() const { return m_inFlight; }
    int waiting() const { return int(m_queue.size()); }

private:
    struct Waiter {
        QPointer<QObject> owner;
        bool owned = false;
        QSize target;
        Callback done;
    };
    struct Job {
        QUrl url;
        std::vector<Waiter> waiters;
        QNetworkReply *reply = nullptr;
    };

    void startNext();
    void finished(const std::shared_ptr<Job> &job);
    static void deliver(const QImage &image, const Waiter &waiter);
    void forget(QObject *owner);
    static QString memoryKey(const QUrl &url, QSize target);

    Config m_config;
    QNetworkAccessManager *m_network;
    QCache<QString, QImage> m_memory;
    QHash<QString, std::shared_ptr<Job>> m_jobs; // by URL
    std::deque<std::shared_ptr<Job>> m_queue;
    QHash<QObject *, QMetaObject::Connection> m_watched;
    int m_inFlight = 0;
};
