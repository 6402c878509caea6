/*
 * Shows a live stream's buffered window as a strip with the playback point in it. Beside it are a
 * label giving the distance behind live, a button that jumps to the live edge, and a record button
 * that emits recordClicked. refresh rebuilds the texts when the player's position or buffer
 * changes, or when the attached recording reports progress or ends. A press on the strip starts a
 * drag held in m_dragPosition, which the strip draws instead of the player's position; release
 * seeks there.
 */
#include "views/player/TimeShiftBar.h"

#include "player/LiveRecording.h"
#include "player/TimeShift.h"
#include "player/VideoPlayer.h"
#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// The bar has a fixed height, and the strip is centred vertically in it.
constexpr int kHeight = 36;
constexpr int kStripLeft = 16;
// Room on the right for the label and the two buttons.
constexpr int kControlsWidth = 360;
constexpr double kStripHeight = 4;
const QColor kRecordRed(229, 57, 53);

// Both buttons share this look; only the text colour differs, and a disabled button fades its
// text.
QString buttonStyle(const QColor &text)
{
    return QStringLiteral("QPushButton { color: %1; background: rgba(255,255,255,40); border: none;"
                          " border-radius: 13px; padding: 4px 14px; font-size: 13px; }"
                          "QPushButton:hover { background: rgba(255,255,255,80); }"
                          "QPushButton:disabled { color: rgba(255,255,255,90); }")
        .arg(text.name());
}

} // namespace

TimeShiftBar::TimeShiftBar(VideoPlayer *player, QWidget *parent) : QWidget(parent), m_player(player)
{
    setFixedHeight(kHeight);
    setMouseTracking(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 16, 0);
    row->setSpacing(10);
    row->addStretch(1);
    m_behind = new QLabel(this);
    m_behind->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    m_behind->setMinimumWidth(70);
    m_behind->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_live = new QPushButton(UtilRepository::getText(QStringLiteral("live"), QStringLiteral("Live")), this);
    m_live->setStyleSheet(buttonStyle(Qt::white));
    // Neither button takes focus, so clicking one does not move keyboard focus away from the
    // widget that has it.
    m_live->setFocusPolicy(Qt::NoFocus);
    m_live->setCursor(Qt::PointingHandCursor);
    m_record = new QPushButton(this);
    m_record->setFocusPolicy(Qt::NoFocus);
    m_record->setCursor(Qt::PointingHandCursor);
    m_record->setStyleSheet(buttonStyle(kRecordRed));
    row->addWidget(m_behind);
    row->addWidget(m_live);
    row->addWidget(m_record);
    connect(m_live, &QPushButton::clicked, this, [this] {
        if (m_player)
            m_player->seekToLive();
    });
    connect(m_record, &QPushButton::clicked, this, &TimeShiftBar::recordClicked);
    if (m_player) {
        connect(m_player, &VideoPlayer::positionChanged, this, &TimeShiftBar::refresh);
        connect(m_player, &VideoPlayer::bufferChanged, this, &TimeShiftBar::refresh);
    }
    // Fills the label and button texts once before any signal arrives.
    refresh();
}

void TimeShiftBar::setRecording(LiveRecording *recording)
{
    // The old recording is disconnected so its signals stop refreshing this bar.
    if (m_recording)
        disconnect(m_recording, nullptr, this, nullptr);
    m_recording = recording;
    if (recording) {
        connect(recording, &LiveRecording::progress, this, &TimeShiftBar::refresh);
        connect(recording, &LiveRecording::ended, this, &TimeShiftBar::refresh);
    }
    refresh();
}

QString TimeShiftBar::behindText() const
{
    if (!m_player)
        return {};
    const PlayerState &state = m_player->state();
    // With no buffer end the text is empty, and isAtLive counts an empty text as being at the live
    // edge.
    return state.bufferEnd > 0 ? TimeShift::behindText(state.bufferEnd - state.position) : QString();
}

bool TimeShiftBar::isAtLive() const
{
    return behindText().isEmpty();
}

QString TimeShiftBar::recordingText() const
{
    if (!m_recording || !m_recording->isRecording())
        return {};
    return LiveRecording::progressText(m_recording->elapsedSeconds(), m_recording->bytes());
}

