#pragma once

#include "models/ContentModel.h"
#include "models/ContentsType.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <utility>

class QPainter;

// The poster tile of a movie or a series: the watched and liked marks on top, then a card with the
// poster, the title strip, the progress bar and the rating badge. Grids paint it through
// ContentItemDelegate; this class holds the geometry, the look and the texts.
class ContentItem final {
public:
    struct Look {
        bool tall = false;    // window taller than 720
        bool focused = false;
        int pictureHeight = 160;
    };

    // Tile width and total height for the window size.
    static int tileWidth(bool tall) { return tall ? 240 : 160; }
    static int tileHeight(const Look &look) { return look.pictureHeight + (look.tall ? 90 : 75); }
    static constexpr int kHorizontalMargin = 10;
    static constexpr int kFocusLift = 10;
    static constexpr int kMarksHeight = 20;

    // The tile inside a grid cell: narrowed to the tile width and centred across; at the bottom of
    // the cell, or, when focused, centred above an extra bottom margin so that it stands raised.
    static QRect tileRect(const QRect &cell, const Look &look);
    // Inside a tile: the poster area and the rating badge.
    static QRect posterRect(const QRect &tile, const Look &look);
    static QRect badgeRect(const QRect &tile, const Look &look);

    // Weights of the red (watched) and grey parts of the progress bar; {0, 0} when nothing was
    // watched (the bar then takes the strip colour).
    static std::pair<int, int> progressWeights(double progress);
    // `rating` read as a real, written with one decimal; "0.0" when it is not a number.
    static QString ratingText(const QString &rating);
    // The tag shared with the detail screen for the poster's transition.
    static QString transitionTag(const ContentModel &item) { return QStringLiteral("content-") + item.id; }

    // Size of the poster area of a tile in a cell of this size.
    static QSize posterSize(QSize cell, const Look &look);
    // A downloaded poster made ready for painting: stretched to `size`, top corners rounded like
    // the card. Done once per poster, so painting a tile is a plain copy.
    static QImage preparePoster(const QImage &source, QSize size, const Look &look);

    // Paints the tile of `item` in `cell`; a null poster paints the placeholder picture. The
    // poster should come from preparePoster for the cell's poster size (others are stretched).
    static void paint(QPainter &painter, const QRect &cell, const ContentModel &item, const QImage &poster,
                      const Look &look);
};
