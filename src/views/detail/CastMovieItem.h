#pragma once

#include "models/CastMovieModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

#include <memory>

class ImageCache;
class RowImages;

// A cast member's movies as rows of a list model, one of them selected (-1 none).
class CastMovieListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setMovies(QList<std::shared_ptr<CastMovieModel>> movies);
    const QList<std::shared_ptr<CastMovieModel>> &movies() const { return m_movies; }
    std::shared_ptr<CastMovieModel> at(int row) const { return m_movies.value(row); }
    void setSelectedRow(int row);
    int selectedRow() const { return m_selectedRow; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<std::shared_ptr<CastMovieModel>> m_movies;
    int m_selectedRow = -1;
};

// Paints one movie card (CastMovieItem): the poster stretched over the card, a translucent band
// along its bottom with the title on at most two lines, an amber border when selected; an
// unselected card sits 5 px further in, so the selected one looks larger.
class CastMovieItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    CastMovieItemDelegate(ImageCache *images, QWidget *viewport, QObject *parent = nullptr);

    void setTall(bool tall);
    int cardWidth() const { return m_tall ? 200 : 150; }
    int cardHeight() const { return m_tall ? 280 : 210; }
    // The card with its 5 px margin on every side.
    QSize cellSize() const { return {cardWidth() + 20, cardHeight() + 20}; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_tall = false;
    RowImages *m_images;
};
