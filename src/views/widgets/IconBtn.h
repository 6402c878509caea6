#pragma once

#include "views/theme/AppFonts.h"

#include "views/widgets/KeyPassButton.h"
#include <QVariantAnimation>

// A tile with an icon and a title. Focused, it turns red, takes the focused border, grows by its
// inset and widens its icon by 5; the size change animates over 100 ms. A title too long for its
// line is broken into two lines where the tile lays out horizontally, and set a little smaller
// where that is not enough, so it reads whole; only a title that fits no way is cut.
class IconBtn final : public KeyPassButton {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 100;
    enum class Direction { Horizontal, Vertical };

    struct Options {
        QString title;
        QString icon; // asset file name
        int width = 200;
        int height = 150;
        int iconSize = 50;
        AppFonts::TextStyle titleStyle = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium);
        Direction direction = Direction::Vertical;
        bool shadow = true;
        int padding = 10;
        int gap = 10;
        qreal inset = 5;
        QColor fill = QColor::fromRgba(0xFF591A72);
        qreal shadowDistance = 2;
        QColor focusedBorderColour = Qt::white;
        QColor borderColour = Qt::transparent;
        qreal radius = 10;
        qreal borderWidth = 1;
    };

    explicit IconBtn(Options options, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    const Options &options() const { return m_options; }

    void setFocused(bool focused);
    bool isFocused() const { return m_focused; }
    // Where the tile and the icon stand now (mid-animation values included).
    QRectF tileRect() const;
    qreal iconWidth() const;
    QColor currentFill() const;
    QColor currentBorder() const;

    // How a title is set in a box: the font, one or two lines, and whether it had to be cut.
    struct TitleFit {
        QFont font;
        QStringList lines;
        bool elided = false;
    };
    static TitleFit fitTitle(const QString &title, const QFont &font, QSizeF box, int maxLines);
    // True when the title is cut in the plain or the focused look.
    bool isTitleElided() const;

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    // The title's box at a focus progress (0 plain, 1 focused).
    QRectF titleBox(qreal progress) const;
    int maxTitleLines() const { return m_options.direction == Direction::Horizontal ? 2 : 1; }

    Options m_options;
    bool m_focused = false;
    qreal m_progress = 0; // 0 unfocused, 1 focused
    QVariantAnimation m_animation;
};
