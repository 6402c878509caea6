/*
 * Builds the volume column: a louder button, a vertical slider from 0 to 200 and a quieter button,
 * stacked and centred. Button clicks go through PlayerRepository, but only while the volume has
 * room to move. A user move of the slider sets the player's volume directly. The player's
 * volumeChanged signal brings the handle back through refresh, which blocks the slider's signals
 * so its own write is not taken for the user's.
 */
#include "views/player/VolumeColumn.h"

#include "player/PlayerRepository.h"
#include "player/VideoPlayer.h"
#include "views/player/PlayerGlyphButton.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

VolumeColumn::VolumeColumn(VideoPlayer *player, QWidget *parent)
    : QWidget(parent), m_player(player), m_slider(new QSlider(Qt::Vertical, this))
{
    setFixedWidth(100);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *up = new PlayerGlyphButton(PlayerGlyphButton::Glyph::VolumeUp, 40, this);
    auto *down = new PlayerGlyphButton(PlayerGlyphButton::Glyph::VolumeDown, 40, this);
    m_slider->setRange(0, 200);
    m_slider->setFixedHeight(160);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:vertical { background: rgba(255,255,255,60); width: 4px; border-radius: 2px; }"
        "QSlider::add-page:vertical { background: #7A0A16; width: 4px; border-radius: 2px; }"
        "QSlider::handle:vertical { background: #7A0A16; height: 14px; margin: 0 -5px; border-radius: 7px; }"));
    connect(up, &QAbstractButton::clicked, this, [this] {
        // The buttons do nothing at the ends of the range: at 200 the louder click never reaches
        // the repository, and at 0 the quieter one doesn't either.
        if (m_player && m_player->state().volume < 200)
            PlayerRepository::volumUp(*m_player);
    });
    connect(down, &QAbstractButton::clicked, this, [this] {
        if (m_player && m_player->state().volume > 0)
            PlayerRepository::volumDown(*m_player);
    });
    // The player's own reports move the handle with the signals blocked, so this is the user.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // Comparing with the rounded volume skips a needless write: a volume of 99.6 rounds to
        // 100, so a slider value of 100 sends nothing.
        if (m_player && qRound(m_player->state().volume) != value)
            m_player->setVolume(value);
    });
    column->addWidget(up, 0, Qt::AlignHCenter);
    column->addWidget(m_slider, 0, Qt::AlignHCenter);
    column->addWidget(down, 0, Qt::AlignHCenter);
    if (m_player)
        connect(m_player, &VideoPlayer::volumeChanged, this, &VolumeColumn::refresh);
    // Puts the handle at the player's volume as it stands when the column is built.
    refresh();
}

void VolumeColumn::refresh()
{
    // While the user holds the handle, player reports leave it alone, so a drag is not pulled back
    // mid-move.
    if (m_player && !m_slider->isSliderDown()) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(qRound(m_player->state().volume));
    }
}
