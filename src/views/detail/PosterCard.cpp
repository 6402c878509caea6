/*
 * Shows one poster, fetched from the image cache at the card's size in device pixels, clipped to a
 * rounded card over a drawn shadow. Every change of size or address restarts the fetch. A
 * generation counter drops answers from earlier fetches, and a QPointer drops them once the card
 * is gone.
 */
#include "views/detail/PosterCard.h"

#include "views/images/ImageCache.h"
#include "views/widgets/CardPainting.h"
#include "views/widgets/ContentDefaultImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

PosterCard::PosterCard(ImageCache *cache, QWidget *parent) : QWidget(parent), m_cache(cache)
{
    // Mouse events pass through to the widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setCardSize(m_cardSize);
}

void PosterCard::setCardSize(QSize size)
{
    // The widget size is compared too, so the constructor's call with the default card size still
    // fixes the size and starts a load.
    if (size == m_cardSize && this->size() == size + QSize(2 * kShadow, 2 * kShadow))
        return;
    m_cardSize = size;
    setFixedSize(size + QSize(2 * kShadow, 2 * kShadow));
    load();
}

void PosterCard::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    load();
}

void PosterCard::load()
{
    const int generation = ++m_generation;
    // The old image is cleared at once, so the placeholder shows until the new answer arrives.
    m_image = QImage();
    update();
    if (m_url.isEmpty() || !m_cache)
        return;
    QPointer<PosterCard> self(this);
    m_cache->load(QUrl(m_url), m_cardSize * devicePixelRatioF(), this, [self, generation](const QImage &image) {
        if (!self || generation != self->m_generation)
            return;
        self->m_image = image;
        self->update();
    });
}

void PosterCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    // A soft dark shadow: rings of fading black around the card.
    painter.setPen(Qt::NoPen);
    // Eight translucent rings, each one pixel wider and shifted 2 down; their overlaps darken the
    // shadow nearer the card.
    for (int i = kShadow; i > 0; --i) {
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), kRadius + i, kRadius + i);
    }
    QPainterPath clip;
    clip.addRoundedRect(card, kRadius, kRadius);
    painter.setClipPath(clip);
    if (m_image.isNull()) {
        ContentDefaultImage::paint(painter, card);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    CardPainting::drawCovered(painter, card, m_image);
}
