#pragma once

#include "models/EpisodModel.h"
#include "models/SeasonModel.h"

#include <QAbstractListModel>
#include <QList>

#include <memory>

// The seasons of the open series, as the season screen lists them. The selected row is part of
// the model so the delegate can paint it.
class SeasonListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setSeasons(const QList<std::shared_ptr<SeasonModel>> &seasons);
    void setSelected(int row);
    int selected() const { return m_selected; }
    std::shared_ptr<SeasonModel> at(int row) const;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<std::shared_ptr<SeasonModel>> m_seasons;
    int m_selected = -1;
};

// The episodes of the selected season (rows of the filtered list) with the selected row.
class EpisodListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setEpisods(const QList<std::shared_ptr<EpisodModel>> &episods);
    void setSelected(int row);
    int selected() const { return m_selected; }
    std::shared_ptr<EpisodModel> at(int row) const;
    const QList<std::shared_ptr<EpisodModel>> &episods() const { return m_episods; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<std::shared_ptr<EpisodModel>> m_episods;
    int m_selected = -1;
};
