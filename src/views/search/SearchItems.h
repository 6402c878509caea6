#pragma once

#include "blocs/catalogue/TitleIndex.h"
#include "blocs/content/ContentState.h"
#include "models/ContentsType.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class ImageCache;
class RowImages;

// Where a search that stopped early goes on: the titles it searches, its text in lower case and
// the first position not yet looked at. Without titles the rows are the whole answer.
struct SearchRowMore {
    const TitleIndex *titles = nullptr;
    QString lowered;
    int from = 0;
};

// One result row of the search screen: the catalogue list of its kind and the positions of the
// matching records in it (no copies of the records). A row is `channel`, `movie` or `series`. A
// text found in most titles (the first letter typed) is answered with its first rows only; the
// rest are found as the row is scrolled.
class SearchRowModel final : public QAbstractListModel {
    Q_OBJECT
public:
    SearchRowModel(ContentsType kind, QObject *parent = nullptr);

    using More = SearchRowMore;
    static constexpr int kMoreRows = 120; // found at a time when the row is scrolled to its end

    ContentsType kind() const { return m_kind; }
    void setChannels(ChannelList all, std::vector<int> rows, More more = {});
    void setContents(ContentList all, std::vector<int> rows, More more = {});
    const More &more() const { return m_more; }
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
    // The rest of a search that stopped early, a part at a time (the view asks when it is
    // scrolled to the last row; the keyboard when it moves past it).
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    ContentsType m_kind;
    ChannelList m_channels;
    ContentList m_contents;
    std::vector<int> m_rows;
    More m_more;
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
    // Makes what every card of the row is painted with (its faces and stand-in pictures) ahead of
    // the first answer, which would otherwise pay for all of it.
    void prepare(qreal devicePixelRatio) const;
    // The same for the glyphs of the fonts every kind of card writes with: once for all rows.
    static void prepareFonts(qreal devicePixelRatio);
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
