#pragma once

#include "blocs/content/ContentState.h"
#include "models/ContentsType.h"

#include <QAbstractListModel>
#include <QSize>
#include <QStyledItemDelegate>

// The categories shown by the content grid screen, with the number of items each stands for.
class ContentCategoryModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CountRole = Qt::UserRole + 1, IdRole };

    explicit ContentCategoryModel(QObject *parent = nullptr);

    // The shown title: the pseudo-categories have translated titles, the others their own.
    static QString title(const CategoryModel &category);
    // The lower-case word after the count in grid tiles.
    static QString kindWord(ContentsType kind);

    // Resets only when the categories differ; the counts are refreshed either way.
    void setCategories(const CategoryList &categories, QList<int> counts, ContentsType kind);
    std::shared_ptr<CategoryModel> at(int row) const { return m_categories.value(row); }
    const CategoryList &categories() const { return m_categories; }
    int countAt(int row) const { return m_counts.value(row); }
    ContentsType kind() const { return m_kind; }

    // The row with the focus border, whether it is also drawn selected, and the hovered row.
    void setMarks(int focusedRow, bool selected);
    void setHoveredRow(int row);
    int focusedRow() const { return m_focusedRow; }
    bool selectedMark() const { return m_selected; }
    int hoveredRow() const { return m_hoveredRow; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    CategoryList m_categories;
    QList<int> m_counts;
    ContentsType m_kind = ContentsType::movie;
    int m_focusedRow = -1;
    bool m_selected = false;
    int m_hoveredRow = -1;
};

// Paints ContentCategoryModel rows as list rows or grid tiles of a given cell size.
class ContentCategoryDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    ContentCategoryDelegate(bool gridMode, QObject *parent = nullptr);
    void setCell(QSize cell);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_gridMode;
    QSize m_cell;
};
