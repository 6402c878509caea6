/*
 * Paints one poster tile of the content grid with QPainter and supplies the geometry that goes
 * with it. tileRect places the tile in its cell, resting on the cell's bottom edge, or centred and
 * raised by kFocusLift when focused; posterRect and badgeRect are derived from that tile. paint
 * stacks, from top to bottom, a row of marks (watched eye, liked star), the poster or a
 * placeholder, a coloured strip holding up to two title lines, and a progress bar. All of it is
 * clipped to one rounded card with a faint glow around it, and the rating badge is drawn over it
 * last.
 */
#include "views/contents/ContentItem.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {

// Strip colour for the focused tile; kStrip below is used for every other tile.
const QColor kStripFocused = AppColors::argb(0xFF3B8D7F);
const QColor kStrip = AppColors::argb(0xFF573B38);
const QColor kBadge = AppColors::argb(0xFF1E88E5);
const QColor kProgressGrey = AppColors::argb(0xFF9E9E9E);

// Height of the title strip, larger for the tall look.
int stripHeight(bool tall)
{
    return tall ? 60 : 50;
}
// Height of the progress bar under the strip.
constexpr int kBarHeight = 5;

// At most two lines of the title, the second elided when the title is longer.
QStringList twoLines(const QString &text, const QFont &font, int width)
{
    // Collects at most two entries, so any third line of the layout is never created.
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The second line takes all the text from where it would start, collapses its whitespace
        // and elides it to the width, so text longer than two lines ends in an ellipsis.
        if (lines.size() == 1) {
            const QFontMetrics metrics(font);
            lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
        } else {
            // The first line keeps exactly the characters the layout put on it.
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
    }
    layout.endLayout();
    return lines;
}

} // namespace

QRect ContentItem::tileRect(const QRect &cell, const Look &look)
{
    // Capped at the cell width less a margin on both sides, so a narrow cell shrinks the tile
    // instead of letting it overflow.
    const int width = std::min(tileWidth(look.tall), cell.width() - 2 * kHorizontalMargin);
    const int height = tileHeight(look);
    // Centred horizontally; an odd leftover pixel goes to the right.
    const int left = cell.left() + (cell.width() - width) / 2;
    // QRect::bottom is inclusive, hence the +1; e.g. a cell at top 0 with height 240 has bottom
    // 239, so a tile of height 200 gets top 40.
    int top = cell.bottom() + 1 - height;
    if (look.focused)
        top = cell.top() + (cell.height() - kFocusLift - height) / 2;
    return QRect(left, top, width, height);
}

QRect ContentItem::posterRect(const QRect &tile, const Look &look)
{
    // The poster begins under the marks row and spans the tile's full width.
    return QRect(tile.left(), tile.top() + kMarksHeight, tile.width(), look.pictureHeight);
}

QRect ContentItem::badgeRect(const QRect &tile, const Look &look)
{
    const int fromBottom = look.tall ? 70 : 60;
    // A 30 by 20 badge, 5 px in from the tile's right edge, its top 60 or 70 px above the tile's
    // bottom.
    return QRect(tile.right() + 1 - 5 - 30, tile.bottom() + 1 - fromBottom, 30, 20);
}

std::pair<int, int> ContentItem::progressWeights(double progress)
{
    // Written as !(progress > 0) so NaN falls here too; {0, 0} makes paint fill the bar with the
    // strip colour.
    if (!(progress > 0))
        return {0, 0};
    const double clamped = std::min(progress, 1.0);
    // Weights out of ten, each floored: 0.37 gives {3, 6}, which paint turns into a 3/9 share; 1.0
    // gives {10, 0}; 0.05 gives {0, 9}, an all-grey bar.
    return {int(std::floor(10 * clamped)), int(std::floor(10 * (1 - clamped)))};
}

QString ContentItem::ratingText(const QString &rating)
{
    bool ok = false;
    const double value = rating.trimmed().toDouble(&ok);
    // Empty or non-numeric text, NaN and infinity all show 0.0; any other value gets one decimal,
    // so " 8.46 " becomes 8.5.
    if (!ok || !std::isfinite(value))
        return QStringLiteral("0.0");
    return QString::number(value, 'f', 1);
}

