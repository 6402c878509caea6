/*
 * Fills the channels screen's side panel: an empty host for the video on the top half and, below
 * it, the channel's title, up to four guide rows and three buttons that only emit signals. show()
 * sets the channel and its programmes. refreshGuide() rebuilds the guide rows and runs again when
 * the clock format changes and on each resize, because the row text is elided to the panel's
 * width.
 */
#include "views/channels/ChannelPreviewPanel.h"

#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/widgets/ProgramBanner.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/NormalBtn.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

NormalBtn *makeButton(const QString &label, int width, QWidget *parent)
{
    NormalBtn::Options options;
    // Every button is 45 high on the purple fill; only its label and width differ.
    options.label = label;
    options.width = width;
    options.height = 45;
    options.fill = AppColors::kPurple;
    return new NormalBtn(options, parent);
}

QString favoriteLabel(bool liked)
{
    // Each label is a translated text, with the English one as the fallback.
    return liked ? UtilRepository::getText(QStringLiteral("remove_favorites"), QStringLiteral("Remove from Favorite"))
                 : UtilRepository::getText(QStringLiteral("add_to_favorite"), QStringLiteral("Add to Favorite"));
}

} // namespace

ChannelPreviewPanel::ChannelPreviewPanel(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_videoHost = new QWidget(this);
    auto *hostLayout = new QVBoxLayout(m_videoHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_info = new QWidget(this);
    // Both halves have a stretch of 1, so the video and the info each take half the height.
    column->addWidget(m_videoHost, 1);
    column->addWidget(m_info, 1);

    auto *info = new QVBoxLayout(m_info);
    info->setContentsMargins(20, 20, 20, 20);
    info->setSpacing(0);
    m_title = new QLabel(m_info);
    m_title->setWordWrap(true);
    m_title->setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleLarge).font());
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    info->addWidget(m_title);
    info->addSpacing(20);
    // There are four fixed rows, and the first is amber; all of them stay hidden until
    // refreshGuide has a programme for them.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(m_info);
        label->setFont(AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(17).font());
        label->setStyleSheet(i == 0 ? QStringLiteral("color: #FFC107;") : QStringLiteral("color: white;"));
        label->setContentsMargins(0, 0, 0, 10);
        label->hide();
        info->addWidget(label);
        m_programRows.append(label);
    }
    info->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_catchUpBtn =
        makeButton(UtilRepository::getText(QStringLiteral("catch_up"), QStringLiteral("Catch Up")), 120, m_info);
    m_favoriteBtn = makeButton(favoriteLabel(false), 180, m_info);
    buttons->addWidget(m_catchUpBtn);
    buttons->addSpacing(20);
    buttons->addWidget(m_favoriteBtn);
    buttons->addSpacing(20);
    m_multiviewBtn =
        makeButton(UtilRepository::getText(QStringLiteral("multiview"), QStringLiteral("Multiview")), 120, m_info);
    buttons->addWidget(m_multiviewBtn);
    info->addLayout(buttons);
    connect(m_catchUpBtn, &NormalBtn::clicked, this, &ChannelPreviewPanel::catchUpClicked);
    connect(m_favoriteBtn, &NormalBtn::clicked, this, &ChannelPreviewPanel::favoriteClicked);
    connect(m_multiviewBtn, &NormalBtn::clicked, this, &ChannelPreviewPanel::multiviewClicked);
}

void ChannelPreviewPanel::show(const ChannelModel *channel, const ProgramList &programs)
{
    // A null channel hides both halves and keeps the old programmes and title.
    m_videoHost->setVisible(channel);
    m_info->setVisible(channel);
    if (!channel)
        return;
    m_programs = programs;
    m_title->setText(channel->title);
    // With no guide the title may use six lines; with one it keeps to two, leaving room for the
    // rows.
    const int lines = programs.isEmpty() ? 6 : 2;
    m_title->setMaximumHeight(QFontMetrics(m_title->font()).lineSpacing() * lines);
    refreshGuide();
    setFavoriteLabel(favoriteLabel(channel->liked));
}

void ChannelPreviewPanel::setFavoriteLabel(const QString &label)
{
    // When the label is the same, the button is kept.
    if (m_favoriteBtn->label() == label)
        return;
    // The button sizes itself to its label when made: a new label is a new button in its place.
    auto *fresh = makeButton(label, 180, m_info);
    // The button row is the info layout's last item because it was added last, after the stretch.
    if (auto *buttons = qobject_cast<QHBoxLayout *>(m_info->layout()->itemAt(m_info->layout()->count() - 1)->layout()))
        buttons->replaceWidget(m_favoriteBtn, fresh);
    // deleteLater, so the old button is not deleted while its own click may still be being
    // delivered.
    m_favoriteBtn->deleteLater();
    m_favoriteBtn = fresh;
    connect(m_favoriteBtn, &NormalBtn::clicked, this, &ChannelPreviewPanel::favoriteClicked);
}

void ChannelPreviewPanel::setSettings(std::shared_ptr<Settings> settings)
{
    // Drops the old settings' connections so that only the current settings trigger a refresh.
    if (m_settings)
        disconnect(m_settings.get(), nullptr, this, nullptr);
    m_settings = std::move(settings);
    if (m_settings)
        connect(m_settings.get(), &Settings::timeFormatChanged, this, &ChannelPreviewPanel::refreshGuide);
    refreshGuide();
}

void ChannelPreviewPanel::refreshGuide()
{
    const QString pattern =
        m_settings ? m_settings->clockPattern() : Settings::clockPattern(Settings::TimeFormat::TwelveHour);
    const auto time = [&pattern](const QString &stamp) {
        // The stamps are strings, so they are turned into numbers before formatting.
        return ProgramBanner::clockText(stamp.toLongLong(), pattern);
    };
    for (int i = 0; i < m_programRows.size(); ++i) {
        QLabel *row = m_programRows[i];
        // Rows beyond the programme count are hidden; only the first four programmes are ever
        // shown.
        if (i >= m_programs.size()) {
            row->hide();
            continue;
        }
        const ProgramModel &program = *m_programs[i];
        const QString text = time(program.startTimestamp) + QStringLiteral(" - ") + time(program.stopTimestamp) +
                             QStringLiteral("    ") + UtilRepository::decodeBase64(program.title);
        // 40 covers the 20-pixel margin on each side, and the width never drops below 100: a
        // 400-wide panel elides at 360, a 100-wide one at 100.
        row->setText(QFontMetrics(row->font()).elidedText(text, Qt::ElideRight, std::max(100, m_info->width() - 40)));
        row->show();
    }
}

void ChannelPreviewPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Elides the rows again for the new width.
    refreshGuide();
}
