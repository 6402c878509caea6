/*
 * Builds the settings menu page and sends each tile to its dialog or to the playlist screen. The
 * constructor puts a BackgroundWidget in the outer layout and calls rebuild, which throws away the
 * old page and makes a fresh one: header, grid of IconBtn tiles, MAC and device-key lines, and
 * version. rebuild runs again on a language change, and when showing or resizing flips the
 * full-screen state. Keys reach event(), then handleKeyboard. handleKeyboard moves the selection
 * through SettingMenu::move or calls onClick, which dispatches to one opener per menu entry. Every
 * dialog opener goes through show(), which keeps the opened dialog in m_dialog.
 */
#include "views/setting/SettingScreen.h"

#include "blocs/localization/LocalizationBloc.h"
#include "core/AppValues.h"
#include "player/PlaybackService.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/ScreenStack.h"
#include "views/base/UiText.h"
#include "views/setting/ColorPickerWidget.h"
#include "views/setting/LockCategoryListWidget.h"
#include "views/setting/SettingChoiceWidget.h"
#include "views/setting/SettingClearWidget.h"
#include "views/setting/SettingLanguageWidget.h"
#include "views/setting/SettingLockWidget.h"
#include "views/setting/SettingMenu.h"
#include "views/setting/SettingPictureWidget.h"
#include "views/setting/SettingRecordingsWidget.h"
#include "views/setting/SettingSubtitleWidget.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AppVersionWidget.h"
#include "views/widgets/BackgroundWidget.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/HeaderView.h"
#include "views/widgets/IconBtn.h"
#include "views/widgets/Popups.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Every language object of the stored list, or nullopt when the text is not an array of objects.
std::optional<QJsonArray> languageList(const QString &stored)
{
    // Any parse error or a non-array document gives nullopt, and so does one non-object element:
    // "[{}, 3]" is rejected, while "[]" comes back as an empty array.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray languages = document.array();
    for (const QJsonValue &language : languages)
        if (!language.isObject())
            return std::nullopt;
    return languages;
}

} // namespace

// Each flag switches one Popups::AlertOptions change on in show(); all false keeps the Popups
// defaults.
struct SettingScreen::DialogLook {
    bool centred = false;
    bool headline = false; // larger title, no line under it
    bool compact = false;  // less space above the content, for lists sized by their rows
};

SettingScreen::SettingScreen(Services services, QWidget *parent) : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("settingScreen"));
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // This must come before rebuild, which looks up this BackgroundWidget as a direct child and
    // treats its layout as a QGridLayout.
    outer->addWidget(new BackgroundWidget(nullptr, this));
    // A new language: every title is looked up again.
    if (m_services.localization)
        m_services.localization->listen([this](const LocalizationState &) { rebuild(); }, this);
    rebuild();
    enableAfterFirstLayout(this);
}

SettingScreen::~SettingScreen() = default;

