#pragma once

#include "blocs/content/ContentState.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

// The items a content grid shows: positions into the kind's list of the current state, so the
// records are never copied. Marks (liked, watched, progress) are read from the shared records at
// paint time.
class ContentItemModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, TransitionTagRole };

    explicit ContentItemModel(QObject *parent = nullptr);

    // Resets the model only when the shown items differ; otherwise the rows are only repainted
    // (their marks may have changed). True when it reset.
    bool setRows(const ContentList &items, std::vector<int> rows);
    std::shared_ptr<ContentModel> at(int row) const;
    const ContentList &items() const { return m_items; }

    void setFocusedRow(int row);
    int focusedRow() const { return m_focusedRow; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    ContentList m_items;
    std::vector<int> m_rows;
    int m_focusedRow = -1;
};
