/*
 * Runs the home screen: a page of tiles over a background, with an expiry header above and the
 * version below, rebuilt from scratch when the language changes or the window moves in or out of
 * full screen. Keys reach handleKey through event(); arrows and Tab move among the tiles through
 * HomeTiles::move, and Enter activates the focused tile. Most tiles push a screen from a Services
 * factory onto the ScreenStack, and m_navigationAllowed blocks a second push until the stack
 * reports that screen done. Escape and a window close both open one exit dialog, whose Enter ends
 * the program through the exit service.
 */
#include "views/home/HomeScreen.h"

#include "blocs/localization/LocalizationBloc.h"
#include "blocs/user/UserBloc.h"
#include "core/AppValues.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/util/UtilRepository.h"
#include "views/base/ScreenStack.h"
#include "views/home/AccountDialog.h"
#include "views/home/HomeTiles.h"
#include "views/platform/Platform.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AppVersionWidget.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BackgroundWidget.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/IconBtn.h"
#include "views/widgets/Popups.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Stacks widgets centred across; gaps[i-1] is the space above item i, and a missing gap counts as
// 0 through QList::value.
QWidget *column(const QList<QWidget *> &items, const QList<int> &gaps, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            layout->addSpacing(gaps.value(i - 1));
        layout->addWidget(items[i], 0, Qt::AlignHCenter);
    }
    return holder;
}

} // namespace

HomeScreen::HomeScreen(Services services, QWidget *parent) : QWidget(parent), m_services(std::move(services))
{
    // Unset services fall back to the platform's file picker and process exit.
    if (!m_services.pickFile)
        m_services.pickFile = [](const QString &title) { return Platform::pickVideoFile(title); };
    if (!m_services.exit)
        m_services.exit = [](int code) { Platform::exitProcess(code); };
    setObjectName(QStringLiteral("homeScreen"));
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundWidget(nullptr, this));

    // The expiry is computed before the first rebuild so the new header shows it; later user
    // states update it through updateHeader.
    m_expiry = expiryText(m_services.user ? m_services.user->state().expireAt : QString());
    if (m_services.user)
        m_services.user->listen([this](const UserState &state) { updateHeader(state.expireAt); }, this);
    // A new language: every text is looked up again.
    if (m_services.localization)
        m_services.localization->listen([this](const LocalizationState &) { rebuild(); }, this);
    rebuild();
}

HomeScreen::~HomeScreen() = default;

QString HomeScreen::expiryText(const QString &expireAt)
{
    // An empty expiry means the playlist has no end date.
    if (expireAt.isEmpty())
        return QStringLiteral("Unlimited");
    // A server that sends something other than seconds gets its text shown as it came.
    return UtilRepository::getDateFromStamp(expireAt, QStringLiteral("yyyy-MM-dd")).value_or(expireAt);
}

bool HomeScreen::isExitDialogOpen() const
{
    return m_exitDialog != nullptr;
}

QString HomeScreen::headerText() const
{
    return m_header ? m_header->text() : QString();
}

int HomeScreen::focusedTile() const
{
    for (int i = 0; i < m_tiles.size(); ++i)
        if (m_tiles[i]->hasFocus())
            return i;
    return -1;
}

