/*
 * Builds an overlay that covers its parent: a centred message from UtilRepository text, faded
 * connection art, and Reload and Exit buttons, with stretches above and below centring the block
 * vertically. Reload hides the overlay, emits reload and schedules its own deletion, so the
 * pointer must not be used once control returns to the event loop. Exit ends the process through
 * Platform. An event filter on the parent keeps the overlay the parent's size, and paintEvent
 * fills it with translucent black.
 */
#include "views/widgets/NoConnectView.h"

#include "repositories/util/UtilRepository.h"
#include "views/platform/Platform.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/NormalBtn.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

NoConnectView::NoConnectView(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    auto *message = new QLabel(this);
    const QString text = UtilRepository::getText(
        QStringLiteral("no_api_response"),
        QStringLiteral("We are currently in the process of updating our server\nand will be back online shortly."));
    const AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::HeadlineMedium);
    message->setFont(style.font());
    // A line height of 1.5 times the size.
    message->setTextFormat(Qt::RichText);
    // The text is escaped first so any markup in it shows literally; newlines then become <br>,
    // since rich text ignores plain newlines.
    message->setText(QStringLiteral("<p style=\"line-height:150%;\">%1</p>")
                         .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    message->setStyleSheet(QStringLiteral("color: white;"));
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message, 0, Qt::AlignHCenter);

    auto *art = new QLabel(this);
    art->setPixmap(
        AssetImages::scaledToWidth(QStringLiteral("image_connection.png"), 400, QColor(), devicePixelRatioF()));
    // The effect is parented to the art label, so it goes when the label does.
    auto *fade = new QGraphicsOpacityEffect(art);
    fade->setOpacity(0.7);
    art->setGraphicsEffect(fade);
    column->addWidget(art, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout();
    row->addStretch(1);
    m_reload = new NormalBtn(
        dialogButtonOptions(UtilRepository::getText(QStringLiteral("reload"), QStringLiteral("Reload")).toUpper(), 170,
                            AppColors::white(12)),
        this);
    m_exit = new NormalBtn(
        dialogButtonOptions(UtilRepository::getText(QStringLiteral("exit"), QStringLiteral("Exit")).toUpper(), 170,
                            AppColors::white(12)),
        this);
    row->addWidget(m_reload);
    row->addSpacing(30);
    row->addWidget(m_exit);
    row->addSpacing(5);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    // Hiding comes first so the overlay is gone before the owner's retry starts; deleteLater
    // defers destruction until control returns to the event loop, so the button and this lambda
    // are not destroyed while the click is still being handled.
    connect(m_reload, &NormalBtn::clicked, this, [this] {
        hide();
        emit reload();
        deleteLater();
    });
    connect(m_exit, &NormalBtn::clicked, this, [] { Platform::exitProcess(0); });

    // Covers its parent and follows its size.
    if (parent) {
        // Sized at once because the parent sends no resize event until its size changes.
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

bool NoConnectView::eventFilter(QObject *watched, QEvent *event)
{
    // Events are only watched, never consumed, so the parent still receives its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void NoConnectView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::black(87));
}
