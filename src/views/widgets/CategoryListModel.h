#pragma once

#include "blocs/content/ContentState.h"
#include "models/ContentsType.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <functional>

// The categories of one kind for a list or grid view, with each category's item count worked
// out once per catalogue in a single pass over the items, or taken from counts made elsewhere
// (a grid index built on a worker) so that only the marked items are counted here.
class CategoryListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CountRole = Qt::UserRole + 1, IdRole };

    explicit CategoryListModel(QObject *parent = nullptr);

    // Items per source category id, made from the very list the state holds.
    using CountOf = std::function<int(const QString &categoryId)>;

    // With countOf, the source categories are counted by it and only the pseudo-categories
    // (favourites, watched, continue watching, all) are counted from the items.
    void setCategories(const CategoryList &categories, const ContentState &state, ContentsType kind,
                       const CountOf &countOf = {});
    const CategoryList &categories() const { return m_categories; }
    std::shared_ptr<CategoryModel> at(int row) const;

    // The row drawn with the focus border (-1: none) and whether it is also drawn selected.
    void setMarks(int focusedRow, bool selected, bool gridMode);
    int focusedRow() const { return m_focusedRow; }
    bool selectedMark() const { return m_selected; }
    bool gridMode() const { return m_gridMode; }
    ContentsType kind() const { return m_kind; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    CategoryList m_categories;
    ChannelList m_channelSource;
    ContentList m_contentSource;
    bool m_counted = false;
    ContentProcessStatus m_lastStatus = ContentProcessStatus::INIT;
    QList<int> m_counts;
    QList<QString> m_titles;
    ContentsType m_kind = ContentsType::channel;
    int m_focusedRow = -1;
    bool m_selected = false;
    bool m_gridMode = false;
};

// Paints CategoryListModel rows as CategoryItem rows or tiles.
class CategoryItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The border of the focused category: amber for movies and series, green for live TV.
    static QColor focusBorder(ContentsType kind);
};
