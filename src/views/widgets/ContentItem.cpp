#include "views/widgets/ContentItem.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/CachedText.h"
#include "views/widgets/LikedWatchdWidget.h"

#include <QCache>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextLayout>

#include <cmath>

namespace {

const QColor kStripFocused = AppColors::argb(0xFF3B8D7F);
const QColor kStrip = AppColors::argb(0xFF573B38);
const QColor kBadge = AppColors::argb(0xFF1E88E5);
const QColor kProgressGrey = AppColors::argb(0xFF9E9E9E);

int stripHeight(bool tall)
{
    return tall ? 60 : 50;
}
constexpr int kBarHeight = 5;
constexpr int kHaloSpread = 3;

int cardRadius(bool tall)
{
    return tall ? 10 : 6;
}

// Every tile of one size and look has the same card under its poster: the soft white glow, the
// title strip and the progress bar. Painting those (antialiased, translucent, clipped to rounded
// corners) for each tile held the UI thread for tens of milliseconds per screen, so they are
// painted once into a pixmap and copied.
QPixmap cardFrame(QSize tile, const ContentItem::Look &look, std::pair<int, int> weights, qreal dpr)
{
    const QString key = QStringLiteral("content-card:%1x%2:%3:%4:%5:%6:%7:%8")
                            .arg(tile.width())
                            .arg(tile.height())
                            .arg(look.tall)
                            .arg(look.focused)
                            .arg(look.pictureHeight)
                            .arg(weights.first)
                            .arg(weights.second)
                            .arg(qRound(dpr * 100));
    QPixmap frame;
    if (QPixmapCache::find(key, &frame))
        return frame;
    const int cardHeight = tile.height() - ContentItem::kMarksHeight;
    frame = QPixmap(QSize(tile.width() + 2 * kHaloSpread, cardHeight + 2 * kHaloSpread) * dpr);
    frame.setDevicePixelRatio(dpr);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect card(kHaloSpread, kHaloSpread, tile.width(), cardHeight);
    const int radius = cardRadius(look.tall);
    painter.setPen(Qt::NoPen);
    for (int spread = kHaloSpread; spread >= 1; --spread) {
        painter.setBrush(AppColors::white(8));
        painter.drawRoundedRect(card.adjusted(-spread, -spread, spread, spread), radius + spread, radius + spread);
    }
    QPainterPath clip;
    clip.addRoundedRect(QRectF(card), radius, radius);
    painter.setClipPath(clip);
    // The poster area is cleared: posters with transparent parts show the glow, as a bare card would.
    const QColor stripColour = look.focused ? kStripFocused : kStrip;
    const QRect strip(card.left(), card.top() + look.pictureHeight, card.width(), stripHeight(look.tall));
    const QRect bar(card.left(), strip.bottom() + 1, card.width(), kBarHeight);
    painter.fillRect(strip, stripColour);
    const auto [red, grey] = weights;
    if (red + grey > 0) {
        const int redWidth = bar.width() * red / (red + grey);
        painter.fillRect(QRect(bar.left(), bar.top(), redWidth, bar.height()), AppColors::kRed);
        painter.fillRect(QRect(bar.left() + redWidth, bar.top(), bar.width() - redWidth, bar.height()), kProgressGrey);
    } else {
        painter.fillRect(bar, stripColour);
    }
    painter.end();
    QPixmapCache::insert(key, frame);
    return frame;
}

// The picture shown while a poster loads or when it cannot be had, at the poster size.
QPixmap standInPoster(QSize size, const ContentItem::Look &look, qreal dpr)
{
    const QString key = QStringLiteral("content-stand-in:%1x%2:%3:%4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(look.tall)
                            .arg(qRound(dpr * 100));
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const QImage source = AssetImages::pixmap(QStringLiteral("default_bg.png")).toImage();
    QImage ready = ContentItem::preparePoster(source, size * dpr, look);
    if (ready.isNull()) {
        ready = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
        ready.fill(Qt::transparent);
    }
    picture = QPixmap::fromImage(ready);
    picture.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, picture);
    return picture;
}

// Copies a picture in bands. The raster engine hands blends of more than about a hundred lines to
// its thread pool and waits for them; for a tile-sized picture that hand-over costs more than the
// copy, and on a busy machine it holds the UI thread for milliseconds per tile.
constexpr int kBandRows = 48;

void drawInBands(QPainter &painter, QPoint at, const QPixmap &picture)
{
    const qreal dpr = picture.devicePixelRatio();
    const int rows = picture.height();
    const int band = std::max(1, int(kBandRows * dpr));
    for (int y = 0; y < rows; y += band) {
        const int h = std::min(band, rows - y);
        painter.drawPixmap(QPointF(at.x(), at.y() + y / dpr), picture, QRectF(0, y, picture.width(), h));
    }
}

void drawInBands(QPainter &painter, QPoint at, const QImage &picture)
{
    for (int y = 0; y < picture.height(); y += kBandRows) {
        const int h = std::min(kBandRows, picture.height() - y);
        painter.drawImage(QPoint(at.x(), at.y() + y), picture, QRect(0, y, picture.width(), h));
    }
}

QStringList breakLines(const QString &text, const QFont &font, int width)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == 1) {
            const QFontMetrics metrics(font);
            lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
        } else {
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
    }
    layout.endLayout();
    return lines;
}

