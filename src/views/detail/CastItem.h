#pragma once

#include "models/CastModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

#include <memory>

class ImageCache;
class RowImages;

// The cast of a movie as rows of a list model; one row is the selected member (-1 none).
class CastListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setCast(QList<std::shared_ptr<CastModel>> cast);
    const QList<std::shared_ptr<CastModel>> &cast() const { return m_cast; }
    std::shared_ptr<CastModel> at(int row) const { return m_cast.value(row); }
    void setSelectedRow(int row);
    int selectedRow() const { return m_selectedRow; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<std::shared_ptr<CastModel>> m_cast;
    int m_selectedRow = -1;
};

// Paints one cast member (CastItem): a circular portrait inside a ring of diameter size + 15,
// with a 7 px margin unless selected (the selected member looks larger), and the name centred
// under it on at most two lines. The row is size + 70 high.
class CastItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    CastItemDelegate(ImageCache *images, QWidget *viewport, QObject *parent = nullptr);

    static int rowHeight(int size) { return size + 70; }
    static int cellWidth(int size) { return size + 45; }
    void setItemSize(int size);
    int itemSize() const { return m_size; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_size = 90;
    RowImages *m_images;
};
