/*
 * Replaces a selectable model's records, and gives the display text of season and episode rows.
 */
#include "views/detail/SeasonEpisodModels.h"

#include "blocs/Bloc.h"

template <class Record>
void SelectableRecordModel<Record>::setRecords(const QList<std::shared_ptr<Record>> &records, bool repaintSame)
{
    // When sameRecords reports the lists alike, the view is not reset; episode lists still emit
    // dataChanged over every row so their marks repaint.
    if (sameRecords(records, m_records)) {
        if (repaintSame && !m_records.isEmpty())
            emit this->dataChanged(this->index(0), this->index(int(m_records.size()) - 1));
        return;
    }
    // A different list resets the whole model; the selected row number is kept as it is.
    this->beginResetModel();
    m_records = records;
    this->endResetModel();
}

// setRecords is defined in this file rather than in the header, so both record types used are
// instantiated here.
template class SelectableRecordModel<SeasonModel>;
template class SelectableRecordModel<EpisodModel>;

QVariant SeasonListModel::data(const QModelIndex &index, int role) const
{
    const auto season = at(index.row());
    if (!season || role != Qt::DisplayRole)
        return {};
    // The number, not the season's name: names from providers are often missing or repeated.
    return QStringLiteral("Season ") + season->seasonNumber;
}

QVariant EpisodListModel::data(const QModelIndex &index, int role) const
{
    const auto episod = at(index.row());
    if (!episod || role != Qt::DisplayRole)
        return {};
    return episod->title;
}