// At most two lines of the title, the second elided when the title is longer. Breaking a title
// into lines is the dearest part of painting its text, so the lines are kept for the tiles in view
// and those around them.
QStringList twoLines(const QString &text, const QFont &font, int width)
{
    static QCache<QString, QStringList> broken(2000);
    const QString key = QString::number(width) + u':' + QString::number(font.pixelSize()) + u':' + text;
    if (const QStringList *known = broken.object(key))
        return *known;
    QStringList lines = breakLines(text, font, width);
    broken.insert(key, new QStringList(lines));
    return lines;
}

} // namespace

QRect ContentItem::tileRect(const QRect &cell, const Look &look)
{
    const int width = std::min(tileWidth(look.tall), cell.width() - 2 * kHorizontalMargin);
    const int height = tileHeight(look);
    const int left = cell.left() + (cell.width() - width) / 2;
    int top = cell.bottom() + 1 - height;
    if (look.focused)
        top = cell.top() + (cell.height() - kFocusLift - height) / 2;
    return QRect(left, top, width, height);
}

QRect ContentItem::posterRect(const QRect &tile, const Look &look)
{
    return QRect(tile.left(), tile.top() + kMarksHeight, tile.width(), look.pictureHeight);
}

QRect ContentItem::badgeRect(const QRect &tile, const Look &look)
{
    const int fromBottom = look.tall ? 70 : 60;
    return QRect(tile.right() + 1 - 5 - 30, tile.bottom() + 1 - fromBottom, 30, 20);
}

std::pair<int, int> ContentItem::progressWeights(double progress)
{
    if (!(progress > 0))
        return {0, 0};
    const double clamped = std::min(progress, 1.0);
    return {int(std::floor(10 * clamped)), int(std::floor(10 * (1 - clamped)))};
}

QString ContentItem::ratingText(const QString &rating)
{
    bool ok = false;
    const double value = rating.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return QStringLiteral("0.0");
    return QString::number(value, 'f', 1);
}

QSize ContentItem::posterSize(QSize cell, const Look &look)
{
    Look resting = look;
    resting.focused = false;
    return posterRect(tileRect(QRect(QPoint(0, 0), cell), resting), look).size();
}

QImage ContentItem::preparePoster(const QImage &source, QSize size, const Look &look)
{
    if (source.isNull() || size.isEmpty())
        return {};
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const qreal radius = cardRadius(look.tall);
    // Only the top corners are rounded: the path runs on below the image.
    QPainterPath top;
    top.addRoundedRect(QRectF(0, 0, size.width(), size.height() + 2 * radius), radius, radius);
    painter.setClipPath(top);
    painter.drawImage(QRect(QPoint(0, 0), size), source);
    return out;
}

void ContentItem::paint(QPainter &painter, const QRect &cell, const ContentModel &item, const QImage &poster,
                        const Look &look)
{
    const QRect tile = tileRect(cell, look);
    const QRect picture = posterRect(tile, look);
    const auto weights = progressWeights(item.progress);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;

    // The card's frame, strip and bar come ready-made; the poster lies on top of it.
    const QPixmap frame = cardFrame(tile.size(), look, weights, dpr);
    drawInBands(painter, QPoint(tile.left() - kHaloSpread, tile.top() + kMarksHeight - kHaloSpread), frame);
    if (!poster.isNull()) {
        if (poster.size() == picture.size())
            drawInBands(painter, picture.topLeft(), poster);
        else
            painter.drawImage(picture, poster);
    } else {
        drawInBands(painter, picture.topLeft(), standInPoster(picture.size(), look, dpr));
    }
    if (item.liked || item.watched)
        LikedWatchdWidget::paintMarks(painter, QRect(tile.left(), tile.top(), tile.width(), kMarksHeight), item.liked,
                                      item.watched);

    painter.save();
    QFont font = AppFonts::textDarkTheme(AppFonts::Style::TitleSmall).font();
    font.setPixelSize(look.tall ? 16 : 13);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect strip(tile.left(), picture.bottom() + 1, tile.width(), stripHeight(look.tall));
    const QRect textArea = strip.adjusted(6, 2, -6, -2);
    const QStringList lines = twoLines(item.title, font, textArea.width());
    const int lineHeight = QFontMetrics(font).height();
    int y = textArea.top() + (textArea.height() - lineHeight * int(lines.size())) / 2;
    for (const QString &line : lines) {
        CachedText::draw(painter, QRect(textArea.left(), y, textArea.width(), lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }

    const QRect badge = badgeRect(tile, look);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBadge);
    painter.drawRoundedRect(badge, 4, 4);
    QFont badgeFont = font;
    badgeFont.setPixelSize(11);
    painter.setFont(badgeFont);
    painter.setPen(Qt::white);
    CachedText::draw(painter, badge, Qt::AlignCenter, ratingText(item.rating));
    painter.restore();
}
