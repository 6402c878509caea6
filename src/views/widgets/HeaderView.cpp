/*
 * Lays out a header row: the back button, the logo scaled to 70 pixels wide, a thin white bar, and
 * the title, which takes the remaining width. A click on the back button is re-emitted as the
 * header's back signal. The title can be read and changed afterwards through the label.
 */
#include "views/widgets/HeaderView.h"

#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BackBtn.h"

#include <QHBoxLayout>
#include <QLabel>

HeaderView::HeaderView(const QString &title, int bottomPadding, QWidget *parent)
    : QWidget(parent), m_back(new BackBtn(this)), m_title(new QLabel(title, this))
{
    auto *row = new QHBoxLayout(this);
    // The side and top margins are fixed; only the bottom margin comes from the caller.
    row->setContentsMargins(20, 30, 20, bottomPadding);
    row->setSpacing(0);
    row->addWidget(m_back);
    connect(m_back, &BackBtn::clicked, this, &HeaderView::back);

    auto *logo = new QLabel(this);
    logo->setPixmap(AssetImages::scaledToWidth(QStringLiteral("logo.png"), 70, QColor(), devicePixelRatioF()));
    row->addSpacing(10);
    row->addWidget(logo);

    auto *bar = new QWidget(this);
    bar->setFixedSize(2, 25); // 1.5 rounds up on a whole-pixel layout
    bar->setStyleSheet(QStringLiteral("background: white;"));
    row->addSpacing(10);
    row->addWidget(bar);
    row->addSpacing(10);

    m_title->setFont(AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(21).font());
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(m_title, 1);
}

void HeaderView::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString HeaderView::title() const
{
    return m_title->text();
}
