/*
 * Centres a column of faded art, an explanation and a Change Playlist button, with equal stretches
 * above and below. Clicking the button emits changePlaylist.
 */
#include "views/widgets/PlaylistNoContentView.h"

#include "repositories/util/UtilRepository.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/NormalBtn.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

PlaylistNoContentView::PlaylistNoContentView(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch(1);
    auto *art = new QLabel(this);
    // The art is scaled to 300 wide at the widget's device pixel ratio. The opacity effect below
    // draws it at half strength.
    art->setPixmap(
        AssetImages::scaledToWidth(QStringLiteral("image_connection.png"), 300, QColor(), devicePixelRatioF()));
    auto *fade = new QGraphicsOpacityEffect(art);
    fade->setOpacity(0.5);
    art->setGraphicsEffect(fade);
    column->addWidget(art, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto *text = new QLabel(QStringLiteral("Current playlist doesn't have contents, or is expired."), this);
    text->setFont(AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).font());
    text->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addSpacing(30);
    m_change = new NormalBtn(
        dialogButtonOptions(
            UtilRepository::getText(QStringLiteral("change_playlist"), QStringLiteral("Change Playlist")), 200),
        this);
    column->addWidget(m_change, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // This is a signal-to-signal connection: each click is re-emitted as changePlaylist, with no
    // handling inside the view.
    connect(m_change, &NormalBtn::clicked, this, &PlaylistNoContentView::changePlaylist);
}
