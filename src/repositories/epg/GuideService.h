#pragma once

#include "repositories/epg/Guide.h"
#include "repositories/epg/GuideFetch.h"

#include "models/ChannelStream.h"
#include <QByteArray>
#include <QCoroTask>
#include <QHash>

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QNetworkAccessManager;

// Keeps the programme guide of the selected M3U playlist. A load downloads the playlist's
// guide sources into its cache folder (on the event loop, the bodies straight to the disk),
// then reads them on worker threads; the UI thread only ever waits. A finished load replaces
// the guide at once; a failed or cancelled one leaves the one before in place and is not
// counted as fresh, so the next load asks again.
class GuideService final : public QObject {
    Q_OBJECT
public:
    explicit GuideService(QNetworkAccessManager &network, QObject *parent = nullptr);
    ~GuideService() override;

    // Loads the guide of a playlist (`key` names it; `folder` is its cache folder), unless the
    // guide of the same playlist was loaded within `refreshDays`. Switching to another playlist
    // drops the guide shown and stops a load in progress.
    void load(const QString &key, const QString &folder, const QByteArray &playlistText,
              const QHash<QString, QByteArray> &manual, int refreshDays, const StreamHeaders &headers = {});
    // Forgets the guide (an account with a guide of its own is selected).
    void clear();

    std::shared_ptr<const Guide> guide() const { return m_guide; }
    bool isLoading() const { return m_loading; }
    // The guide, after the load in progress when there is none yet.
    QCoro::Task<std::shared_ptr<const Guide>> waitGuide();
    // The service's last steps, oldest first ("load", "sources:1", "built", "clear", ...): what a
    // guide that never showed went through.
    QStringList recentSteps() const { return m_steps; }

signals:
    // A load ended (the guide may or may not have changed).
    void loadEnded();
    // A newly built guide took the place of the one held (or of none).
    void guideChanged();

private:
    // What one load works on. The load's coroutine takes only its generation and holds the job
    // through a local copy of the pointer: objects handed to a coroutine as parameters were seen
    // released twice by this compiler.
    struct Job {
        QString folder;
        QByteArray playlistText;
        QHash<QString, QByteArray> manual;
        StreamHeaders headers;
        std::shared_ptr<std::atomic<bool>> cancel;
        std::shared_ptr<GuideFetch::Stop> stop;
    };
    QCoro::Task<> run(quint64 generation);
    void cancelRunning();
    void note(const QString &step);

    QNetworkAccessManager &m_network;
    QString m_key;
    std::shared_ptr<const Guide> m_guide;
    qint64 m_freshAt = 0; // when the guide shown was loaded whole; 0 when never
    bool m_loading = false;
    quint64 m_generation = 0;
    std::shared_ptr<Job> m_job; // the load in progress
    QSet<QString> m_cleaned;    // cache folders swept of earlier runs' programme files
    QStringList m_steps;        // recentSteps()
};
