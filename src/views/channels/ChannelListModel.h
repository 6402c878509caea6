#pragma once

#include "blocs/content/ContentState.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

// The shown channels of the channels screen. Holds the filtered, sorted list (shared records, no
// copies) and the channel logos as they arrive; only rows on screen ask for a logo.
class ImageCache;

class ChannelListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // Without an image cache the rows show no logos.
    explicit ChannelListModel(ImageCache *images, QObject *parent = nullptr);

    void setChannels(ChannelList channels);
    const ChannelList &channels() const { return m_channels; }
    std::shared_ptr<ChannelModel> at(int row) const;
    void setSelectedRow(int row);
    int selectedRow() const { return m_selectedRow; }
    // Repaints the rows (a liked mark changed on a shared record).
    void refreshRows();

    // The logo of the row's channel; requests it the first time and answers null until it came.
    QImage logo(int row) const;
    // The widest number the rows show, as a string of zeros: the number column's width, so that
    // the logos and titles after it line up whatever each row's number.
    const QString &widestNumber() const { return m_widestNumber; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void logoArrived(const QString &url, const QImage &image);

    QPointer<ImageCache> m_images;
    ChannelList m_channels;
    int m_selectedRow = -1;
    QString m_widestNumber;
    mutable QHash<QString, QImage> m_logos; // by URL; a null image marks a failed or pending one
    mutable QSet<QString> m_requested;
};

// Paints a channel row: number, logo, archive clock, title, liked star; the selected row has an
// amber border and a hovered row grows.
class ChannelItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kSlotHeight = 62;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
