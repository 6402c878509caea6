#include "views/setting/SettingPictureWidget.h"

#include "player/PlayerRepository.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "views/base/ViewServices.h"
#include "views/setting/DialogButtons.h"
#include "views/setting/SettingControls.h"
#include "views/theme/AppColors.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/NormalBtn.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One corner of the window: the corner picture turned to point at it.
class PositionButton final : public QAbstractButton {
public:
    PositionButton(int degrees, QWidget *parent) : QAbstractButton(parent), m_degrees(degrees)
    {
        setCheckable(true);
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap image =
            AssetImages::scaledToWidth(QStringLiteral("pip_position.png"), 30, Qt::white, devicePixelRatioF());
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_degrees);
        const QSizeF size = image.deviceIndependentSize();
        p.drawPixmap(QPointF(-size.width() / 2, -size.height() / 2), image);
        p.resetTransform();
        if (isChecked()) {
            p.setPen(QPen(AppColors::kAmber, 1));
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    int m_degrees;
};

} // namespace

SettingPictureWidget::SettingPictureWidget(std::shared_ptr<StorageRepository> storage,
                                           const std::shared_ptr<PlayerRepository> &player, QWidget *parent)
    : QWidget(parent), m_storage(std::move(storage)), m_stepper(new SettingControls::Stepper),
      m_buttons(new DialogButtons(this))
{
    setObjectName(QStringLiteral("settingPictureWidget"));
    if (player) {
        m_size = player->getPictureSize();
        m_position = player->getPicturePostion();
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(SettingControls::row(
        QString(), ViewServices::getText(QStringLiteral("pip_size"), QStringLiteral("PIP Size")), m_stepper, this));

    auto *corners = new QWidget;
    auto *cornerRow = new QHBoxLayout(corners);
    cornerRow->setContentsMargins(0, 0, 0, 0);
    cornerRow->setSpacing(10);
    // Bottom right, top right, top left, bottom left.
    const int turns[] = {90, 0, -90, 180};
    for (int value = 0; value < 4; ++value) {
        auto *button = new PositionButton(turns[value], corners);
        button->setObjectName(QStringLiteral("pipPosition%1").arg(value));
        connect(button, &QAbstractButton::clicked, this, [this, value] { choosePosition(value); });
        cornerRow->addWidget(button);
        m_positions.append(button);
    }
    column->addWidget(SettingControls::row(
        QString(), ViewServices::getText(QStringLiteral("pip_position"), QStringLiteral("PIP Position")), corners,
        this));
    column->addStretch(1);
    column->addWidget(m_buttons);

    connect(m_stepper->plus(), &NormalBtn::clicked, this, &SettingPictureWidget::increase);
    connect(m_stepper->minus(), &NormalBtn::clicked, this, &SettingPictureWidget::decrease);
    connect(m_buttons->ok(), &NormalBtn::clicked, this, &SettingPictureWidget::onSave);
    refresh();
}

void SettingPictureWidget::increase()
{
    if (m_size < kMaxSize)
        m_size += kStep;
    refresh();
}

void SettingPictureWidget::decrease()
{
    if (m_size > kMinSize)
        m_size -= kStep;
    refresh();
}

void SettingPictureWidget::choosePosition(int value)
{
    if (value >= 0 && value < 4)
        m_position = value;
    refresh();
}

void SettingPictureWidget::refresh()
{
    m_stepper->setText(QStringLiteral("%1px").arg(qRound(m_size)));
    for (int i = 0; i < m_positions.size(); ++i)
        m_positions[i]->setChecked(i == m_position);
}

void SettingPictureWidget::onSave()
{
    if (m_storage) {
        m_storage->saveCoreData(StorageKeys::pipSize, QString::number(m_size, 'f', 1));
        m_storage->saveCoreData(StorageKeys::pipPosition, QString::number(m_position));
    }
    DialogButtons::closeDialog(this);
}
