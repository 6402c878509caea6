/*
 * Builds a dialog body that lists tracks as check rows in a scroll area, with OK and Cancel text
 * buttons below. Clicking a row only moves the mark. OK closes the enclosing DialogOverlay and
 * then reports the marked index to the callback, while Cancel closes without reporting. On the
 * first show, a mark far down the list is brought toward view with an animated scroll.
 */
#include "views/player/SetSubtitleWidget.h"

#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"
#include "views/widgets/CheckItem.h"
#include "views/widgets/DialogOverlay.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton *textButton(const QString &text, QWidget *parent)
{
    // Button labels are shown in capitals in the purple accent.
    auto *button = new QPushButton(text.toUpper(), parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                         "font-family: Roboto; font-size: 16px; font-weight: 500; padding: 6px; }")
                              .arg(AppColors::kPurple.name()));
    return button;
}

} // namespace

QString SetSubtitleWidget::trackLabel(const MediaTrack &track)
{
    // The ids "no" and "auto" get localized labels; other tracks show their language, so a track
    // without one gets an empty label.
    if (track.id == QLatin1String("no"))
        return UtilRepository::getText(QStringLiteral("off"), QStringLiteral("Off"));
    if (track.id == QLatin1String("auto"))
        return UtilRepository::getText(QStringLiteral("auto"), QStringLiteral("Auto"));
    return track.language.toUpper();
}

SetSubtitleWidget::SetSubtitleWidget(const QList<MediaTrack> &tracks, int currentIndex,
                                     std::function<void(int index)> onChoose, QWidget *parent)
    : QWidget(parent), m_marked(currentIndex), m_onChoose(std::move(onChoose)), m_scroll(new QScrollArea(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < tracks.size(); ++i) {
        auto *row = new CheckItem(trackLabel(tracks[i]), AppColors::kAmber, list);
        row->setChecked(i == currentIndex);
        // Each row captures its own index, which mark receives.
        connect(row, &CheckItem::clicked, this, [this, i] { mark(i); });
        m_rows.append(row);
        rows->addWidget(row);
    }
    // The stretch holds a short list at the top of the scroll area.
    rows->addStretch(1);
    m_scroll->setWidget(list);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    column->addWidget(m_scroll, 1);
    column->addSpacing(20);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addStretch(1);
    m_ok = textButton(UtilRepository::getText(QStringLiteral("ok"), QStringLiteral("OK")), this);
    m_cancel = textButton(UtilRepository::getText(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The marked index and the callback are copied before closeDialog, so the callback does
        // not read this widget's members after the dialog is dismissed.
        const int chosen = m_marked;
        auto onChoose = m_onChoose;
        closeDialog();
        if (onChoose)
            onChoose(chosen);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeDialog(); });
}

void SetSubtitleWidget::mark(int index)
{
    m_marked = index;
    // Exactly one row stays checked, or none when index is out of range.
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setChecked(i == index);
}

void SetSubtitleWidget::closeDialog()
{
    if (DialogOverlay *overlay = DialogOverlay::of(this))
        overlay->dismiss();
}

void SetSubtitleWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_laidOut limits the scroll to the first show.
    if (m_laidOut)
        return;
    m_laidOut = true;
    // A current track far down the list is brought into view once the rows have their places.
    if (m_marked > 7) {
        // Deferred by one event loop turn so the rows have their positions. Example: mark 10
        // scrolls row 7 to the top, which keeps three rows above the mark in view; the value is
        // clamped to the scroll bar's maximum.
        QTimer::singleShot(0, this, [this] {
            CheckItem *target = m_rows.value(m_marked - 3);
            if (!target)
                return;
            auto *animation = new QPropertyAnimation(m_scroll->verticalScrollBar(), "value", this);
            animation->setDuration(kScrollMs);
            animation->setEndValue(std::min(target->y(), m_scroll->verticalScrollBar()->maximum()));
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        });
    }
}
