#include "views/player/NosignalWidget.h"

#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"

#include <QPainter>

NosignalWidget::NosignalWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NosignalWidget::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void NosignalWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int width = std::min(kWidth, this->width());
    const QPixmap picture =
        AssetImages::scaledToWidth(QStringLiteral("no_signal.png"), width, QColor(), devicePixelRatioF());
    const QSizeF size = picture.deviceIndependentSize();
    const QRectF at((this->width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    p.drawPixmap(at, picture, picture.rect());
    if (m_text.isEmpty())
        return;
    p.setPen(Qt::white);
    p.setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).font());
    const QRectF below(0, at.bottom() + 12, this->width(), 60);
    p.drawText(below, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
}