void ContentItem::paintMarks(QPainter &painter, const QRect &row, bool liked, bool watched)
{
    const int size = kMarksHeight;
    // save and restore keep the antialiasing, pen and brush set here from reaching the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (watched) {
        // The eye sits at the left end of the marks row; the star goes at the right end.
        const QRectF eye(row.left() + 2, row.top() + size * 0.2, size - 4, size * 0.6);
        QPainterPath outline;
        outline.moveTo(eye.left(), eye.center().y());
        // Two quadratic curves, one bulging above and one below the centre line, close into a
        // lens-shaped outline.
        outline.quadTo(eye.center().x(), eye.top() - eye.height() * 0.5, eye.right(), eye.center().y());
        outline.quadTo(eye.center().x(), eye.bottom() + eye.height() * 0.5, eye.left(), eye.center().y());
        painter.setBrush(AppColors::kAmber);
        painter.drawPath(outline);
        painter.setBrush(Qt::black);
        painter.drawEllipse(eye.center(), size * 0.16, size * 0.16);
    }
    if (liked) {
        const QRectF box(row.right() + 1 - size, row.top(), size, size);
        QPolygonF star;
        // Ten points alternate between an outer radius of half the size and an inner one of 0.22
        // of it, starting straight up and stepping 36 degrees, which gives a five-pointed star.
        for (int i = 0; i < 10; ++i) {
            const double radius = (i % 2 == 0 ? 0.5 : 0.22) * size;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(box.center().x() + radius * std::cos(angle), box.center().y() + radius * std::sin(angle));
        }
        painter.setBrush(AppColors::kAmber);
        painter.drawPolygon(star);
    }
    painter.restore();
}

void ContentItem::paint(QPainter &painter, const QRect &cell, const ContentModel &item, const QImage &poster,
                        const Look &look)
{
    const QRect tile = tileRect(cell, look);
    const int radius = look.tall ? 10 : 6;
    // The card is the tile less its marks row; poster, strip and bar follow each other down from
    // the card's top, each starting at the previous bottom() + 1.
    const QRect card(tile.left(), tile.top() + kMarksHeight, tile.width(), tile.height() - kMarksHeight);
    const QRect picture = posterRect(tile, look);
    const QRect strip(card.left(), picture.bottom() + 1, card.width(), stripHeight(look.tall));
    const QRect bar(card.left(), strip.bottom() + 1, card.width(), kBarHeight);
    const QColor stripColour = look.focused ? kStripFocused : kStrip;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintMarks(painter, QRect(tile.left(), tile.top(), tile.width(), kMarksHeight), item.liked, item.watched);

    // Soft white glow around the card.
    painter.setPen(Qt::NoPen);
    // Three translucent rounded rectangles, each grown by spread pixels, overlap so the glow is
    // densest next to the card's edge.
    for (int spread = 3; spread >= 1; --spread) {
        painter.setBrush(AppColors::white(8));
        const QRect halo = QRect(card.left(), card.top(), card.width(), bar.bottom() + 1 - card.top())
                               .adjusted(-spread, -spread, spread, spread);
        painter.drawRoundedRect(halo, radius + spread, radius + spread);
    }

    // Clipping to the rounded card rounds the poster's top corners and the bar's bottom corners.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(card.left(), card.top(), card.width(), bar.bottom() + 1 - card.top()), radius, radius);
    painter.setClipPath(clip);
    if (!poster.isNull())
        painter.drawImage(picture, poster);
    else
        painter.drawPixmap(picture, AssetImages::pixmap(QStringLiteral("default_bg.png")));
    painter.fillRect(strip, stripColour);

    const auto [red, grey] = progressWeights(item.progress);
    // A zero sum means no progress, so the bar blends into the strip.
    if (red + grey > 0) {
        // Integer share of the width; e.g. a 140 px bar with weights 3 and 6 gets 46 red pixels
        // and 94 grey ones.
        const int redWidth = bar.width() * red / (red + grey);
        painter.fillRect(QRect(bar.left(), bar.top(), redWidth, bar.height()), AppColors::kRed);
        painter.fillRect(QRect(bar.left() + redWidth, bar.top(), bar.width() - redWidth, bar.height()), kProgressGrey);
    } else {
        painter.fillRect(bar, stripColour);
    }
    // Clipping is off again before the title and the badge are drawn.
    painter.setClipping(false);

    QFont font = AppFonts::textDarkTheme(AppFonts::Style::TitleSmall).font();
    font.setPixelSize(look.tall ? 16 : 13);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect textArea = strip.adjusted(6, 2, -6, -2);
    const QStringList lines = twoLines(item.title, font, textArea.width());
    const int lineHeight = QFontMetrics(font).height();
    // Centres the block of one or two lines vertically in the strip's inner area.
    int y = textArea.top() + (textArea.height() - lineHeight * int(lines.size())) / 2;
    for (const QString &line : lines) {
        painter.drawText(QRect(textArea.left(), y, textArea.width(), lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }

    // The badge is drawn after the clip is removed, on top of the poster.
    const QRect badge = badgeRect(tile, look);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBadge);
    painter.drawRoundedRect(badge, 4, 4);
    QFont badgeFont = font;
    badgeFont.setPixelSize(11);
    painter.setFont(badgeFont);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, ratingText(item.rating));
    painter.restore();
}
