/*
 * Draws a rounded tile with an icon and a title and animates it between a plain and a focused
 * look. setFocused runs m_animation from the current m_progress toward 0 or 1, and each frame
 * stores the new progress and repaints; tileRect, iconWidth and titleBox all derive their geometry
 * from that progress, so a focus change mid-animation continues from where the tile stands. The
 * fill and border colours switch at once with m_focused rather than following the progress.
 * fitTitle is a static search for a font size and a one- or two-line layout that fits a box, used
 * by paintEvent and, at both ends of the animation, by isTitleElided.
 */
#include "views/widgets/IconBtn.h"

#include "views/theme/AppColors.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BoxShadow.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

IconBtn::IconBtn(Options options, QWidget *parent) : KeyPassButton(parent), m_options(std::move(options))
{
    setText(m_options.title);
    // The screen moves the keyboard's choice over its tiles; a tile takes no focus itself.
    setFocusPolicy(Qt::NoFocus);
    // The widget keeps its full focused size at all times; focus grows only the painted tile
    // inside it, so the surrounding layout never moves.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    m_animation.setDuration(kAnimationMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
}

QSize IconBtn::sizeHint() const
{
    // With the defaults, 200 + 5 by 150 + 5 gives 205 x 155; the plain tile is inset 5 on each
    // side (195 x 145) and the focused one fills it.
    return QSize(qRound(m_options.width + m_options.inset), qRound(m_options.height + m_options.inset));
}

void IconBtn::setFocused(bool focused)
{
    // Repeated calls with the same state would otherwise restart the animation.
    if (m_focused == focused)
        return;
    m_focused = focused;
    m_animation.stop();
    // Starting from the current progress rather than from 0 or 1 lets an interrupted animation
    // turn back smoothly.
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(focused ? 1.0 : 0.0);
    m_animation.start();
    update();
}

