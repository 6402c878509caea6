/*
 * Lets the user set the picture-in-picture width and corner in a dialog, holding both in m_size
 * and m_position until OK writes them to Settings. The stepper's buttons, the four corner buttons
 * and the keyboard walk all change those two values through increase(), decrease() and
 * choosePosition(). Every change ends in refresh(), which shows the width in pixels and checks
 * only the chosen corner button. The walk over the two rows handles arrow keys and Tab, and
 * passing the last row hands focus to the OK and CANCEL buttons.
 */
#include "views/setting/SettingPictureWidget.h"

#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/setting/DialogButtons.h"
#include "views/setting/SettingControls.h"
#include "views/theme/AppColors.h"
#include "views/widgets/NormalBtn.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One corner of the window: a small screen with the video in that corner. Drawn rather than
// turning one picture, so every choice keeps the screen's landscape shape.
class PositionButton final : public QAbstractButton {
public:
    // Holds the corner number 0 to 3; checkable so refresh() can mark the chosen corner.
    PositionButton(int value, QWidget *parent) : QAbstractButton(parent), m_value(value)
    {
        setCheckable(true);
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF screen(7, 11, 26, 18);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(screen, 2, 2);
        // 0 bottom right, 1 top right, 2 top left, 3 bottom left.
        const bool right = m_value == 0 || m_value == 1;
        const bool bottom = m_value == 0 || m_value == 3;
        const QSizeF video(10, 7);
        // The video sits 3 pixels in from the chosen edges: value 0 puts its top-left at 20,19 (33
        // - 3 - 10 and 29 - 3 - 7) in the 40 by 40 button.
        const QPointF corner(right ? screen.right() - 3 - video.width() : screen.left() + 3,
                             bottom ? screen.bottom() - 3 - video.height() : screen.top() + 3);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(corner, video));
        if (isChecked()) {
            p.setPen(QPen(AppColors::kAmber, 1));
            p.setBrush(Qt::NoBrush);
            // The half-pixel inset keeps the 1-pixel amber frame of the checked corner inside the
            // button's edge.
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    int m_value;
};

} // namespace

SettingPictureWidget::SettingPictureWidget(std::shared_ptr<Settings> settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)), m_stepper(new SettingControls::Stepper),
      m_buttons(new DialogButtons(this))
{
    setObjectName(QStringLiteral("settingPictureWidget"));
    // Without a settings store the dialog starts at width 400 in corner 0, and OK only closes.
    if (m_settings) {
        m_size = m_settings->pipSize();
        m_position = m_settings->pipCorner();
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    SettingControls::Row *sizeRow = SettingControls::row(
        QString(), UtilRepository::getText(QStringLiteral("pip_size"), QStringLiteral("PIP Size")), m_stepper, this);
    column->addWidget(sizeRow);

    auto *corners = new QWidget;
    auto *cornerRow = new QHBoxLayout(corners);
    cornerRow->setContentsMargins(0, 0, 0, 0);
    cornerRow->setSpacing(10);
    for (int value = 0; value < 4; ++value) {
        auto *button = new PositionButton(value, corners);
        button->setObjectName(QStringLiteral("pipPosition%1").arg(value));
        connect(button, &QAbstractButton::clicked, this, [this, value] { choosePosition(value); });
        cornerRow->addWidget(button);
        m_positions.append(button);
    }
    SettingControls::Row *positionRow = SettingControls::row(
        QString(), UtilRepository::getText(QStringLiteral("pip_position"), QStringLiteral("PIP Position")), corners,
        this);
    column->addWidget(positionRow);
    // Left and Right on the size row step the width; on the position row they move one corner,
    // clamped to 0 to 3.
    m_walk.add({sizeRow, [this] { decrease(); }, [this] { increase(); }, {}});
    m_walk.add({positionRow,
                [this] { choosePosition(std::max(0, m_position - 1)); },
                [this] { choosePosition(std::min(3, m_position + 1)); },
                {}});
    m_walk.pastLast = [this] { m_buttons->enter(); };
    column->addStretch(1);
    column->addWidget(m_buttons);

    connect(m_stepper->plus(), &NormalBtn::clicked, this, &SettingPictureWidget::increase);
    connect(m_stepper->minus(), &NormalBtn::clicked, this, &SettingPictureWidget::decrease);
    connect(m_buttons->ok(), &NormalBtn::clicked, this, &SettingPictureWidget::onSave);
    refresh();
    setFocusPolicy(Qt::StrongFocus);
    AfterFirstLayout::install(this, [this] { setFocus(Qt::OtherFocusReason); });
}

bool SettingPictureWidget::focusNextPrevChild(bool next)
{
    return m_walk.tab(next);
}

void SettingPictureWidget::keyPressEvent(QKeyEvent *event)
{
    if (!m_walk.key(event->key()))
        event->ignore(); // Escape closes the dialog
}

void SettingPictureWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The walk shows its row highlight only while this widget has the focus.
    m_walk.show(true);
}

void SettingPictureWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_walk.show(false);
}

void SettingPictureWidget::increase()
{
    // The test comes before the step: 480 goes to 500, then 500 stays.
    if (m_size < kMaxSize)
        m_size += kStep;
    refresh();
}

void SettingPictureWidget::decrease()
{
    // From the default 400, repeated minus steps reach 160 and then 140, which is not above 150,
    // so it stops there.
    if (m_size > kMinSize)
        m_size -= kStep;
    refresh();
}

void SettingPictureWidget::choosePosition(int value)
{
    // Out-of-range values are ignored, but the refresh still runs.
    if (value >= 0 && value < 4)
        m_position = value;
    refresh();
}

void SettingPictureWidget::refresh()
{
    // qRound turns the stored double into whole pixels, such as "400px".
    m_stepper->setText(QStringLiteral("%1px").arg(qRound(m_size)));
    for (int i = 0; i < m_positions.size(); ++i)
        m_positions[i]->setChecked(i == m_position);
}

void SettingPictureWidget::onSave()
{
    if (m_settings) {
        // Nothing reaches Settings before OK; closing any other way leaves the stored size and
        // corner as they were.
        m_settings->setPipSize(m_size);
        m_settings->setPipCorner(m_position);
    }
    DialogButtons::closeDialog(this);
}
