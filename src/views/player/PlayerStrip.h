#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QListView;
class QPropertyAnimation;
class PlayerGlyphButton;
class ImageCache;
class ThumbnailCache;

// One card of the in-player strip: a title and a picture (a URL, or empty for the placeholder
// with `placeholder` from the packaged images).
struct PlayerStripCard final {
    QString title;
    QString icon;
    QString placeholder = QStringLiteral("logo.png");
    int placeholderPadding = 0;
};

class PlayerStripModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setCards(QList<PlayerStripCard> cards);
    const PlayerStripCard *at(int row) const;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<PlayerStripCard> m_cards;
};

// Paints the cards: a rounded card with a faint white shadow, the picture over the title area,
// an amber border on the current card; the hovered card fills its whole cell.
class PlayerStripDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    PlayerStripDelegate(QListView *view, ThumbnailCache *thumbnails);
    void setTall(bool tall) { m_tall = tall; }
    void setCurrent(int row) { m_current = row; }
    void setHovered(int row) { m_hovered = row; }
    // The card without its outer spacing, as the sizes give it.
    QSize cardSize() const;
    // The cell: the card with 5 pixels around it, then 3 pixels to the next card.
    QSize cellSize() const;
    static constexpr int kGap = 3;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QListView *m_view;
    ThumbnailCache *m_thumbnails;
    bool m_tall = false;
    int m_current = -1;
    int m_hovered = -1;
};

// The strip along the bottom of the player listing the other episodes or files: a horizontal
// row of cards and a button that closes it. Left and Right move the current card, Enter chooses
// it, Escape closes without a choice; a click chooses the card clicked. The result callback gets
// the chosen index, or -1 when the strip is closed without one.
class PlayerStrip : public QWidget {
    Q_OBJECT
public:
    using Result = std::function<void(int index)>;

    static constexpr int kTallHeight = 260;
    static constexpr int kHeight = 240;
    static constexpr int kScrollMs = 300;

    // Without an image cache the cards show no stills.
    PlayerStrip(ImageCache *images, Result onResult, QWidget *parent = nullptr);
    ~PlayerStrip() override;

    int currentIndex() const { return m_current; }
    int count() const;
    bool isTall() const { return m_tall; }
    QListView *listView() const { return m_list; }
    PlayerGlyphButton *closeButton() const { return m_close; }
    PlayerStripModel *model() const { return m_model; }
    // The strip's height for the window it is in.
    int preferredHeight() const { return m_tall ? kTallHeight : kHeight; }
    // Where the row is scrolled to, once a running scroll ends.
    int scrollTarget() const;

    // The scroll move: an index (when given) becomes current; the row then scrolls so that the
    // card two before the current one comes first.
    void scrollMove(int index = -1);
    void handleKeyboard(int key);
    void choose(int index);

protected:
    void setCards(QList<PlayerStripCard> cards);
    void setCurrent(int index);
    // Runs once the strip has been drawn the first time; the lists read their start index here.
    virtual void afterFirstLayout();

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshTall();
    void scrollToIndex(int index);
    void finish(int index);

    Result m_onResult;
    bool m_finished = false;
    bool m_tall = false;
    int m_current = -1;
    PlayerStripModel *m_model = nullptr;
    PlayerStripDelegate *m_delegate = nullptr;
    ThumbnailCache *m_thumbnails = nullptr;
    QListView *m_list = nullptr;
    PlayerGlyphButton *m_close = nullptr;
    QPropertyAnimation *m_scroll = nullptr;
};
