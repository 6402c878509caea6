#pragma once

#include "blocs/guide/GuideGrid.h"
#include "models/ProgramModel.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <vector>

struct ProgramTable;

// The programmes of the guide grid's channels, asked for the channels on screen only and kept per
// channel (the least recently shown go first once more than `capacity` are kept). A channel's
// programmes come from one request; a few run at once, and a channel scrolled away before its
// turn is not asked for.
class GuideProgrammes final : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<ProgramTable>(QString channelId)>;

    // One channel's programmes in order of start: their times, titles and descriptions read once
    // and kept compact (a fortnight of a channel is a few hundred programmes).
    struct Row {
        std::vector<GuideSpan> spans;
        std::vector<QString> titles;
        std::vector<QByteArray> descriptions; // UTF-8
        std::vector<QString> catchupIds;

        // The programme as the rest of the program knows it (the catch-up page plays it).
        std::shared_ptr<ProgramModel> program(size_t index) const;
    };

    // The rows kept: those on screen and a page around them are always kept, and enough beyond
    // for stepping back and forth without asking again.
    static constexpr int kDefaultCapacity = 72;
    static constexpr int kAtOnce = 4;

    explicit GuideProgrammes(Fetch fetch, int capacity = kDefaultCapacity, QObject *parent = nullptr);
    ~GuideProgrammes() override;

    // The channels shown now, in the order they should arrive. Channels kept are only marked as
    // used; the others are asked for.
    void want(const QStringList &channelIds);

    // The kept row of a channel; null while it has not arrived.
    const Row *rowOf(const QString &channelId) const;
    std::span<const GuideSpan> spansOf(const QString &channelId) const;
    int keptCount() const { return int(m_rows.size()); }
    int requestCount() const { return m_requests; }
    bool isLoading(const QString &channelId) const { return m_running.contains(channelId); }

    // A programme table as the grid keeps it: sorted by start, programmes without valid times left
    // out, titles decoded.
    static Row rowFrom(const ProgramTable &table);

signals:
    void arrived(const QString &channelId);

private:
    void startNext();
    QCoro::Task<> load(QString channelId);
    void evict();

    Fetch m_fetch;
    int m_capacity;
    QHash<QString, std::shared_ptr<const Row>> m_rows;
    QHash<QString, quint64> m_used; // when each kept row was last wanted
    quint64 m_tick = 0;
    QStringList m_queue;
    QSet<QString> m_running;
    QSet<QString> m_wanted; // the last want(): never evicted
    int m_requests = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