// Builds the page for the current size and language, keeping the selected index and restoring the
// focused tile by index.
void SettingScreen::rebuild()
{
    // Read before m_items is cleared, since focusedIndex scans the old tiles.
    const int focused = focusedIndex();
    m_large = Popups::isFullScreen(this);
    auto *background = findChild<BackgroundWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_page) {
        // Hidden at once because deleteLater only removes the old page later, and until then it
        // would still show beside the new one.
        m_page->hide();
        m_page->deleteLater();
    }
    // The old pointers belong to the page being discarded.
    m_items.clear();
    m_page = new QWidget(background);
    // The new page takes the same cell (0, 0) of the background grid that the old one had.
    static_cast<QGridLayout *>(background->layout())->addWidget(m_page, 0, 0);
    auto *page = new QVBoxLayout(m_page);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_header = new HeaderView(uiText("settings", "Settings"), 20, m_page);
    connect(m_header, &HeaderView::back, this, &SettingScreen::goBack);
    page->addWidget(m_header);
    page->addSpacing(m_large ? 80 : 30);

    auto *grid = new QGridLayout();
    grid->setContentsMargins(50, 0, 50, 0);
    const int gap = m_large ? 20 : 15;
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(gap);
    for (int i = 0; i < SettingMenu::Count; ++i) {
        auto *tile = new IconBtn(SettingMenu::options(i, m_large), m_page);
        tile->setObjectName(QStringLiteral("settingItem%1").arg(i));
        tile->setFocusPolicy(Qt::StrongFocus);
        // m_selected survives the rebuild, so the highlighted tile is highlighted again.
        tile->setFocused(i == m_selected);
        connect(tile, &IconBtn::hovered, this, [this, i] { selectItem(i); });
        connect(tile, &IconBtn::clicked, this, [this, i] { onClick(i); });
        // Tiles fill rows in index order: if kColumns were 4, tile 5 would land at row 1, column
        // 1.
        grid->addWidget(tile, i / SettingMenu::kColumns, i % SettingMenu::kColumns, Qt::AlignCenter);
        m_items.append(tile);
    }
    auto *gridRow = new QHBoxLayout();
    // Stretches on both sides keep the grid centred horizontally.
    gridRow->addStretch(1);
    gridRow->addLayout(grid);
    gridRow->addStretch(1);
    page->addLayout(gridRow);
    page->addSpacing(m_large ? 40 : 25);

    const AppFonts::TextStyle lineStyle = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(20);
    // A null values pointer reads as a default AppValues, so the lines then show only their
    // labels.
    const AppValues values = m_services.values ? *m_services.values : AppValues{};
    m_mac = new QLabel(uiText("mac_address", "Mac Address") + QStringLiteral(": ") + values.macAddress, m_page);
    m_deviceKey = new QLabel(uiText("device_key", "Device Key") + QStringLiteral(": ") + values.deviceKey, m_page);
    for (QLabel *line : {m_mac, m_deviceKey}) {
        line->setFont(lineStyle.font());
        line->setStyleSheet(lineStyle.styleSheet());
        line->setAlignment(Qt::AlignCenter);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        page->addWidget(line);
        page->addSpacing(6);
    }
    m_mac->setObjectName(QStringLiteral("macLine"));
    m_deviceKey->setObjectName(QStringLiteral("deviceKeyLine"));
    page->addStretch(1);
    auto *version = new AppVersionWidget(uiText("version", "version"), values.appVersion, m_page);
    version->setObjectName(QStringLiteral("appVersion"));
    page->addWidget(version);
    m_page->show();

    // The tile count is SettingMenu::Count on every rebuild, so an index taken from the old tiles
    // is valid in the new list.
    if (focused >= 0)
        m_items[focused]->setFocus(Qt::OtherFocusReason);
}

QString SettingScreen::macLine() const
{
    return m_mac ? m_mac->text() : QString();
}

QString SettingScreen::deviceKeyLine() const
{
    return m_deviceKey ? m_deviceKey->text() : QString();
}

// The first tile that has the keyboard focus, or -1 when none has it.
int SettingScreen::focusedIndex() const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->hasFocus())
            return i;
    return -1;
}

void SettingScreen::afterFirstLayout()
{
    // The keyboard starts on the first item without highlighting it.
    if (!m_items.isEmpty() && m_selected < 0)
        m_items.first()->setFocus(Qt::OtherFocusReason);
}

bool SettingScreen::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeated Escape is skipped, so holding the key leaves this screen only once.
        if (!key->isAutoRepeat() || key->key() != Qt::Key_Escape)
            handleKeyboard(key->key());
        // Not consumed, so an enclosing screen sees the same key; except Tab, which the window
        // would otherwise use to move the focus along its own chain.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            key->accept();
        else
            key->ignore();
        // Returning true keeps QWidget::event from also handling the key; propagation is left to
        // the accepted flag set above.
        return true;
    }
    return QWidget::event(event);
}

bool SettingScreen::focusNextPrevChild(bool)
{
    // Returning false stops Qt's own focus chain from moving between the tiles; Tab is handled
    // through event() instead.
    return false;
}

