/*
 * Holds at most one content widget, centred in a single grid cell, and paints the background image
 * and gradient behind it.
 */
#include "views/widgets/BackgroundWidget.h"

#include "views/theme/AppColors.h"
#include "views/widgets/AssetImages.h"

#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>

BackgroundWidget::BackgroundWidget(QWidget *content, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setContent(content);
}

void BackgroundWidget::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    // The replaced content is deleted on the event loop; null just empties the cell.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        static_cast<QGridLayout *>(layout())->addWidget(content, 0, 0, Qt::AlignCenter);
}

void BackgroundWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), AssetImages::pixmap(QStringLiteral("background.png")));
    // The gradient is painted over the image, and its partly transparent start lets the image show
    // through at the top left.
    p.fillRect(rect(), AppColors::pageGradient(rect()));
}
