#pragma once

#include "blocs/content/ContentState.h"
#include "models/ContentsType.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class ImageCache;
class RowImages;

// One result row of the search screen: the catalogue list of its kind and the positions of the
// matching records in it (no copies of the records). A row is `channel`, `movie` or `series`.
class SearchRowModel final : public QAbstractListModel {
    Q_OBJECT
public:
    SearchRowModel(ContentsType kind, QObject *parent = nullptr);

    ContentsType kind() const { return m_kind; }
    void setChannels(ChannelList all, std::vector<int> rows);
    void setContents(ContentList all, std::vector<int> rows);
    void clear();
    std::shared_ptr<ChannelModel> channelAt(int row) const;
    std::shared_ptr<ContentModel> contentAt(int row) const;
    QString titleAt(int row) const;
    int count() const { return int(m_rows.size()); }
    // Positions of the shown records in the whole list.
    const std::vector<int> &rows() const { return m_rows; }
    void setSelectedRow(int row);
    int selectedRow() const { return m_selectedRow; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    ContentsType m_kind;
    ChannelList m_channels;
    ContentList m_contents;
    std::vector<int> m_rows;
    int m_selectedRow = -1;
};

// Paints the cards of a result row: SearchChannelItem (logo area and title) for channels,
// SearchContentItem (poster, title and rating badge) for movies and series. The selected card
// stands higher and lighter.
class SearchCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    SearchCardDelegate(ContentsType kind, ImageCache *images, QWidget *viewport, QObject *parent = nullptr);

    void setTall(bool tall);
    static int cardWidth(bool tall) { return tall ? 200 : 160; }
    static int rowHeight(ContentsType kind, bool tall);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintChannel(QPainter &painter, const QRect &cell, const ChannelModel &channel, bool selected) const;
    void paintContent(QPainter &painter, const QRect &cell, const ContentModel &item, bool selected) const;

    ContentsType m_kind;
    bool m_tall = false;
    RowImages *m_images;
};
