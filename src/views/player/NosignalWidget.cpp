/*
 * Paints a centred picture, scaled to at most kWidth pixels and never wider than the widget, and
 * below it, when text is set, that text word-wrapped on a rounded translucent black band. setText
 * stores the text and schedules a repaint; paintEvent lays out both parts from the widget's
 * current size, so a resize needs no extra call.
 */
#include "views/player/NosignalWidget.h"

#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"

#include <QPainter>

NosignalWidget::NosignalWidget(QWidget *parent) : QWidget(parent)
{
    // Clicks and moves pass through to the widgets underneath, so this layer never blocks the
    // controls over the video.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NosignalWidget::setText(const QString &text)
{
    // Setting the same text again skips the repaint.
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void NosignalWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A 300 px wide widget gets a 300 px picture; a 1000 px wide one gets kWidth, 400 px.
    const int width = std::min(kWidth, this->width());
    const QPixmap picture =
        AssetImages::scaledToWidth(QStringLiteral("no_signal.png"), width, QColor(), devicePixelRatioF());
    // deviceIndependentSize divides out the pixel ratio, so the centring below works in logical
    // pixels on high-DPI screens.
    const QSizeF size = picture.deviceIndependentSize();
    const QRectF at((this->width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    p.drawPixmap(at, picture, picture.rect());
    if (m_text.isEmpty())
        return;
    // On a dark band: the last frame of a broken stream may still show behind it.
    p.setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).font());
    // The text area keeps 20 px from each side, starts 12 px below the picture and is 60 px tall.
    const QRectF room(20, at.bottom() + 12, this->width() - 40, 60);
    // Measured with the same flags as drawText, so the band matches the wrapped lines actually
    // drawn.
    const QRectF text = p.boundingRect(room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 190));
    // The band reaches 12 px beyond the text left and right and 6 px above and below, with corners
    // of radius 6.
    p.drawRoundedRect(text.adjusted(-12, -6, 12, 6), 6, 6);
    p.setPen(Qt::white);
    p.drawText(room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
}