QRectF IconBtn::tileRect() const
{
    // Halfway through, an inset of 5 leaves 2.5 on each side.
    const qreal inset = m_options.inset * (1 - m_progress);
    return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

qreal IconBtn::iconWidth() const
{
    // The default 50 becomes 52.5 halfway and 55 when focused.
    return m_options.iconSize + 5 * m_progress;
}

QColor IconBtn::currentFill() const
{
    return m_focused ? AppColors::kFocusRed : m_options.fill;
}

QColor IconBtn::currentBorder() const
{
    return m_focused ? m_options.focusedBorderColour : m_options.borderColour;
}

IconBtn::TitleFit IconBtn::fitTitle(const QString &title, const QFont &font, QSizeF box, int maxLines)
{
    TitleFit fit;
    fit.font = font;
    // A pixel-sized font keeps its pixel size, and any other its point size; setSize writes back
    // in the same unit, rounding only pixel sizes.
    const qreal original = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    const auto setSize = [&fit](qreal size) {
        if (fit.font.pixelSize() > 0)
            fit.font.setPixelSize(qRound(size));
        else
            fit.font.setPointSizeF(size);
    };
    // Down to three quarters of the style's size, one step at a time; past that a title is cut.
    const qreal smallest = std::max<qreal>(10, original * 0.75);
    for (qreal size = original; size >= smallest; size -= 1) {
        setSize(size);
        const QFontMetricsF fm(fit.font);
        // One line at this size is always preferred over two.
        if (fm.horizontalAdvance(title) <= box.width() && fm.height() <= box.height()) {
            fit.lines = QStringList{title};
            return fit;
        }
        // Two lines are tried only when allowed and when two line spacings fit the box height,
        // with one pixel of slack.
        if (maxLines < 2 || 2 * fm.lineSpacing() > box.height() + 1)
            continue;
        // The break between words that leaves the wider line narrowest.
        qreal best = -1;
        QStringList bestLines;
        // Each space in the title is a candidate break.
        for (qsizetype at = title.indexOf(u' '); at > 0; at = title.indexOf(u' ', at + 1)) {
            const QString first = title.left(at).trimmed();
            const QString second = title.mid(at + 1).trimmed();
            const qreal wider = std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
            // The strict comparison keeps the earlier break when two are equally wide.
            if (wider <= box.width() && (best < 0 || wider < best)) {
                best = wider;
                bestLines = QStringList{first, second};
            }
        }
        // No break fits at this size, so the loop tries one size smaller.
        if (best >= 0) {
            fit.lines = bestLines;
            return fit;
        }
    }
    // Nothing fits: the smallest size, cut at the end.
    setSize(smallest);
    const QFontMetricsF fm(fit.font);
    fit.lines = QStringList{fm.elidedText(title, Qt::ElideRight, box.width())};
    fit.elided = true;
    return fit;
}

QRectF IconBtn::titleBox(qreal progress) const
{
    const qreal inset = m_options.inset * (1 - progress);
    const QRectF tile = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QRectF inner = tile.adjusted(m_options.padding, m_options.padding, -m_options.padding, -m_options.padding);
    if (m_options.direction == Direction::Horizontal) {
        const qreal iconW = m_options.iconSize + 5 * progress;
        return QRectF(inner.left() + iconW + m_options.gap, inner.top(), inner.width() - iconW - m_options.gap,
                      inner.height());
    }
    // In the vertical layout only this box's size is used; paintEvent places the title under the
    // icon itself.
    return QRectF(inner.left(), inner.top(), inner.width(), QFontMetricsF(m_options.titleStyle.font()).height());
}

bool IconBtn::isTitleElided() const
{
    const QFont font = m_options.titleStyle.font();
    // Both ends are checked because the horizontal title box changes width with focus: the tile
    // widens by twice the inset while the icon widens by 5.
    for (const qreal progress : {0.0, 1.0}) {
        if (fitTitle(m_options.title, font, titleBox(progress).size(), maxTitleLines()).elided)
            return true;
    }
    return false;
}

void IconBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile = tileRect();
    if (m_options.shadow)
        paintBoxShadows(p, tile, m_options.radius, setBoxShadow(m_options.shadowDistance, AppColors::white(12)));
    p.setBrush(currentFill());
    // The border is stroked only when it has a width and a visible colour.
    if (m_options.borderWidth > 0 && currentBorder().alpha() > 0)
        p.setPen(QPen(currentBorder(), m_options.borderWidth));
    else
        p.setPen(Qt::NoPen);
    // The stroke is centred on the path, so insetting by half its width keeps it inside the tile.
    const qreal half = m_options.borderWidth / 2;
    p.drawRoundedRect(tile.adjusted(half, half, -half, -half), m_options.radius, m_options.radius);

    const QRectF inner = tile.adjusted(m_options.padding, m_options.padding, -m_options.padding, -m_options.padding);
    const qreal iconW = iconWidth();
    const QPixmap icon = AssetImages::scaledToWidth(m_options.icon, qRound(iconW), Qt::white, devicePixelRatioF());
    // Height is taken in logical pixels; with no icon, a square of the icon width is assumed so
    // the title keeps its place.
    const qreal iconH = icon.isNull() ? iconW : icon.height() / icon.devicePixelRatio();
    p.setPen(m_options.titleStyle.colour);
    if (m_options.direction == Direction::Horizontal) {
        const QPointF iconAt(inner.left(), inner.center().y() - iconH / 2);
        p.drawPixmap(iconAt, icon);
        const QRectF text = titleBox(m_progress);
        const TitleFit fit = fitTitle(m_options.title, m_options.titleStyle.font(), text.size(), maxTitleLines());
        p.setFont(fit.font);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fit.lines.join(QLatin1Char('\n')));
    } else {
        const QFontMetricsF fm(m_options.titleStyle.font());
        // Icon, gap and one text line are centred together as a single block.
        const qreal block = iconH + m_options.gap + fm.height();
        const qreal top = inner.center().y() - block / 2;
        p.drawPixmap(QPointF(inner.center().x() - iconW / 2, top), icon);
        const QRectF text(inner.left(), top + iconH + m_options.gap, inner.width(), fm.height());
        const TitleFit fit = fitTitle(m_options.title, m_options.titleStyle.font(), text.size(), 1);
        p.setFont(fit.font);
        p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, fit.lines.join(QLatin1Char('\n')));
    }
}

void IconBtn::enterEvent(QEnterEvent *event)
{
    // The base handler runs before hovered is emitted.
    QAbstractButton::enterEvent(event);
    emit hovered();
}