void SettingScreen::handleKeyboard(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        goBack();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter does nothing until a tile has been selected.
        if (m_selected >= 0)
            onClick(m_selected);
        return;
    default:
        // A negative result means no move for that key from the current index.
        if (const int next = SettingMenu::move(m_selected, key); next >= 0)
            selectItem(next);
        return;
    }
}

void SettingScreen::selectItem(int index)
{
    // Out-of-range indexes are ignored, leaving the selection unchanged.
    if (index < 0 || index >= m_items.size())
        return;
    m_selected = index;
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setFocused(i == index);
    // The QPointer turns null if a rebuild deletes this tile before the timer fires.
    QPointer<IconBtn> target = m_items[index];
    QTimer::singleShot(kFocusDelayMs, this, [this, target] {
        // A dialog opened meanwhile (Enter right after an arrow) keeps the keyboard.
        const ScreenStack *stack = ScreenStack::of(this);
        if (target && (!stack || stack->top() == this))
            target->setFocus(Qt::OtherFocusReason);
    });
}

void SettingScreen::onClick(int index)
{
    using namespace SettingMenu;
    // Every case returns the opener's result; an index matching no entry does nothing.
    switch (index) {
    case ParentControl:
        return changePassword();
    case ChangePlaylist:
        return openPlaylists();
    case ChangeLanguage:
        return selectLanguage();
    case ChangeLayout:
        return changeLayout();
    case HideLive:
        return hideCatgegories(ContentsType::channel);
    case HideVod:
        return hideCatgegories(ContentsType::movie);
    case HideSeries:
        return hideCatgegories(ContentsType::series);
    case ClearChannels:
        return clearData(ContentsType::channel);
    case ClearMovies:
        return clearData(ContentsType::movie);
    case ClearSeries:
        return clearData(ContentsType::series);
    case LiveSort:
        return sortChannel();
    case LiveStreamFormat:
        return setStreamFormat();
    case TimeShiftSize:
        return setTimeShiftSize();
    case ScheduledRecordings:
        return showRecordings();
    case Automatic:
        return setUpdatePeriod();
    case TimeFormat:
        return setTimeFormat();
    case SubtitleSettings:
        return setSubtitle();
    case PipSettings:
        return setPicture();
    case LiveReconnect:
        return setReconnectLimit();
    default:
        return;
    }
}

void SettingScreen::goBack()
{
    // Outside a ScreenStack there is nothing to leave.
    if (ScreenStack *stack = ScreenStack::of(this))
        stack->remove(this);
}

void SettingScreen::openPlaylists()
{
    // m_navigationAllowed blocks a second push until the pushed screen's callback runs.
    if (!m_navigationAllowed || !m_services.makePlaylists)
        return;
    ScreenStack *stack = ScreenStack::of(this);
    // The factory is called only when there is a stack to push onto.
    QWidget *screen = stack ? m_services.makePlaylists() : nullptr;
    if (!screen)
        return;
    m_navigationAllowed = false;
    QPointer<SettingScreen> self(this);
    // The callback can run after this screen is gone, so it checks the QPointer before touching
    // the flag.
    stack->push(screen, [self](const QVariant &) {
        if (self)
            self->m_navigationAllowed = true;
    });
}

// Callers pass height before width, and both go to Popups in width, height order: changePassword's
// 500, 550 makes a dialog 550 wide and 500 high.
void SettingScreen::show(const QString &title, QWidget *content, int height, int width, const DialogLook &look)
{
    Popups::AlertOptions options;
    if (look.centred)
        options.titleAlignment = Qt::AlignHCenter;
    if (look.headline) {
        options.titleBorder = false;
        options.titleStyle = AppFonts::textDarkTheme(AppFonts::Style::HeadlineSmall);
    }
    if (look.compact)
        options.contentPadding.setTop(10);
    // m_dialog is a QPointer, so it turns null once the dialog is destroyed.
    m_dialog = Popups::showAlertDialog(this, title, content, width, height, options);
}

void SettingScreen::changePassword()
{
    show(uiText("parent_control", "Parent Control"), new SettingLockWidget(m_services.pinGuard, m_services.playlists),
         500, 550, {.centred = true, .headline = true});
}

