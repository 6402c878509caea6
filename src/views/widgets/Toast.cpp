/*
 * A label sized and placed over its host once, in the constructor, shown at once and deleted by
 * itself after kLifeMs; a later resize of the host does not move it.
 */
#include "views/widgets/Toast.h"

#include "views/theme/AppColors.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QTimer>

Toast::Toast(QWidget *host, const QString &text, int bottomPadding, int width) : QLabel(text, host)
{
    setObjectName(QStringLiteral("toast"));
    // Clicks pass through to the widgets below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setContentsMargins(15, 15, 15, 15);
    setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto *elevation = new QGraphicsDropShadowEffect(this);
    elevation->setBlurRadius(24);
    elevation->setOffset(0, 6);
    elevation->setColor(AppColors::black(40));
    setGraphicsEffect(elevation);

    setFixedWidth(width);
    // The wrapped text's height at the fixed width, else the size hint's when none is given.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setFixedHeight(height);
    const int hostWidth = host ? host->width() : width;
    const int hostHeight = host ? host->height() : height;
    // For a host 800 high and bottomPadding -1, bottom is 370, so the top lies at 430 minus the
    // toast's height; it is centred across.
    const int bottom = bottomPadding >= 0 ? bottomPadding : hostHeight / 2 - 30;
    move((hostWidth - width) / 2, hostHeight - bottom - height);
    show();
    raise();
    // Also deleted with the host, its parent, if that goes first.
    QTimer::singleShot(kLifeMs, this, &QObject::deleteLater);
}

void Toast::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::black(30));
    // Half the height as radius gives fully round ends.
    const qreal radius = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    // The painter is ended before QLabel paints the text with one of its own on the same widget.
    p.end();
    QLabel::paintEvent(event);
}
