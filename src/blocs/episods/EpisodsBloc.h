#pragma once

#include "blocs/Bloc.h"
#include "blocs/HistoryWriter.h"
#include "blocs/episods/EpisodsEvent.h"
#include "blocs/episods/EpisodsState.h"

#include <QCoroTask>

#include <memory>
#include <optional>

struct AppValues;
class ContentBloc;
class StorageRepository;

// Seasons and episodes of the one series the user has open. Built from the series detail answer
// for an Xtream Codes account, taken from the parsed series for an M3U playlist. Watching or
// liking the first episode of a series also marks the series in the content controller, which
// must outlive this one.
class EpisodsBloc final : public Bloc<EpisodsState> {
public:
    // `values` tells whether the selected playlist is an M3U playlist; it stays current.
    EpisodsBloc(ContentBloc *contentBloc, std::shared_ptr<HistoryWriter> marks,
                std::shared_ptr<StorageRepository> storage, const AppValues *values);

    void loadEpisods(const std::shared_ptr<ContentModel> &content, const QJsonObject &details);
    void clear();
    void selectEpisod(bool isSeason, int index);
    void watched(const QString &id);
    void addToContinueEpisods(const QString &id, double progress);
    void searchTitle(const QString &title);
    void liked(const QString &id, bool liked);
    void clearSearch();

    void add(LoadEpisods event);
    void add(ClearEpisods event);
    void add(SelectEpisod event);
    void add(WatchedEpisod event);
    void add(AddToContinueEpisods event);
    void add(SearchEpisodsTitle event);
    void add(LikedEpisod event);
    void add(ClearEpisodsSearch event);

    struct Built {
        SeasonList seasons;
        EpisodList episods;
    };
    // The seasons and episodes of an Xtream Codes series detail answer, with the marks of the
    // stored lists; nullopt when the answer cannot be read.
    static std::optional<Built> buildFromDetails(const ContentModel &series, const QJsonObject &details,
                                                 const QStringList &favoriteEpisods, const QStringList &watchedEpisods,
                                                 const QStringList &continueEpisods);

private:
    void onLoadEpisods(const LoadEpisods &event);
    QCoro::Task<> onSelectEpisod(SelectEpisod event);
    QCoro::Task<> onWatchedEpisod(WatchedEpisod event);
    QCoro::Task<> onAddToContinueEpisods(AddToContinueEpisods event);
    QCoro::Task<> onLikedEpisod(LikedEpisod event);

    ContentBloc *m_contentBloc;
    std::shared_ptr<HistoryWriter> m_marks;
    std::shared_ptr<StorageRepository> m_storage;
    const AppValues *m_values;
};