void HomeScreen::rebuild()
{
    // Read before the old tiles go, so the focus can return to the tile at the same index.
    const int focused = focusedTile();
    m_large = Popups::isFullScreen(this);
    auto *background = findChild<BackgroundWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // The old page is hidden at once and deleted later on the event loop.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    m_tiles.clear();
    m_page = new QWidget(background);
    // The page takes cell 0,0 of the background's grid layout.
    static_cast<QGridLayout *>(background->layout())->addWidget(m_page, 0, 0);
    auto *page = new QVBoxLayout(m_page);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_header = new QLabel(m_page);
    m_header->setObjectName(QStringLiteral("expiryHeader"));
    const AppFonts::TextStyle headerStyle = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(20);
    m_header->setFont(headerStyle.font());
    m_header->setStyleSheet(headerStyle.styleSheet());
    m_header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *headerRow = new QHBoxLayout();
    headerRow->setContentsMargins(20, 20, 20, 20);
    headerRow->addWidget(m_header);
    page->addLayout(headerRow);
    refreshHeader();

    auto *logo = new QLabel(m_page);
    logo->setObjectName(QStringLiteral("logo"));
    const QPixmap source = AssetImages::pixmap(QStringLiteral("logo.png"));
    const int logoHeight = m_large ? 150 : 120;
    if (!source.isNull())
        logo->setPixmap(source.scaledToHeight(logoHeight, Qt::SmoothTransformation));
    logo->setFixedHeight(logoHeight);
    logo->setAlignment(Qt::AlignCenter);
    page->addSpacing(m_large ? 100 : 30);
    page->addWidget(logo);
    page->addSpacing(m_large ? 60 : 30);

    for (int i = 0; i < HomeTiles::Count; ++i) {
        auto *tile = new IconBtn(HomeTiles::options(i, m_large), m_page);
        tile->setObjectName(QStringLiteral("homeTile%1").arg(i));
        tile->setFocusPolicy(Qt::StrongFocus);
        // m_selected outlives rebuilds, so the same tile stays highlighted.
        tile->setFocused(i == m_selected);
        // Hovering moves the selection; a click activates the tile.
        connect(tile, &IconBtn::hovered, this, [this, i] { moveTo(i); });
        connect(tile, &IconBtn::clicked, this, [this, i] { activate(i); });
        // Only the Live tile opens a context menu, offering Live TV and, when a guide factory is
        // set, the guide.
        if (i == HomeTiles::Live) {
            tile->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(tile, &QWidget::customContextMenuRequested, this, [this] { showLiveMenu(); });
        }
        m_tiles.append(tile);
    }
    using namespace HomeTiles;
    const int sideGap = m_large ? 75 : 45;
    auto *row = new QHBoxLayout();
    row->setSpacing(5);
    row->addStretch(1);
    row->addWidget(m_tiles[Live], 0, Qt::AlignVCenter);
    row->addWidget(column({m_tiles[Movies], m_tiles[Account]}, {5}, m_page), 0, Qt::AlignVCenter);
    row->addWidget(column({m_tiles[Series], m_tiles[ChangePlaylist]}, {5}, m_page), 0, Qt::AlignVCenter);
    // The Settings, Reload and File column is spaced by sideGap, 75 on a full screen and 45
    // otherwise; the two other columns by 5.
    row->addWidget(column({m_tiles[HomeTiles::Settings], m_tiles[Reload], m_tiles[File]}, {sideGap, sideGap}, m_page),
                   0, Qt::AlignVCenter);
    row->addStretch(1);
    page->addLayout(row);
    page->addStretch(1);
    auto *version = new AppVersionWidget(UtilRepository::getText(QStringLiteral("version"), QStringLiteral("version")),
                                         m_services.values ? m_services.values->appVersion : QString(), m_page);
    version->setObjectName(QStringLiteral("appVersion"));
    page->addWidget(version);
    m_page->show();

    // Focus is given back only when a tile had it before the rebuild.
    if (focused >= 0)
        m_tiles[focused]->setFocus(Qt::OtherFocusReason);
}

void HomeScreen::updateHeader(const QString &expireAt)
{
    m_expiry = expiryText(expireAt);
    refreshHeader();
}

void HomeScreen::refreshHeader()
{
    if (m_header)
        m_header->setText(
            UtilRepository::getText(QStringLiteral("current_expired"), QStringLiteral("Current playlist expires:")) +
            QLatin1Char(' ') + m_expiry);
}

bool HomeScreen::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeated presses skip handleKey but are still accepted or ignored below.
        if (!key->isAutoRepeat())
            handleKey(key->key());
        // Not consumed, so an enclosing screen sees the same key; except Tab, which the window
        // would otherwise use to move the focus along its own chain, away from the tiles.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            key->accept();
        else
            key->ignore();
        return true;
    }
    return QWidget::event(event);
}

