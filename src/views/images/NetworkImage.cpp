/*
 * Shows an image fetched through ImageCache, cropped to fill the widget. Until the image arrives,
 * and after a failure, it paints placeholder or error assets through ContentDefaultImage. setUrl()
 * cancels this widget's earlier requests and bumps a generation counter, so any answer for an
 * older URL is ignored.
 */
#include "views/images/NetworkImage.h"

#include "views/images/ImageCache.h"
#include "views/widgets/ContentDefaultImage.h"

#include <QPainter>

NetworkImage::NetworkImage(QWidget *parent, ImageCache *cache) : QWidget(parent), m_cache(cache)
{
}

void NetworkImage::setPlaceholder(const QString &imageName, int padding)
{
    m_placeholder = imageName;
    m_placeholderPadding = padding;
    update();
}

void NetworkImage::setErrorImage(const QString &imageName, int padding)
{
    m_error = imageName;
    m_errorPadding = padding;
    update();
}

void NetworkImage::setUrl(const QUrl &url)
{
    // Asking again for the current URL does nothing unless the state is Empty, even while it is
    // Loading or after it Failed.
    if (url == m_url && m_state != State::Empty)
        return;
    if (m_cache)
        m_cache->cancel(this);
    m_url = url;
    m_image = QImage();
    const int generation = ++m_generation;
    if (url.isEmpty() || !m_cache) {
        setState(State::Failed);
        return;
    }
    setState(State::Loading);
    // The target is in device pixels: a 100x150 widget at ratio 2 asks for 200x300. A later resize
    // does not fetch again.
    const qreal dpr = devicePixelRatioF();
    m_cache->load(url, size() * dpr, this, [this, generation](const QImage &image) {
        if (generation != m_generation)
            return;
        m_image = image;
        setState(image.isNull() ? State::Failed : State::Loaded);
    });
}

void NetworkImage::setState(State state)
{
    m_state = state;
    update();
    emit stateChanged(state);
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_state == State::Loaded) {
        // Crop to fill, centred.
        QSizeF source = QSizeF(size()).scaled(m_image.size(), Qt::KeepAspectRatio);
        const QRectF from((m_image.width() - source.width()) / 2, (m_image.height() - source.height()) / 2,
                          source.width(), source.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), m_image, from);
        return;
    }
    if (m_state == State::Failed && !m_error.isEmpty())
        ContentDefaultImage::paint(p, rect(), m_error, m_errorPadding);
    else
        ContentDefaultImage::paint(p, rect(), m_placeholder, m_placeholderPadding);
}

void NetworkImage::setCache(ImageCache *cache)
{
    m_cache = cache;
}
