/*
 * Builds and animates the player's settings drawer, a fixed 300 by 630 panel of radio rows in
 * three sections: play speed, picture corner and aspect. Each RadioRow paints its own ring, mark,
 * picture and label and emits clicked; the drawer turns that into rateChosen, cornerChosen or
 * aspectChosen with the row's value. setCurrent only changes which rows are marked. open and close
 * drive one position animation between the parent's right edge and just past it, and the drawer
 * hides itself once a close slide ends.
 */
#include "views/player/PlayerSettingsDrawer.h"

#include "repositories/util/UtilRepository.h"
#include "views/player/PlayerControlBar.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 40;
constexpr int kPictureSide = 25;

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).styleSheet());
    return label;
}

// The corner picture points at the top right as drawn; each corner turns it.
QPixmap cornerPicture(int corner, qreal dpr)
{
    static const int turns[] = {90, 0, -90, 180}; // bottom right, top right, top left, bottom left
    const QPixmap base =
        AssetImages::scaledToWidth(QStringLiteral("pip_position.png"), kPictureSide, AppColors::white(70), dpr);
    return base.transformed(QTransform().rotate(turns[corner]), Qt::SmoothTransformation);
}

} // namespace

RadioRow::RadioRow(const QString &label, const QPixmap &picture, QWidget *parent)
    : QWidget(parent), m_label(label), m_picture(picture)
{
    setFixedHeight(kRowHeight);
    setCursor(Qt::PointingHandCursor);
}

void RadioRow::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void RadioRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Emits only when the release falls inside the row, so pressing and then dragging off the row
    // chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void RadioRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is centred 12 px from the left at mid height: a 9 px ring, amber when selected,
    // with a 5 px amber dot inside.
    const QPointF centre(12, height() / 2.0);
    p.setPen(QPen(m_selected ? AppColors::kAmber : AppColors::white(70), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 9, 9);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::kAmber);
        p.drawEllipse(centre, 5, 5);
    }
    int x = 36;
    if (!m_picture.isNull()) {
        // The device-independent size keeps the picture vertically centred on high-density
        // screens.
        const QSizeF size = m_picture.deviceIndependentSize();
        p.drawPixmap(QPointF(x, (height() - size.height()) / 2), m_picture);
        // The label moves right past the picture: from x 36 to 71 when a picture is present.
        x += kPictureSide + 10;
    }
    const AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
    p.setFont(style.font());
    p.setPen(style.colour);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

// m_slide animates this widget's "pos" property, which open and close move between the two edge
// positions.
PlayerSettingsDrawer::PlayerSettingsDrawer(QWidget *parent) : QWidget(parent), m_slide(this, "pos")
{
    setFixedSize(kWidth, kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 30, 15, 30);
    column->setSpacing(0);

    column->addWidget(
        sectionTitle(UtilRepository::getText(QStringLiteral("play_speed"), QStringLiteral("Play Speed")), this));
    // Rows are added in the order of PlayerControlBar::kRates, so index i of m_rates is kRates[i];
    // setCurrent and option depend on that.
    for (const double rate : PlayerControlBar::kRates) {
        auto *row = new RadioRow(rateLabel(rate), {}, this);
        // Each lambda captures its own value, so a click reports the value its row was built with.
        connect(row, &RadioRow::clicked, this, [this, rate] { emit rateChosen(rate); });
        m_rates.append(row);
        column->addWidget(row);
    }
    column->addSpacing(30);
    column->addWidget(
        sectionTitle(UtilRepository::getText(QStringLiteral("pip_position"), QStringLiteral("PIP Position")), this));
    const QString corners[][2] = {{QStringLiteral("pip_bottom_right"), QStringLiteral("Bottom Right")},
                                  {QStringLiteral("pip_top_right"), QStringLiteral("Top Right")},
                                  {QStringLiteral("pip_top_left"), QStringLiteral("Top Left")},
                                  {QStringLiteral("pip_bottom_Left"), QStringLiteral("Bottom Left")}};
    // Corner indexes 0 to 3 follow the corners table and the turns table in cornerPicture.
    for (int corner = 0; corner < 4; ++corner) {
        auto *row = new RadioRow(UtilRepository::getText(corners[corner][0], corners[corner][1]),
                                 cornerPicture(corner, devicePixelRatioF()), this);
        connect(row, &RadioRow::clicked, this, [this, corner] { emit cornerChosen(corner); });
        m_corners.append(row);
        column->addWidget(row);
    }
    column->addSpacing(30);
    column->addWidget(
        sectionTitle(UtilRepository::getText(QStringLiteral("aspect_rate"), QStringLiteral("Aspect Rate")), this));
    const QString aspects[] = {QStringLiteral("16 : 9"), QStringLiteral("4 : 3")};
    for (int aspect = 0; aspect < 2; ++aspect) {
        auto *row = new RadioRow(aspects[aspect], {}, this);
        connect(row, &RadioRow::clicked, this, [this, aspect] { emit aspectChosen(aspect); });
        m_aspects.append(row);
        column->addWidget(row);
    }
    column->addStretch(1);

    m_slide.setDuration(kSlideMs);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    // After a slide out m_open is false and the drawer hides; after a slide in it stays shown.
    connect(&m_slide, &QPropertyAnimation::finished, this, [this] {
        if (!m_open)
            hide();
    });
    // The drawer starts hidden until open is called.
    hide();
}