bool HomeScreen::focusNextPrevChild(bool)
{
    // Tab is one of the screen's own keys; the toolkit's focus chain stays out of it.
    return false;
}

void HomeScreen::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        showExitDialog();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With the exit dialog open, Enter exits instead of activating a tile.
        if (isExitDialogOpen()) {
            exitProgram(0);
            return;
        }
        if (const int focused = focusedTile(); focused >= 0)
            activate(focused);
        return;
    case Qt::Key_Menu:
        if (focusedTile() == HomeTiles::Live)
            showLiveMenu();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab: {
        const int focused = focusedTile();
        // With no tile focused, any arrow or Tab first lands on the Live tile; a negative result
        // from HomeTiles::move leaves the focus where it is.
        if (focused < 0) {
            moveTo(HomeTiles::Live);
            return;
        }
        if (const int next = HomeTiles::move(focused, key); next >= 0)
            moveTo(next);
        return;
    }
    default:
        return;
    }
}

void HomeScreen::moveTo(int index)
{
    // An index outside the tiles is ignored.
    if (index < 0 || index >= m_tiles.size())
        return;
    m_selected = index;
    // The highlight changes at once; keyboard focus follows after kFocusDelayMs.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setFocused(i == index);
    // The QPointer catches a tile deleted by a rebuild before the timer fires.
    QPointer<IconBtn> target = m_tiles[index];
    QTimer::singleShot(kFocusDelayMs, this, [this, target] {
        // A screen opened meanwhile (a click right after the hover) keeps the keyboard.
        const ScreenStack *stack = ScreenStack::of(this);
        if (target && (!stack || stack->top() == this))
            target->setFocus(Qt::OtherFocusReason);
    });
}

void HomeScreen::exitProgram(int code)
{
    m_services.exit(code);
}

void HomeScreen::activate(int index)
{
    const Services &r = m_services;
    switch (index) {
    case HomeTiles::Live:
        // Each navigating tile needs its factory and m_navigationAllowed; Account opens its dialog
        // with default AppValues when none are given.
        if (r.makeContents && m_navigationAllowed)
            openScreen(r.makeContents(ContentsType::channel));
        return;
    case HomeTiles::Movies:
        if (r.makeContents && m_navigationAllowed)
            openScreen(r.makeContents(ContentsType::movie));
        return;
    case HomeTiles::Series:
        if (r.makeContents && m_navigationAllowed)
            openScreen(r.makeContents(ContentsType::series));
        return;
    case HomeTiles::Account:
        AccountDialog::show(this, m_services.values ? *m_services.values : AppValues{}, m_expiry);
        return;
    case HomeTiles::ChangePlaylist:
        if (r.makePlaylists && m_navigationAllowed)
            openScreen(r.makePlaylists());
        return;
    case HomeTiles::Settings:
        if (r.makeSettings && m_navigationAllowed)
            openScreen(r.makeSettings());
        return;
    case HomeTiles::Reload:
        reload();
        return;
    case HomeTiles::File:
        openFile();
        return;
    default:
        return;
    }
}

void HomeScreen::showLiveMenu()
{
    // value() gives null when the list holds no Live tile.
    IconBtn *tile = m_tiles.value(HomeTiles::Live);
    if (!tile || !m_navigationAllowed)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("liveMenu"));
    menu.setStyleSheet(QStringLiteral("QMenu { background: #2C0F38; color: white; border: 1px solid #591A72;"
                                      " padding: 6px; font-size: 17px; }"
                                      "QMenu::item { padding: 10px 28px; border-radius: 6px; }"
                                      "QMenu::item:selected { background: #A80919; }"));
    QAction *live = menu.addAction(UtilRepository::getText(QStringLiteral("live_tv"), QStringLiteral("Live TV")));
    QAction *guide = nullptr;
    if (m_services.makeGuide)
        guide = menu.addAction(UtilRepository::getText(QStringLiteral("tv_guide"), QStringLiteral("TV Guide")));
    // The guide entry, when present, starts highlighted so Enter opens it.
    menu.setActiveAction(guide ? guide : live);
    // exec blocks until an entry is chosen or the menu is dismissed, which gives null; the menu
    // opens at the tile's centre.
    QAction *chosen = menu.exec(tile->mapToGlobal(QPoint(tile->width() / 2, tile->height() / 2)));
    if (chosen == live)
        activate(HomeTiles::Live);
    else if (chosen && chosen == guide)
        openGuide();
}

