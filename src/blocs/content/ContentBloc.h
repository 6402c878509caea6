#pragma once

#include "blocs/Bloc.h"
#include "blocs/HistoryWriter.h"
#include "blocs/content/ContentEvent.h"
#include "blocs/content/ContentSource.h"
#include "blocs/content/ContentState.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class StorageRepository;

// Owner of the loaded catalogue of the selected playlist, the live-TV selection, the programme
// list of catch-up and the two search texts. Screens read state() and send events through the
// methods below; each method only queues its event.
class ContentBloc final : public Bloc<ContentState> {
public:
    ContentBloc(std::shared_ptr<ContentSource> source, std::shared_ptr<HistoryWriter> marks,
                std::shared_ptr<StorageRepository> storage);

    // The newest load wins: an older one still under way publishes nothing more, and a clear
    // supersedes every load before it.
    void loadContents(const QString &m3uUrl = QString());
    void clear();
    // A channel row chosen with its record: the record is previewed from now on and its guide
    // asked for.
    void selectChannel(bool isCategory, int index, std::shared_ptr<ChannelModel> channel = nullptr);
    void previewChannel(std::shared_ptr<ChannelModel> channel);
    void refreshChannelGuide();
    // One channel's guide, asked of the catalogue's source for a screen that shows many channels'
    // programmes at once (the guide grid); the selection and its guide stay as they are.
    QCoro::Task<ProgramTable> programsOf(QString channelId);
    void updatePrograms(const ProgramList &programs);
    void selectProgram(int index);
    void liked(ContentsType contentType, const QString &id, bool liked);
    void watched(ContentsType contentType, const QString &id);
    void addToContinueMovies(const QString &id, double progress);
    void searchTitle(bool inContents, const QString &title);
    void clearSearch(bool inContents);
    void clearLocalContent(ContentsType contentType, const QStringList &ids);

    // The handlers; public so that a caller holding an event record can send it as it is.
    void add(LoadContents event);
    void add(ClearContents event);
    void add(SelectChannel event);
    void add(PreviewChannel event);
    void add(RefreshChannelGuide event);
    void add(ChannelGuideChanged event);
    void add(UpdatePrograms event);
    void add(SelectProgram event);
    void add(LikedContent event);
    void add(WatchedContent event);
    void add(AddToContinueMovies event);
    void add(SearchContentTitle event);
    void add(ClearContentSearch event);
    void add(ClearLocalContent event);

private:
    QCoro::Task<> onLoadContents(LoadContents event);
    void onClearContents();
    void onSelectChannel(SelectChannel event);
    void onPreviewChannel(PreviewChannel event);
    void onRefreshChannelGuide();
    void onChannelGuideChanged();
    // Previews the channel in `next`; true when it is a new one, whose guide the caller asks for
    // once `next` is published. Asked before, an answer that comes at once (a guide already
    // built) would find the channel not yet previewed and be dropped.
    bool previewIn(ContentState &next, const std::shared_ptr<ChannelModel> &channel);
    QCoro::Task<> loadChannelGuide(std::shared_ptr<ChannelModel> channel);
    void onUpdatePrograms(UpdatePrograms event);
    void onSelectProgram(SelectProgram event);
    QCoro::Task<> onLikedContent(LikedContent event);
    QCoro::Task<> onWatchedContent(WatchedContent event);
    QCoro::Task<> onAddToContinueMovies(AddToContinueMovies event);
    QCoro::Task<> onSearchContentTitle(SearchContentTitle event);
    QCoro::Task<> onClearContentSearch(ClearContentSearch event);
    void onClearLocalContent(ClearLocalContent event);

    std::shared_ptr<ContentSource> m_source;
    std::shared_ptr<HistoryWriter> m_marks;
    std::shared_ptr<StorageRepository> m_storage;
    quint64 m_loadGeneration = 0; // the newest LoadContents or ClearContents
    int m_guideRequests = 0;
    QStringList m_guideTrail; // what became of the last guide requests, newest last
    void noteGuide(const QString &step);
    std::function<qint64()> m_now; // seconds since the epoch

public:
    // Guides asked for so far.
    int guideRequests() const { return m_guideRequests; }
    // What became of the last guide requests ("ask:<id>", then "shown", "moved", "none", "no-now"
    // or "failed"), so that a guide that never shows can say why.
    const QStringList &guideTrail() const { return m_guideTrail; }
    // The clock the guide is read against; the system clock unless a test sets another.
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }
};
