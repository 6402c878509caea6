#pragma once

#include "models/EpisodModel.h"
#include "models/SeasonModel.h"

#include <QAbstractListModel>
#include <QList>

#include <memory>

// A list of shared records with a selected row. The selection is part of the model so the
// delegate can paint it; moving it repaints the two rows concerned.
template <class Record> class SelectableRecordModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setSelected(int row)
    {
        if (row == m_selected)
            return;
        const int old = m_selected;
        m_selected = row;
        repaintRow(old);
        repaintRow(row);
    }
    int selected() const { return m_selected; }
    std::shared_ptr<Record> at(int row) const
    {
        return row >= 0 && row < m_records.size() ? m_records.at(row) : nullptr;
    }
    const QList<std::shared_ptr<Record>> &records() const { return m_records; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_records.size());
    }

protected:
    // Resets the model when the records differ. The same records are repainted when marks on
    // them can change (repaintSame), else left as they are.
    void setRecords(const QList<std::shared_ptr<Record>> &records, bool repaintSame);

private:
    void repaintRow(int row)
    {
        if (row >= 0 && row < rowCount())
            emit this->dataChanged(this->index(row), this->index(row));
    }

    QList<std::shared_ptr<Record>> m_records;
    int m_selected = -1;
};

// The seasons of the open series, as the season screen lists them.
class SeasonListModel final : public SelectableRecordModel<SeasonModel> {
    Q_OBJECT
public:
    using SelectableRecordModel::SelectableRecordModel;
    void setSeasons(const QList<std::shared_ptr<SeasonModel>> &seasons) { setRecords(seasons, false); }
    QVariant data(const QModelIndex &index, int role) const override;
};

// The episodes of the selected season (rows of the filtered list) with the selected row.
class EpisodListModel final : public SelectableRecordModel<EpisodModel> {
    Q_OBJECT
public:
    using SelectableRecordModel::SelectableRecordModel;
    // Same records again still repaint: a mark or the progress may have changed on them.
    void setEpisods(const QList<std::shared_ptr<EpisodModel>> &episods) { setRecords(episods, true); }
    const QList<std::shared_ptr<EpisodModel>> &episods() const { return records(); }
    QVariant data(const QModelIndex &index, int role) const override;
};