double TimeShiftBar::share() const
{
    // Without a player the thumb sits at the right end.
    if (!m_player)
        return 1;
    // The state is copied so the drag position can stand in without touching the player.
    PlayerState state = m_player->state();
    if (m_dragPosition >= 0)
        state.position = m_dragPosition;
    return TimeShift::windowShare(state);
}

void TimeShiftBar::refresh()
{
    const QString behind = behindText();
    m_behind->setText(behind.isEmpty() ? UtilRepository::getText(QStringLiteral("live_edge"), QStringLiteral("LIVE"))
                                       : behind);
    // Live is enabled only while the picture is behind.
    m_live->setEnabled(!behind.isEmpty());
    const QString recording = recordingText();
    // When idle the button reads a dot and "Record"; while recording it shows the progress text
    // and a stop tooltip.
    m_record->setText(recording.isEmpty()
                          ? QStringLiteral("\u25CF ") +
                                UtilRepository::getText(QStringLiteral("record"), QStringLiteral("Record"))
                          : recording);
    m_record->setToolTip(recording.isEmpty() ? QString()
                                             : UtilRepository::getText(QStringLiteral("stop_recording"),
                                                                       QStringLiteral("Stop recording")));
    update();
}

QRectF TimeShiftBar::stripRect() const
{
    // The strip ends 360 px before the right edge but keeps at least 20 px of width. Example:
    // width 1000 gives a strip from 16 to 640, 4 px tall at y 16.
    const double right = std::max<double>(kStripLeft + 20, width() - kControlsWidth);
    return QRectF(kStripLeft, (height() - kStripHeight) / 2.0, right - kStripLeft, kStripHeight);
}

double TimeShiftBar::positionAt(double x) const
{
    if (!m_player)
        return -1;
    const PlayerState &state = m_player->state();
    const QRectF strip = stripRect();
    const double share = std::clamp((x - strip.left()) / std::max(1.0, strip.width()), 0.0, 1.0);
    PlayerState at = state;
    // The x share maps linearly into the buffer: with bufferStart 100, bufferEnd 700 and share
    // 0.25 the point is 250, which is then passed through TimeShift::stepTarget with a step of 0.
    at.position = state.bufferStart + share * (state.bufferEnd - state.bufferStart);
    return TimeShift::stepTarget(at, 0);
}

void TimeShiftBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::black(54));
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF strip = stripRect();
    p.setPen(Qt::NoPen);
    // The whole strip is the buffered window; the part up to the picture is drawn solid.
    p.setBrush(QColor(255, 255, 255, 61));
    p.drawRoundedRect(strip, kStripHeight / 2, kStripHeight / 2);
    QRectF played = strip;
    played.setWidth(strip.width() * share());
    p.setBrush(Qt::white);
    p.drawRoundedRect(played, kStripHeight / 2, kStripHeight / 2);
    p.drawEllipse(QPointF(played.right(), strip.center().y()), 6, 6);
    if (m_recording && m_recording->isRecording()) {
        p.setBrush(kRecordRed);
        p.drawEllipse(QPointF(strip.right() + 10, strip.center().y()), 4, 4);
    }
}

void TimeShiftBar::mousePressEvent(QMouseEvent *event)
{
    // The hit area reaches 4 px past each end and 12 px above and below the thin strip. Without a
    // player, positionAt gives -1, so no drag starts.
    if (!stripRect().adjusted(-4, -12, 4, 12).contains(event->position()))
        return QWidget::mousePressEvent(event);
    m_dragPosition = positionAt(event->position().x());
    update();
}

void TimeShiftBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragPosition >= 0) {
        m_dragPosition = positionAt(event->position().x());
        update();
    }
    // Moves are ignored so the parent also sees them.
    event->ignore();
}

void TimeShiftBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragPosition < 0)
        return QWidget::mouseReleaseEvent(event);
    const double target = positionAt(event->position().x());
    m_dragPosition = -1;
    // A target of -1 means there is no player, so no seek is made.
    if (m_player && target >= 0)
        m_player->seek(target);
    update();
}

void TimeShiftBar::resizeEvent(QResizeEvent *event)
{
    // Repaints because the strip's length depends on the width.
    QWidget::resizeEvent(event);
    update();
}
