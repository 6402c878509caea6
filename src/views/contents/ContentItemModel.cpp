/*
 * Serves the rows of a content grid as positions into a shared ContentList: m_rows maps each view
 * row to a record index, and at() resolves it. rowCount and data expose those records to the view.
 * setRows resets the model only when the items or positions really change, and setFocusedRow marks
 * one row for the delegate to draw as focused.
 */
#include "views/contents/ContentItemModel.h"

#include "views/widgets/ContentItem.h"

ContentItemModel::ContentItemModel(QObject *parent) : QAbstractListModel(parent) {}

bool ContentItemModel::setRows(const ContentList &items, std::vector<int> rows)
{
    // Identical input repaints every row through dataChanged, so marks are refreshed without a
    // reset and the view keeps its scroll position.
    if (sameRecords(items, m_items) && rows == m_rows) {
        if (!m_rows.empty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return false;
    }
    beginResetModel();
    m_items = items;
    m_rows = std::move(rows);
    // A focused row beyond the new row count is cleared.
    if (m_focusedRow >= int(m_rows.size()))
        m_focusedRow = -1;
    endResetModel();
    return true;
}

std::shared_ptr<ContentModel> ContentItemModel::at(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return nullptr;
    // QList::value gives a null pointer when the stored position is outside the list.
    return m_items.value(m_rows[size_t(row)]);
}

void ContentItemModel::setFocusedRow(int row)
{
    if (row == m_focusedRow)
        return;
    const int previous = m_focusedRow;
    m_focusedRow = row;
    // Both the old and the new row are repainted; -1 and other out-of-range rows are skipped.
    for (const int changed : {previous, row}) {
        if (changed >= 0 && changed < int(m_rows.size()))
            emit dataChanged(index(changed), index(changed));
    }
}

int ContentItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ContentItemModel::data(const QModelIndex &index, int role) const
{
    const auto item = at(index.row());
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return item->title;
    case IdRole:
        return item->id;
    case TransitionTagRole:
        return ContentItem::transitionTag(*item);
    default:
        return {};
    }
}