void HomeScreen::openGuide()
{
    if (m_services.makeGuide && m_navigationAllowed)
        openScreen(m_services.makeGuide());
}

void HomeScreen::openScreen(QWidget *screen)
{
    ScreenStack *stack = ScreenStack::of(this);
    // A null screen opens nothing; without a stack the screen is deleted, since nothing would take
    // it.
    if (!screen)
        return;
    if (!stack) {
        delete screen;
        return;
    }
    // Blocked until the stack's callback runs for the pushed screen; the QPointer covers a home
    // screen deleted by then.
    m_navigationAllowed = false;
    QPointer<HomeScreen> self(this);
    stack->push(screen, [self](const QVariant &) {
        if (self)
            self->m_navigationAllowed = true;
    });
}

void HomeScreen::openFile()
{
    const Services &r = m_services;
    if (!r.makeFilePlayer || !m_navigationAllowed)
        return;
    const QString path = r.pickFile(UtilRepository::getText(QStringLiteral("file"), QStringLiteral("File")));
    // An empty path opens no player.
    if (path.isEmpty())
        return;
    openScreen(r.makeFilePlayer(path));
}

void HomeScreen::reload()
{
    // Local contents are cleared first; the stack is then replaced by a new splash screen, and
    // without a stack or a splash factory only the clearing happens.
    if (m_services.catalogue)
        m_services.catalogue->clearLocalContentsData();
    ScreenStack *stack = ScreenStack::of(this);
    if (stack && m_services.makeSplash)
        stack->replaceAll(m_services.makeSplash());
}

void HomeScreen::showExitDialog()
{
    // At most one exit dialog at a time.
    if (m_exitDialog)
        return;
    QPointer<HomeScreen> self(this);
    DialogOverlay *dialog = Popups::showYesNoAlertDialog(
        this, UtilRepository::getText(QStringLiteral("exit"), QStringLiteral("Exit")),
        UtilRepository::getText(QStringLiteral("exit_description"),
                                QStringLiteral("Click Yes to exit the app. Click No to cancel.")),
        220, [exit = m_services.exit] { exit(0); }, {});
    // The yes callback captures the exit function itself, so it does not go through this screen.
    dialog->setObjectName(QStringLiteral("exitDialog"));
    m_exitDialog = dialog;
    // Enter anywhere in the dialog ends the program; the dialog lives beside the screen on the
    // stack, so its keys would not reach this screen otherwise.
    dialog->installEventFilter(this);
    // Every child is filtered too, because key presses go to whichever child has the focus.
    for (QWidget *child : dialog->findChildren<QWidget *>())
        child->installEventFilter(this);
    // However it closes (no, Escape, a click outside), the flag goes with it.
    connect(dialog, &DialogOverlay::dismissed, this, [self] {
        if (self)
            self->m_exitDialog = nullptr;
    });
}

bool HomeScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Once showEvent has routed the window's close here, closing the window opens the exit dialog
    // instead.
    if (event->type() == QEvent::Close && watched == window() && m_closeRouted) {
        event->ignore();
        showExitDialog();
        return true;
    }
    // While the dialog is open, Enter ends the program; other keys go on to the dialog.
    if (event->type() == QEvent::KeyPress && m_exitDialog) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            exitProgram(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window's filter is installed once, on the first show, and only when the screen sits
    // inside another window.
    if (!m_closeRouted && window() != this) {
        m_closeRouted = true;
        window()->installEventFilter(this);
    }
    // A change in full-screen state since the last build rebuilds the page with the other sizes.
    if (Popups::isFullScreen(this) != m_large)
        rebuild();
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only while visible; a hidden screen catches up in showEvent on its next show.
    if (isVisible() && Popups::isFullScreen(this) != m_large)
        rebuild();
}