void SettingScreen::selectLanguage()
{
    const QString stored = m_services.settings ? m_services.settings->languagesJson() : QString();
    // No stored list shows a toast, while a malformed list below returns with no message.
    if (stored.isEmpty()) {
        Popups::showToast(this, QStringLiteral("No exist languages"));
        return;
    }
    const std::optional<QJsonArray> languages = languageList(stored);
    if (!languages)
        return;
    QPointer<SettingScreen> self(this);
    auto *content = new SettingLanguageWidget(
        *languages, (m_services.values ? m_services.values->languageCode : QString()), m_services.localization, [self] {
            if (self)
                self->rebuild();
        });
    // The height grows 60 per language plus 100, capped at 600: 3 languages give 280, 9 give 640,
    // which is capped to 600.
    show(uiText("change_language", "Change Language"), content, qMin(60 * int(languages->size()) + 100, 600), 600,
         {.compact = true});
}

void SettingScreen::changeLayout()
{
    show(uiText("change_layout", "Change Layout"), new SettingLayoutWidget(m_services.settings), 300, 600, {});
}

void SettingScreen::hideCatgegories(ContentsType kind)
{
    show(uiText("select_categories_you_want_to_hide", "Selct Categories you want to hide"),
         new LockCategoryListWidget(kind, m_services.content, m_services.settings), 530, 600, {});
}

void SettingScreen::clearData(ContentsType kind)
{
    // Movie and series have their own titles; any other kind gets the channel title.
    const QString title =
        kind == ContentsType::movie    ? uiText("clear_movie_header", "Select movie names that you want to clear.")
        : kind == ContentsType::series ? uiText("clear_series_header", "Select series names that you want to clear.")
                                       : uiText("clear_channel_header", "Select channel names that you want to clear.");
    show(title, new SettingClearWidget(kind, m_services.content), 600, 600, {.centred = true});
}

void SettingScreen::sortChannel()
{
    show(uiText("live_sort", "Live Channel Sort"), new SettingSortWidget(m_services.settings), 350, 600, {});
}

void SettingScreen::setStreamFormat()
{
    show(uiText("live_stream_format", "Live Stream Format"), new SettingStreamFormatWidget(m_services.settings), 350,
         600, {});
}

void SettingScreen::setTimeShiftSize()
{
    show(SettingMenu::title(SettingMenu::TimeShiftSize), new SettingTimeShiftWidget(m_services.settings), 540, 600, {});
}

void SettingScreen::showRecordings()
{
    // Without a PlaybackService the widget gets a null schedule.
    RecordingSchedule *schedule = m_services.playback ? m_services.playback->schedule() : nullptr;
    show(SettingMenu::title(SettingMenu::ScheduledRecordings),
         new SettingRecordingsWidget(schedule, m_services.settings), 520, 700, {.compact = true});
}

void SettingScreen::setUpdatePeriod()
{
    show(uiText("automatic", "Automatic"), new SettingAutomaticWidget(m_services.settings), 350, 600, {});
}

void SettingScreen::setReconnectLimit()
{
    show(uiText("live_reconnect", "Live Reconnect"), new SettingReconnectWidget(m_services.settings), 400, 600, {});
}

void SettingScreen::setTimeFormat()
{
    show(uiText("time_format", "Time Format"), new SettingTimeWidget(m_services.settings), 300, 600, {});
}

void SettingScreen::setSubtitle()
{
    show(uiText("subtitle_settings", "Subtile Setting"), new SettingSubtitleWidget(m_services.settings), 450, 600,
         {.centred = true});
}

void SettingScreen::setPicture()
{
    show(uiText("picture_settings_desc", "Picture-in-Picture Setting"), new SettingPictureWidget(m_services.settings),
         320, 600, {.centred = true});
}

void SettingScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Rebuilds only when the full-screen state differs from the one the page was built for.
    if (Popups::isFullScreen(this) != m_large)
        rebuild();
}

void SettingScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only while visible; a hidden screen is checked again by showEvent when it appears.
    if (isVisible() && Popups::isFullScreen(this) != m_large)
        rebuild();
}