QString PlayerSettingsDrawer::rateLabel(double rate)
{
    // For example 2 gives "x2.0" and 1.5 gives "x1.5".
    return QStringLiteral("x") + QString::number(rate, 'f', 1);
}

void PlayerSettingsDrawer::setCurrent(double rate, int corner, int aspect)
{
    // Speeds are matched with qFuzzyCompare against kRates; a corner or aspect outside the row
    // range leaves that section with no mark.
    for (int i = 0; i < m_rates.size(); ++i)
        m_rates[i]->setSelected(qFuzzyCompare(PlayerControlBar::kRates[i], rate));
    for (int i = 0; i < m_corners.size(); ++i)
        m_corners[i]->setSelected(i == corner);
    for (int i = 0; i < m_aspects.size(); ++i)
        m_aspects[i]->setSelected(i == aspect);
}

RadioRow *PlayerSettingsDrawer::option(Section section, int index) const
{
    const QList<RadioRow *> &rows = section == Section::Speed    ? m_rates
                                    : section == Section::Corner ? m_corners
                                                                 : m_aspects;
    // QList::value gives a null pointer for an index outside the list.
    return rows.value(index);
}

int PlayerSettingsDrawer::optionCount(Section section) const
{
    return section == Section::Speed    ? m_rates.size()
           : section == Section::Corner ? m_corners.size()
                                        : m_aspects.size();
}

void PlayerSettingsDrawer::open()
{
    // Without a parent there is no edge to slide from, so nothing happens and m_open stays false.
    if (!parentWidget())
        return;
    m_open = true;
    // Vertically centred, but never above the parent's top. For a 1920 by 1080 parent, y is 225
    // and the slide runs from (1920, 225) to (1620, 225).
    const int y = std::max(0, (parentWidget()->height() - kHeight) / 2);
    // Stopping first lets a reopen during a slide out start cleanly from just past the edge.
    m_slide.stop();
    move(parentWidget()->width(), y);
    show();
    // Raised so it paints above the video and control bar siblings.
    raise();
    m_slide.setStartValue(pos());
    m_slide.setEndValue(QPoint(parentWidget()->width() - kWidth, y));
    m_slide.start();
}

void PlayerSettingsDrawer::close()
{
    if (!m_open)
        return;
    m_open = false;
    // With no parent or when already hidden there is nothing to slide, so it hides at once.
    if (!parentWidget() || !isVisible()) {
        hide();
        return;
    }
    m_slide.stop();
    // Starting from the current position lets a close during the slide in reverse from wherever
    // the drawer is.
    m_slide.setStartValue(pos());
    m_slide.setEndValue(QPoint(parentWidget()->width(), y()));
    m_slide.start();
}

void PlayerSettingsDrawer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF r = rect();
    const qreal radius = 8;
    // Only the two left corners are rounded, with quadratic curves of radius 8; the right side
    // stays square against the parent's edge.
    shape.moveTo(r.right(), r.top());
    shape.lineTo(r.left() + radius, r.top());
    shape.quadTo(r.left(), r.top(), r.left(), r.top() + radius);
    shape.lineTo(r.left(), r.bottom() - radius);
    shape.quadTo(r.left(), r.bottom(), r.left() + radius, r.bottom());
    shape.lineTo(r.right(), r.bottom());
    shape.closeSubpath();
    p.fillPath(shape, AppColors::black(54));
}
