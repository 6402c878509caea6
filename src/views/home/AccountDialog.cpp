/*
 * Builds the home screen's account pop-up: a fixed-size box painted with a rounded white outline
 * and a filled title bar, a title label as tall as that bar, and three label-and-value rows for
 * MAC address, device key and playlist expiry. Texts are looked up through UtilRepository with
 * English fallbacks. The finished box is given to a DialogOverlay, which shows it over the context
 * widget, and show returns that overlay.
 */
#include "views/home/AccountDialog.h"

#include "core/AppValues.h"
#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/DialogOverlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 350;
constexpr int kBarHeight = 55;

class AccountBox final : public QWidget {
public:
    AccountBox() { setFixedSize(kWidth, kHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half of the 1.5 pen width, so the outline's stroke is not cut off at the
        // widget's edges.
        const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath outline;
        outline.addRoundedRect(frame, 8, 8);
        p.fillPath(outline, AppColors::kDialogBackground);
        // The title bar takes the box's rounded top corners.
        p.save();
        // Clipping to the rounded outline rounds the bar's top corners; save and restore drop the
        // clip again before the border is stroked.
        p.setClipPath(outline);
        p.fillRect(QRectF(0, 0, width(), kBarHeight), AppColors::argb(0xFF22092B));
        p.restore();
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        // The border is drawn last so it lies over both fills.
        p.drawPath(outline);
    }
};

QLabel *rowLabel(const QString &text, bool bold, QWidget *parent)
{
    AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(18);
    if (bold)
        style.weight = AppFonts::fontWeightBold;
    auto *label = new QLabel(text, parent);
    label->setFont(style.font());
    label->setStyleSheet(style.styleSheet());
    // Labels can be selected with the mouse, so values such as the device key can be copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

namespace AccountDialog {

DialogOverlay *show(QWidget *context, const AppValues &values, const QString &expiryText)
{
    auto *box = new AccountBox;
    box->setObjectName(QStringLiteral("accountDialog"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *title = new QLabel(UtilRepository::getText(QStringLiteral("account"), QStringLiteral("Account")), box);
    title->setObjectName(QStringLiteral("dialogTitle"));
    const AppFonts::TextStyle titleStyle = AppFonts::textDarkTheme(AppFonts::Style::TitleLarge);
    title->setFont(titleStyle.font());
    title->setStyleSheet(titleStyle.styleSheet());
    title->setAlignment(Qt::AlignCenter);
    // Exactly the painted bar's height, so the centred title sits inside the bar.
    title->setFixedHeight(kBarHeight);
    column->addWidget(title);

    auto *rows = new QWidget(box);
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(30, 30, 30, 30);
    rowsLayout->setSpacing(0);
    const QList<std::pair<QString, QString>> entries{
        {UtilRepository::getText(QStringLiteral("mac_address"), QStringLiteral("Mac Address")), values.macAddress},
        {UtilRepository::getText(QStringLiteral("device_key"), QStringLiteral("Device Key")), values.deviceKey},
        {UtilRepository::getText(QStringLiteral("playlist_expire_date"), QStringLiteral("Playlist Expiry Date")),
         expiryText},
    };
    // A stretch before the first row and after every row spaces the three rows evenly down the
    // box.
    rowsLayout->addStretch(1);
    for (int i = 0; i < entries.size(); ++i) {
        auto *row = new QHBoxLayout();
        row->setSpacing(20);
        QLabel *label = rowLabel(entries[i].first, false, rows);
        QLabel *value = rowLabel(entries[i].second, true, rows);
        // Values get the names accountValue0, accountValue1 and accountValue2 in entry order.
        value->setObjectName(QStringLiteral("accountValue%1").arg(i));
        // Equal stretch factors split each row's width evenly between label and value.
        row->addWidget(label, 1);
        row->addWidget(value, 1);
        rowsLayout->addLayout(row);
        rowsLayout->addStretch(1);
    }
    column->addWidget(rows, 1);

    auto *overlay = new DialogOverlay(box);
    overlay->present(context);
    return overlay;
}

} // namespace AccountDialog
