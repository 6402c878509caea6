/*
 * Draws one scheduled recording as a rounded card holding two or three elided text lines and a
 * round remove button, and reports hover and clicks on that button through signals. The height is
 * fixed once, in the constructor, from whether a status text exists. Three flags drive painting:
 * m_highlighted set from outside, m_hovered from enter and leave, and m_overRemove from mouse
 * moves. Each change of a flag requests a repaint. removeRect() serves both painting and hit
 * testing, so the drawn button and the clickable area always coincide.
 */
#include "views/setting/ScheduledRecordingRow.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Gap above and below the card inside the widget; the fixed height adds it twice.
constexpr int kRecordingRowMarginY = 3;
constexpr int kRecordingRowPaddingX = 20;
// Side of the square that holds the remove button; the hover circle fills it and hit tests use it.
constexpr int kRecordingRowRemoveSide = 40;
constexpr int kRecordingRowIconSide = 22;
} // namespace

ScheduledRecordingRow::ScheduledRecordingRow(Texts texts, QWidget *parent) : QWidget(parent), m_texts(std::move(texts))
{
    // Example: with no status the height is 62 + 2*3 = 68 px; with a status it is 86 + 6 = 92 px.
    // m_texts is only set here, so the height never needs recomputing.
    setFixedHeight((m_texts.status.isEmpty() ? 62 : 86) + 2 * kRecordingRowMarginY);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // Tracking is needed so mouseMoveEvent arrives with no button held; without it the
    // remove-hover state would never change.
    setMouseTracking(true);
}

void ScheduledRecordingRow::setHighlighted(bool highlighted)
{
    // Skips the repaint when nothing changes.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

QRect ScheduledRecordingRow::removeRect() const
{
    // Example: width 400 and height 68 give x = 400 - 20 - 40 + 10 = 350 and y = (68 - 40) / 2 =
    // 14. The +10 pushes the button partly into the right padding.
    return {width() - kRecordingRowPaddingX - kRecordingRowRemoveSide + 10, (height() - kRecordingRowRemoveSide) / 2,
            kRecordingRowRemoveSide, kRecordingRowRemoveSide};
}

void ScheduledRecordingRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card is inset 5 px at the sides and by the margin at top and bottom.
    const QRectF row = QRectF(rect()).adjusted(5, kRecordingRowMarginY, -5, -kRecordingRowMarginY);
    p.setPen(m_highlighted ? QPen(Qt::white, 1) : Qt::NoPen);
    p.setBrush(AppColors::white(m_highlighted || m_hovered ? 24 : 10));
    // The half-pixel inset puts the 1 px highlight pen on pixel centres, so the outline stays
    // sharp.
    p.drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    const QRect remove = removeRect();
    if (m_overRemove) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::white(20));
        p.drawEllipse(remove);
    }
    // The icon is tinted red while the pointer is over the button and white otherwise.
    const QPixmap icon =
        AssetImages::scaledToWidth(QStringLiteral("delete_history.png"), kRecordingRowIconSide,
                                   m_overRemove ? AppColors::kRed : QColor(Qt::white), devicePixelRatioF());
    // Centres the icon using its logical height (pixel height divided by its device pixel ratio).
    // The width is the requested side because the icon is scaled to that width. The +1 shifts it
    // one pixel right and down.
    p.drawPixmap(QPointF(remove.center().x() + 1 - kRecordingRowIconSide / 2.0,
                         remove.center().y() + 1 - icon.height() / (2.0 * icon.devicePixelRatioF())),
                 icon);

    const qreal left = row.left() + kRecordingRowPaddingX;
    // Text stops 15 px before the remove button, so elided text never runs under it.
    const qreal textWidth = remove.left() - 15 - left;
    struct Line {
        QString text;
        AppFonts::TextStyle style;
        QColor colour;
    };
    const AppFonts::TextStyle title = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(17);
    const AppFonts::TextStyle body = AppFonts::textDarkTheme(AppFonts::Style::BodyMedium).withSize(14);
    // The status line is added only when non-empty, the same test the constructor uses to choose
    // the height.
    QList<Line> lines{{m_texts.programme, title, title.colour}, {m_texts.detail, body, AppColors::white(70)}};
    if (!m_texts.status.isEmpty())
        lines.append({m_texts.status, body, m_texts.statusColour});
    qreal y = row.top() + 10;
    for (const Line &line : lines) {
        const QFont font = line.style.font();
        const QFontMetricsF metrics(font);
        p.setFont(font);
        p.setPen(line.colour);
        const QRectF box(left, y, textWidth, metrics.height());
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(line.text, Qt::ElideRight, textWidth));
        // Each line moves down by its own font height plus 4 px, so the title and body lines get
        // different heights.
        y += metrics.height() + 4;
    }
}

void ScheduledRecordingRow::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
    // Emitted on each enter, after the repaint is requested.
    emit hovered();
}

void ScheduledRecordingRow::leaveEvent(QEvent *)
{
    m_hovered = false;
    // The remove-hover flag is also cleared here, because no move event arrives once the pointer
    // has left; without this the button would stay lit.
    m_overRemove = false;
    update();
}

void ScheduledRecordingRow::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = removeRect().contains(event->position().toPoint());
    // The cursor change and repaint happen only when the pointer crosses the edge of the button.
    if (over != m_overRemove) {
        m_overRemove = over;
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void ScheduledRecordingRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release inside removeRect() emits removeClicked.
    if (event->button() == Qt::LeftButton && removeRect().contains(event->position().toPoint()))
        emit removeClicked();
    QWidget::mouseReleaseEvent(event);
}
