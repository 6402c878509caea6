#include "views/player/PlayerGlyphButton.h"

#include "views/widgets/AssetImages.h"

#include <QPainter>
#include <QPainterPath>

PlayerGlyphButton::PlayerGlyphButton(Glyph glyph, int size, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph), m_size(size)
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PlayerGlyphButton::setGlyph(Glyph glyph)
{
    m_glyph = glyph;
    update();
}

void PlayerGlyphButton::setImage(const QString &fileName)
{
    m_glyph = Glyph::Image;
    m_image = fileName;
    update();
}

void PlayerGlyphButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PlayerGlyphButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

namespace {

QPainterPath triangle(const QRectF &r, bool right)
{
    QPainterPath path;
    if (right) {
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.left(), r.bottom());
    } else {
        path.moveTo(r.right(), r.top());
        path.lineTo(r.left(), r.center().y());
        path.lineTo(r.right(), r.bottom());
    }
    path.closeSubpath();
    return path;
}

void drawSpeaker(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    const double w = r.width();
    path.moveTo(r.left(), r.top() + w * 0.35);
    path.lineTo(r.left() + w * 0.25, r.top() + w * 0.35);
    path.lineTo(r.left() + w * 0.5, r.top() + w * 0.12);
    path.lineTo(r.left() + w * 0.5, r.bottom() - w * 0.12);
    path.lineTo(r.left() + w * 0.25, r.bottom() - w * 0.35);
    path.lineTo(r.left(), r.bottom() - w * 0.35);
    path.closeSubpath();
    p.fillPath(path, p.pen().color());
}

} // namespace

void PlayerGlyphButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = m_hovered ? QColor(255, 255, 255) : QColor(255, 255, 255, 230);
    const QRectF box = QRectF(rect()).adjusted(m_size * 0.18, m_size * 0.18, -m_size * 0.18, -m_size * 0.18);
    QPen pen(colour, std::max(2.0, m_size / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const double w = box.width();
    switch (m_glyph) {
    case Glyph::Play:
        p.fillPath(triangle(box.adjusted(w * 0.15, 0, -w * 0.05, 0), true), colour);
        break;
    case Glyph::Pause:
        p.fillRect(QRectF(box.left() + w * 0.15, box.top(), w * 0.22, box.height()), colour);
        p.fillRect(QRectF(box.right() - w * 0.37, box.top(), w * 0.22, box.height()), colour);
        break;
    case Glyph::Previous:
        p.fillRect(QRectF(box.left(), box.top() + w * 0.1, w * 0.12, w * 0.8), colour);
        p.fillPath(triangle(box.adjusted(w * 0.15, w * 0.1, 0, -w * 0.1), false), colour);
        break;
    case Glyph::Next:
        p.fillRect(QRectF(box.right() - w * 0.12, box.top() + w * 0.1, w * 0.12, w * 0.8), colour);
        p.fillPath(triangle(box.adjusted(0, w * 0.1, -w * 0.15, -w * 0.1), true), colour);
        break;
    case Glyph::Rewind:
        p.fillPath(triangle(QRectF(box.left(), box.top() + w * 0.15, w * 0.5, w * 0.7), false), colour);
        p.fillPath(triangle(QRectF(box.center().x(), box.top() + w * 0.15, w * 0.5, w * 0.7), false), colour);
        break;
    case Glyph::FastForward:
        p.fillPath(triangle(QRectF(box.left(), box.top() + w * 0.15, w * 0.5, w * 0.7), true), colour);
        p.fillPath(triangle(QRectF(box.center().x(), box.top() + w * 0.15, w * 0.5, w * 0.7), true), colour);
        break;
    case Glyph::VolumeUp:
    case Glyph::VolumeDown: {
        drawSpeaker(p, box);
        const QPointF c(box.left() + w * 0.78, box.center().y());
        p.drawLine(QPointF(c.x() - w * 0.15, c.y()), QPointF(c.x() + w * 0.15, c.y()));
        if (m_glyph == Glyph::VolumeUp)
            p.drawLine(QPointF(c.x(), c.y() - w * 0.15), QPointF(c.x(), c.y() + w * 0.15));
        break;
    }
    case Glyph::FullScreen:
    case Glyph::ExitFullScreen: {
        const double k = w * 0.3;
        const bool out = m_glyph == Glyph::FullScreen;
        const QRectF r = out ? box : box.adjusted(w * 0.05, w * 0.05, -w * 0.05, -w * 0.05);
        const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
        const int sx[4] = {1, -1, -1, 1};
        const int sy[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            const QPointF a = corners[i];
            if (out) {
                p.drawLine(a, a + QPointF(sx[i] * k, 0));
                p.drawLine(a, a + QPointF(0, sy[i] * k));
            } else {
                const QPointF inner = a + QPointF(sx[i] * k, sy[i] * k);
                p.drawLine(inner, inner - QPointF(sx[i] * k, 0));
                p.drawLine(inner, inner - QPointF(0, sy[i] * k));
            }
        }
        break;
    }
    case Glyph::AudioTrack: {
        // A quaver: head, stem and flag.
        const QRectF head(box.left() + w * 0.1, box.bottom() - w * 0.32, w * 0.4, w * 0.3);
        p.setBrush(colour);
        p.drawEllipse(head);
        const QPointF stemTop(head.right() - 1, box.top() + w * 0.05);
        p.drawLine(QPointF(head.right() - 1, head.center().y()), stemTop);
        p.drawLine(stemTop, stemTop + QPointF(w * 0.35, w * 0.2));
        break;
    }
    case Glyph::Subtitle:
        p.drawPixmap(box.toRect(),
                     AssetImages::scaledToWidth(QStringLiteral("subtitle.png"), int(w), colour, devicePixelRatioF()));
        break;
    case Glyph::Settings:
        p.drawPixmap(box.toRect(),
                     AssetImages::scaledToWidth(QStringLiteral("setting.png"), int(w), colour, devicePixelRatioF()));
        break;
    case Glyph::ListDown: {
        QPainterPath chevron;
        chevron.moveTo(box.left() + w * 0.1, box.top() + w * 0.35);
        chevron.lineTo(box.center().x(), box.top() + w * 0.7);
        chevron.lineTo(box.right() - w * 0.1, box.top() + w * 0.35);
        p.setBrush(Qt::NoBrush);
        p.drawPath(chevron);
        break;
    }
    case Glyph::Image:
        if (!m_image.isEmpty()) {
            const QPixmap pixmap = AssetImages::scaledToWidth(m_image, m_size, colour, devicePixelRatioF());
            p.drawPixmap(QRectF(0, (m_size - pixmap.height() / pixmap.devicePixelRatioF()) / 2, m_size,
                                pixmap.height() / pixmap.devicePixelRatioF()),
                         pixmap, pixmap.rect());
        }
        break;
    }
}
