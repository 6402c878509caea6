#include "views/detail/SeasonEpisodModels.h"

#include "blocs/Bloc.h"

namespace {
// Repaints one row, when it exists.
void touch(QAbstractListModel &model, int row)
{
    if (row >= 0 && row < model.rowCount())
        emit model.dataChanged(model.index(row), model.index(row));
}
} // namespace

void SeasonListModel::setSeasons(const QList<std::shared_ptr<SeasonModel>> &seasons)
{
    if (sameRecords(seasons, m_seasons))
        return;
    beginResetModel();
    m_seasons = seasons;
    endResetModel();
}

void SeasonListModel::setSelected(int row)
{
    if (row == m_selected)
        return;
    const int old = m_selected;
    m_selected = row;
    touch(*this, old);
    touch(*this, row);
}

std::shared_ptr<SeasonModel> SeasonListModel::at(int row) const
{
    return row >= 0 && row < m_seasons.size() ? m_seasons.at(row) : nullptr;
}

int SeasonListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_seasons.size());
}

QVariant SeasonListModel::data(const QModelIndex &index, int role) const
{
    const auto season = at(index.row());
    if (!season || role != Qt::DisplayRole)
        return {};
    // The number, not the season's name: names from providers are often missing or repeated.
    return QStringLiteral("Season ") + season->seasonNumber;
}

void EpisodListModel::setEpisods(const QList<std::shared_ptr<EpisodModel>> &episods)
{
    if (sameRecords(episods, m_episods)) {
        // Same records; a mark or the progress may have changed on them.
        if (!m_episods.isEmpty())
            emit dataChanged(index(0), index(int(m_episods.size()) - 1));
        return;
    }
    beginResetModel();
    m_episods = episods;
    endResetModel();
}

void EpisodListModel::setSelected(int row)
{
    if (row == m_selected)
        return;
    const int old = m_selected;
    m_selected = row;
    touch(*this, old);
    touch(*this, row);
}

std::shared_ptr<EpisodModel> EpisodListModel::at(int row) const
{
    return row >= 0 && row < m_episods.size() ? m_episods.at(row) : nullptr;
}

int EpisodListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_episods.size());
}

QVariant EpisodListModel::data(const QModelIndex &index, int role) const
{
    const auto episod = at(index.row());
    if (!episod || role != Qt::DisplayRole)
        return {};
    return episod->title;
}
