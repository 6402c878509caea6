/*
 * Builds the player's bottom controls as one vertical column: an optional programme banner, the
 * seek bar, the position indicator, a three-part button row and, for lists, a button below.
 * Play/pause, rewind and forward act on the player directly through a QPointer, so they do nothing
 * once the player is gone; every other button only emits a signal. The play/pause glyph follows
 * the player's playingChanged signal, and the loop picture is set from outside through setLooping.
 */
#include "views/player/PlayerBottomBar.h"

#include "player/PlayerRepository.h"
#include "player/VideoPlayer.h"
#include "views/player/PlayerGlyphButton.h"
#include "views/player/PlayerIndicator.h"
#include "views/widgets/ProgramBanner.h"
#include "views/player/SeekBar.h"
#include "views/theme/AppColors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

PlayerBottomBar::PlayerBottomBar(const Options &options, QWidget *parent) : QWidget(parent), m_player(options.player)
{
    auto *column = new QVBoxLayout(this);
    // The bottom margin is 30 px against 15 px on the other sides.
    column->setContentsMargins(15, 15, 15, 30);
    column->setSpacing(0);
    using Glyph = PlayerGlyphButton::Glyph;

    // Only channels and catch-up programmes get a banner; for every other kind m_banner stays null
    // and banner() returns null.
    if (options.kind == ContentsType::channel || options.kind == ContentsType::program) {
        m_banner = new ProgramBanner(options.kind, options.contentBloc, options.settings, this);
        m_banner->setImageCache(options.images);
        m_banner->setChannel(options.channel);
        column->addWidget(m_banner);
    }
    column->addWidget(new SeekBar(m_player, SeekBarTheme{}, this));
    column->addWidget(new PlayerIndicator(m_player, this));

    auto *row = new QHBoxLayout;
    auto *left = new QHBoxLayout;
    auto *audio = new PlayerGlyphButton(Glyph::AudioTrack, 40, this);
    auto *subtitle = new PlayerGlyphButton(Glyph::Subtitle, 40, this);
    connect(audio, &QAbstractButton::clicked, this, &PlayerBottomBar::audioClicked);
    connect(subtitle, &QAbstractButton::clicked, this, &PlayerBottomBar::subtitleClicked);
    left->addWidget(audio);
    left->addSpacing(30);
    left->addWidget(subtitle);
    left->addStretch(1);

    auto *middle = new QHBoxLayout;
    auto *previous = new PlayerGlyphButton(Glyph::Previous, 40, this);
    auto *rewind = new PlayerGlyphButton(Glyph::Rewind, 40, this);
    m_playButton = new PlayerGlyphButton(Glyph::Pause, 40, this);
    auto *forward = new PlayerGlyphButton(Glyph::FastForward, 40, this);
    auto *next = new PlayerGlyphButton(Glyph::Next, 40, this);
    // Previous and next share one signal; its argument is false for previous and true for next.
    connect(previous, &QAbstractButton::clicked, this, [this] { emit skipClicked(false); });
    connect(next, &QAbstractButton::clicked, this, [this] { emit skipClicked(true); });
    // Rewind calls PlayerRepository::seekPreview; forward calls seekForward.
    connect(rewind, &QAbstractButton::clicked, this, [this] {
        if (m_player)
            PlayerRepository::seekPreview(*m_player);
    });
    connect(forward, &QAbstractButton::clicked, this, [this] {
        if (m_player)
            PlayerRepository::seekForward(*m_player);
    });
    connect(m_playButton, &QAbstractButton::clicked, this, [this] {
        if (m_player)
            m_player->playOrPause();
    });
    // A stretch before each of the five buttons and one after the last spaces them evenly across
    // the middle section.
    for (QWidget *button :
         {static_cast<QWidget *>(previous), static_cast<QWidget *>(rewind), static_cast<QWidget *>(m_playButton),
          static_cast<QWidget *>(forward), static_cast<QWidget *>(next)}) {
        middle->addStretch(1);
        middle->addWidget(button);
    }
    middle->addStretch(1);

    auto *right = new QHBoxLayout;
    // The loop button takes the Image glyph at 35 px; its picture comes from setLooping, called at
    // the end of construction.
    m_loopButton = new PlayerGlyphButton(Glyph::Image, 35, this);
    auto *settings = new PlayerGlyphButton(Glyph::Settings, 40, this);
    auto *fullScreen = new PlayerGlyphButton(Glyph::FullScreen, 40, this);
    connect(m_loopButton, &QAbstractButton::clicked, this, &PlayerBottomBar::loopClicked);
    connect(settings, &QAbstractButton::clicked, this, &PlayerBottomBar::settingsClicked);
    connect(fullScreen, &QAbstractButton::clicked, this, &PlayerBottomBar::fullScreenClicked);
    right->addStretch(1);
    right->addWidget(m_loopButton);
    right->addSpacing(30);
    right->addWidget(settings);
    right->addSpacing(30);
    right->addWidget(fullScreen);

    // Stretch factors 1, 2 and 1 give the transport buttons half of the row's width.
    row->addLayout(left, 1);
    row->addLayout(middle, 2);
    row->addLayout(right, 1);
    column->addLayout(row);

    // Movies never get the list button, even with withList set.
    if (options.kind != ContentsType::movie && options.withList) {
        auto *list = new PlayerGlyphButton(Glyph::ListDown, 40, this);
        connect(list, &QAbstractButton::clicked, this, &PlayerBottomBar::listClicked);
        column->addWidget(list, 0, Qt::AlignHCenter);
    }
    // Starts with the "loop.png" picture and the glyph matching the player's state; without a
    // player the Pause glyph given at creation stays.
    setLooping(false);
    refreshPlayButton();
    if (m_player)
        connect(m_player, &VideoPlayer::playingChanged, this, &PlayerBottomBar::refreshPlayButton);
}

void PlayerBottomBar::setLooping(bool looping)
{
    // "exit-loop.png" while looping, "loop.png" otherwise.
    m_loopButton->setImage(looping ? QStringLiteral("exit-loop.png") : QStringLiteral("loop.png"));
}

void PlayerBottomBar::refreshPlayButton()
{
    // Without a player the glyph is left as it is.
    if (m_player)
        m_playButton->setGlyph(m_player->state().playing ? PlayerGlyphButton::Glyph::Pause
                                                         : PlayerGlyphButton::Glyph::Play);
}

void PlayerBottomBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppColors::black(54));
}
