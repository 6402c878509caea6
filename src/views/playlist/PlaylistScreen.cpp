/*
 * Builds the playlist screen: a left column with a header, a scrollable grid of playlist tiles
 * followed by an add tile, and a right column with a QR code, the web link and the device's
 * copyable identity values. The grid is rebuilt from the playlist bloc's state at construction and
 * on each state change, keeping the highlighted index and the focused tile's index where they
 * still exist. Key presses reach event(), which passes grid moves to handleKeyboard; while the
 * action dialog is open, key presses on its box go through eventFilter to actionKey. Connect, edit
 * and delete run only after the dialog is dismissed, and are guarded by m_busy and
 * m_navigationAllowed; leaving always goes through the screen stack.
 */
#include "views/playlist/PlaylistScreen.h"

#include "blocs/playlist/PlayListBloc.h"
#include "core/AppValues.h"
#include "repositories/playlist/PlaylistRepository.h"
#include "repositories/util/UtilRepository.h"
#include "views/base/ScreenStack.h"
#include "views/base/UiText.h"
#include "views/platform/Platform.h"
#include "views/playlist/PlaylistItem.h"
#include "views/playlist/QrCodeImage.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AppVersionWidget.h"
#include "views/widgets/BackgroundWidget.h"
#include "views/widgets/CopyTextWidget.h"
#include "views/widgets/HeaderView.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/Popups.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Creates a word-wrapped label owned by parent, taking both its font and its style sheet from the
// given text style.
QLabel *styledLabel(const QString &content, const AppFonts::TextStyle &style, Qt::Alignment alignment, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setFont(style.font());
    label->setStyleSheet(style.styleSheet());
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

// The right-hand column's white rule along its left edge.
class IdentityColumn final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Only a strip 2 pixels wide along the full height is painted; nothing else is drawn here.
        p.fillRect(QRect(0, 0, 2, height()), Qt::white);
    }
};

// The address shown for the web site: without the scheme and the closing slash.
QString shownAddress(const QString &url)
{
    QString shown = url;
    shown.remove(QRegularExpression(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*://")));
    // Every trailing slash is removed, not just one; an address made only of slashes after the
    // scheme ends up empty.
    while (shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    return shown;
}

} // namespace

// The whole layout is built once here; afterwards only the grid's tiles are replaced, by
// rebuildGrid.
PlaylistScreen::PlaylistScreen(Services services, QWidget *parent) : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("playlistScreen"));
    // Strong focus lets the screen itself receive the key presses that event() handles.
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new BackgroundWidget(nullptr, this);
    outer->addWidget(background);
    // The page fills the background rather than being centred on it.
    auto *page = new QWidget(background);
    // The static_cast relies on the background widget's layout being a QGridLayout; the page takes
    // its cell 0,0.
    static_cast<QGridLayout *>(background->layout())->addWidget(page, 0, 0);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new QWidget(page);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(0);
    auto *header = new HeaderView(uiText("change_playlist", "Change Playlist"), 0, left);
    // The negative left margin pulls the header back over the column's 20-pixel margin.
    header->setContentsMargins(-20, 0, 0, 0);
    connect(header, &HeaderView::back, this, &PlaylistScreen::goBack);
    column->addWidget(header);
    column->addSpacing(50);
    m_scroll = new QScrollArea(left);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, #qt_scrollarea_viewport, #playlistGrid"
                                           " { background: transparent; border: none; }"));
    // The holder has no parent until setWidget hands it to the scroll area, which then owns it.
    m_gridHolder = new QWidget;
    m_gridHolder->setObjectName(QStringLiteral("playlistGrid"));
    m_grid = new QGridLayout(m_gridHolder);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(15);
    m_scroll->setWidget(m_gridHolder);
    Popups::setScrollBehavior(m_scroll);
    // The scroll area would take the arrow keys for scrolling; they are the screen's.
    m_scroll->installEventFilter(this);
    column->addWidget(m_scroll, 1);
    column->addWidget(styledLabel(uiText("tavrel_description", "Tavrel doesn't sell playlists or subscriptions"),
                                  AppFonts::textDarkTheme(AppFonts::Style::TitleLarge), Qt::AlignCenter, left));
    column->addSpacing(10);
    auto *general = styledLabel(
        uiText("tavrel_general_player", "Tavrel is a general media player and it doesn't include any content."),
        AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withLineHeight(1.5), Qt::AlignCenter, left);
    general->setContentsMargins(20, 0, 20, 30);
    column->addWidget(general);
    column->addWidget(new AppVersionWidget(uiText("version", "version"),
                                           m_services.values ? m_services.values->appVersion : QString(), left));
    // Stretch factors 5 and 2 give the left column about five sevenths of the row's width and the
    // identity column two sevenths.
    row->addWidget(left, 5);
    row->addWidget(buildIdentityColumn(), 2);

    // The spinner is a direct child of the screen and sits in no layout, so setBusy and resize
    // events position it by hand.
    m_spinner = new LoadingWidget(this);
    m_spinner->hide();

    // Every bloc state change rebuilds the whole grid; without a bloc, the grid is built once from
    // a default-constructed state.
    if (m_services.playList)
        m_services.playList->listen([this](const PlayListState &) { rebuildGrid(); }, this);
    rebuildGrid();
}

PlaylistScreen::~PlaylistScreen() = default;

// A slash is added only when missing, so "host" and "host/" both give "host/" followed by
// kManagePath; an empty address gives the bare path with no leading slash.
QString PlaylistScreen::managePageUrl(const QString &webUrl)
{
    QString base = webUrl;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QLatin1String(kManagePath);
}

QWidget *PlaylistScreen::buildIdentityColumn()
{
    // The large layout is read only while building, for the gaps; on later resizes only the QR
    // code's size is updated.
    const bool large = Popups::isFullScreen(this);
    const int gap = large ? 25 : 15;
    // A copy of the values, or default ones when there are none, so the rest of the column never
    // dereferences a null pointer.
    const AppValues values = m_services.values ? *m_services.values : AppValues{};
    auto *right = new IdentityColumn;
    right->setObjectName(QStringLiteral("identityColumn"));
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(30, 100, 30, 30);
    column->setSpacing(0);

    // Rendered once at 4 pixels per module; sizeQrCode later scales this image down to the display
    // width.
    m_qr = QrCodeImage::render(managePageUrl(values.webUrl), 4);
    m_qrLabel = new QLabel(right);
    m_qrLabel->setObjectName(QStringLiteral("qrCode"));
    m_qrLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_qrLabel);
    // The first sizing runs as soon as the label exists; resize events repeat it.
    sizeQrCode();
    column->addSpacing(gap);
    const AppFonts::TextStyle body = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
    column->addWidget(styledLabel(uiText("scan_code", "Scan QR to add playlist."),
                                  body.withSize(18).withColour(AppColors::kAmber), Qt::AlignCenter, right));
    column->addSpacing(gap);

    auto *link = new QPushButton(shownAddress(values.webUrl), right);
    link->setObjectName(QStringLiteral("webLink"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(body.withSize(21).font());
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                            .arg(AppColors::kAmber.name()));
    // The address is read again at click time, not taken from the copy made while building.
    connect(link, &QPushButton::clicked, this, [this] {
        // A browser that does not open is not reported.
        const QString url = managePageUrl(m_services.values ? m_services.values->webUrl : QString());
        if (m_services.openBrowser)
            m_services.openBrowser(url);
        else
            Platform::openInBrowser(url);
    });
    m_webLink = link;
    column->addWidget(link, 0, Qt::AlignHCenter);
    column->addSpacing(gap);
    column->addWidget(styledLabel(uiText("to_add_manage", "To add/manage playlists, use \nfollowing values on wesite:"),
                                  body.withSize(17), Qt::AlignCenter, right));
    column->addSpacing(30);

    const AppFonts::TextStyle value = body.withSize(20).withColour(AppColors::kAmber);
    column->addWidget(styledLabel(uiText("mac_address", "Mac Address"), body.withSize(20), Qt::AlignCenter, right));
    column->addSpacing(5);
    auto *mac = new CopyTextWidget(values.macAddress, QStringLiteral("Copied MAC address"), 30, value, right);
    mac->setObjectName(QStringLiteral("copyMac"));
    column->addWidget(mac);
    column->addSpacing(gap);
    column->addWidget(styledLabel(uiText("device_key", "Device Key"), body.withSize(20), Qt::AlignCenter, right));
    column->addSpacing(5);
    auto *key = new CopyTextWidget(values.deviceKey, QStringLiteral("Copied Device Key"), 35, value, right);
    key->setObjectName(QStringLiteral("copyDeviceKey"));
    column->addWidget(key);
    column->addSpacing(5);
    // The stretch keeps every item packed at the top of the column.
    column->addStretch(1);
    return right;
}

void PlaylistScreen::sizeQrCode()
{
    // 120 wide, 150 in the large layout; whole modules stay sharp.
    const int width = Popups::isFullScreen(this) ? 150 : 120;
    // Skipped when the label already shows that width, so repeated resize events do no rescaling;
    // a null image (nothing could be encoded) leaves the label empty.
    if (!m_qr.isNull() && m_qrLabel && m_qrLabel->pixmap().width() != width)
        m_qrLabel->setPixmap(QPixmap::fromImage(m_qr.scaledToWidth(width, Qt::FastTransformation)));
}

void PlaylistScreen::rebuildGrid()
{
    // The focused tile is remembered by index before the old tiles go; focus is restored to the
    // same position, not the same playlist.
    const int focused = focusedIndex();
    const PlayListState state = m_services.playList ? m_services.playList->state() : PlayListState{};
    const PlayListList playlists = state.playlistsOrEmpty();
    for (PlaylistItem *item : std::as_const(m_items)) {
        // Hidden at once so they vanish from view, while their deletion waits for the event loop.
        item->hide();
        item->deleteLater();
    }
    m_items.clear();
    // The extra pass at i == size() creates the add tile with a null playlist; with 4 playlists,
    // tiles 0 to 3 are playlists and the add tile 4 lands at row 1, column 1 (4 / 3, 4 % 3).
    for (int i = 0; i <= playlists.size(); ++i) {
        const std::shared_ptr<PlayListModel> playlist = i < playlists.size() ? playlists[i] : nullptr;
        // Only a real playlist whose id equals the bloc's selected id is marked connected.
        const bool connected = playlist && state.selectedPlaylistId == playlist->id;
        auto *item = new PlaylistItem(playlist, connected, m_gridHolder);
        item->setObjectName(playlist ? QStringLiteral("playlistItem%1").arg(i) : QStringLiteral("addPlaylistItem"));
        // The lambdas capture the index, which stays right because every rebuild connects fresh
        // tiles with their own index.
        connect(item, &PlaylistItem::hovered, this, [this, i] { selectItem(i); });
        connect(item, &PlaylistItem::clicked, this, [this, i] { activate(i); });
        m_grid->addWidget(item, i / kColumns, i % kColumns);
        m_items.append(item);
    }
    // Rows keep their height; the free space stays below them.
    m_grid->setRowStretch(m_grid->rowCount(), 1);
    // If the list shrank, the selection moves to the last tile, the add tile; from the initial -1
    // nothing is highlighted until a hover or key selects a tile.
    if (m_selected >= m_items.size())
        m_selected = int(m_items.size()) - 1;
    if (m_selected >= 0)
        m_items[m_selected]->setFocused(true);
    if (focused >= 0 && focused < m_items.size())
        m_items[focused]->setFocus(Qt::OtherFocusReason);
}

// Linear search; -1 when no tile has keyboard focus, for example while a dialog holds it.
int PlaylistScreen::focusedIndex() const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->hasFocus())
            return i;
    return -1;
}

bool PlaylistScreen::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // An auto-repeated Escape is skipped, so holding Escape leaves only once; every other key
        // is handled on each repeat, so holding an arrow keeps moving.
        if (!key->isAutoRepeat() || key->key() != Qt::Key_Escape)
            handleKeyboard(key->key());
        // Not consumed (an enclosing screen sees the key), except Tab, which would move the
        // window's own focus chain.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            key->accept();
        else
            key->ignore();
        return true;
    }
    // The check keeps a resize delivered before the spinner exists from touching it; after that
    // the spinner stays centred and the QR code follows the layout size.
    if (event->type() == QEvent::Resize && m_spinner) {
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
        sizeQrCode();
    }
    return QWidget::event(event);
}

bool PlaylistScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses on the open action dialog's box go to actionKey; its result stops the keys it
    // handled and lets the others reach the box as usual.
    if (m_actionDialog && watched == m_actionDialog->box() && event->type() == QEvent::KeyPress)
        return actionKey(static_cast<QKeyEvent *>(event)->key());
    if (watched == m_scroll && event->type() == QEvent::KeyPress) {
        // The scroll area would take the arrows for itself. Kept from it and left unaccepted, the
        // key goes on up to this screen, which handles it once.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A focused tile asks its parents to move focus on Tab; answering false here keeps focus where it
// is, so Tab travels on as an ordinary key press and reaches handleKeyboard.
bool PlaylistScreen::focusNextPrevChild(bool)
{
    return false;
}

void PlaylistScreen::handleKeyboard(int key)
{
    const int last = int(m_items.size()) - 1; // the add tile
    const int s = m_selected;
    switch (key) {
    case Qt::Key_Escape:
        goBack();
        return;
    case Qt::Key_Down:
        // Down moves a whole row, and only to a tile that exists: with 5 tiles (last 4), Down from
        // 1 goes to 4, but from 2 it does nothing, since 5 > 4.
        if (s + kColumns <= last)
            selectItem(s + kColumns);
        return;
    case Qt::Key_Up:
        if (s - kColumns >= 0)
            selectItem(s - kColumns);
        return;
    case Qt::Key_Right:
    // Tab moves like Right and does not wrap after the add tile; from the initial -1, Right or Tab
    // selects tile 0.
    case Qt::Key_Tab:
        if (s + 1 <= last)
            selectItem(s + 1);
        return;
    case Qt::Key_Left:
        if (s - 1 >= 0)
            selectItem(s - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter does nothing until a tile has been selected.
        if (s >= 0)
            activate(s);
        return;
    default:
        return;
    }
}

void PlaylistScreen::selectItem(int index)
{
    // Out-of-range indices are ignored, so edge moves and stale hovers never clear the selection.
    if (index < 0 || index >= m_items.size())
        return;
    m_selected = index;
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setFocused(i == index);
    // A QPointer, so a tile deleted by a rebuild before the timer fires is skipped instead of
    // being focused.
    QPointer<PlaylistItem> target = m_items[index];
    m_scroll->ensureWidgetVisible(target, 0, 0);
    QTimer::singleShot(kFocusDelayMs, this, [this, target] {
        // A dialog opened meanwhile keeps the keyboard.
        const ScreenStack *stack = ScreenStack::of(this);
        // Off any screen stack the focus is set anyway.
        if (target && (!stack || stack->top() == this))
            target->setFocus(Qt::OtherFocusReason);
    });
}

void PlaylistScreen::activate(int index)
{
    // Ignored while busy, so no dialog opens during a playlist switch.
    if (index < 0 || index >= m_items.size() || m_busy)
        return;
    const std::shared_ptr<PlayListModel> playlist = m_items[index]->playlist();
    if (!playlist)
        editPlaylist(nullptr);
    else
        showActions(playlist);
}

void PlaylistScreen::showActions(const std::shared_ptr<PlayListModel> &playlist)
{
    // Only one action dialog at a time; activating another tile while one is open does nothing.
    if (m_actionDialog && !m_actionDialog->isDismissed())
        return;
    auto *box = new QWidget;
    box->setFixedWidth(300);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto button = [box](const QString &label, const char *name) {
        NormalBtn::Options options = dialogButtonOptions(label, 250);
        auto *b = new NormalBtn(options, box);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    NormalBtn *connectBtn = button(uiText("connect", "Connect"), "connectButton");
    NormalBtn *editBtn = button(uiText("edit", "Edit"), "editButton");
    NormalBtn *deleteBtn = button(uiText("delete", "Delete"), "deleteButton");
    column->addWidget(connectBtn, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(editBtn, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(deleteBtn, 0, Qt::AlignHCenter);
    box->adjustSize();
    // The box is frozen at its laid-out size.
    box->setFixedSize(box->sizeHint());

    auto *dialog = new DialogOverlay(box);
    dialog->setObjectName(QStringLiteral("playlistActions"));
    m_actionDialog = dialog;
    // Keys as well as the mouse: Up and Down (or Tab) choose, Enter or Space presses; Connect first.
    m_actionButtons = {connectBtn, editBtn, deleteBtn};
    // actionKey finds the current button through this highlight, so exactly one button should
    // carry it.
    connectBtn->setHighlighted(true);
    box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(this);
    // Focus given to the dialog lands on the box, so its key presses pass through this screen's
    // event filter.
    dialog->setFocusProxy(box);
    QPointer<PlaylistScreen> self(this);
    // Each first closes the dialog, then acts.
    const auto then = [dialog, self, playlist](void (PlaylistScreen::*action)(const std::shared_ptr<PlayListModel> &)) {
        return [dialog, self, playlist, action] {
            // The check makes a second click, or Enter followed by a click, run no action twice.
            if (dialog->isDismissed())
                return;
            dialog->dismiss();
            if (self)
                (self->*action)(playlist);
        };
    };
    // Using the dialog as the context ties each connection's lifetime to the dialog.
    connect(connectBtn, &NormalBtn::clicked, dialog, then(&PlaylistScreen::connectPlaylist));
    connect(editBtn, &NormalBtn::clicked, dialog, then(&PlaylistScreen::editPlaylist));
    connect(deleteBtn, &NormalBtn::clicked, dialog, then(&PlaylistScreen::deletePlaylist));
    dialog->present(this);
}

bool PlaylistScreen::actionKey(int key)
{
    // The current button is the last highlighted one, or 0 if none is highlighted or the buttons
    // are gone.
    int current = 0;
    for (int i = 0; i < m_actionButtons.size(); ++i)
        if (m_actionButtons[i] && m_actionButtons[i]->isHighlighted())
            current = i;
    const int last = int(m_actionButtons.size()) - 1;
    int next = current;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Tab:
        // Clamped, not wrapped: Down on Delete (index 2) stays on 2, and Up on Connect stays on 0.
        next = qMin(current + 1, last);
        break;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        next = qMax(current - 1, 0);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Emitting clicked takes the same path as a mouse click; value() gives a null pointer for
        // a missing index, and nothing is emitted.
        if (QPointer<NormalBtn> button = m_actionButtons.value(current))
            emit button->clicked();
        return true;
    default:
        return false; // Escape closes the dialog
    }
    for (int i = 0; i <= last; ++i)
        if (m_actionButtons[i])
            m_actionButtons[i]->setHighlighted(i == next);
    return true;
}

void PlaylistScreen::setBusy(bool busy)
{
    m_busy = busy;
    // Centred at the current size and raised above the page, which was added to the screen before
    // it.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    m_spinner->setVisible(busy);
    m_spinner->raise();
}

void PlaylistScreen::connectPlaylist(const std::shared_ptr<PlayListModel> &playlist)
{
    // m_busy also stops a second connect while the first one's wait runs.
    if (!playlist || m_busy)
        return;
    const bool selected = m_services.playList && m_services.playList->state().selectedPlaylistId == playlist->id;
    // Choosing the playlist that is already selected, or having no bloc, just leaves the screen.
    if (selected || !m_services.playList) {
        goBack();
        return;
    }
    setBusy(true);
    m_services.playList->selectPlayList(this, playlist->id, false);
    // The catalogue loads meanwhile; the screen leaves once the wait is over.
    QTimer::singleShot(m_services.switchWait, this, [this] {
        setBusy(false);
        goBack();
    });
}

void PlaylistScreen::editPlaylist(const std::shared_ptr<PlayListModel> &playlist)
{
    // The add tile passes null and skips the demo and protection checks.
    if (playlist) {
        if (PlaylistRepository::isDemoPlaylist(*playlist)) {
            Popups::showToast(this, uiText("cant_edit_demo", "You can't edit demo playlist"));
            return;
        }
        if (playlist->isProtected) {
            Popups::showToast(this, QStringLiteral("Disabled to edit playlist"));
            return;
        }
    }
    // m_navigationAllowed blocks a second form while one is on the stack; the callback handed to
    // push sets it back.
    if (!m_navigationAllowed || !m_services.makeEdit)
        return;
    ScreenStack *stack = ScreenStack::of(this);
    // makeEdit is called only when the screen is on a stack.
    QWidget *screen = stack ? m_services.makeEdit(playlist) : nullptr;
    if (!screen)
        return;
    m_navigationAllowed = false;
    QPointer<PlaylistScreen> self(this);
    stack->push(screen, [self](const QVariant &) {
        if (self)
            self->m_navigationAllowed = true;
    });
}

void PlaylistScreen::deletePlaylist(const std::shared_ptr<PlayListModel> &playlist)
{
    if (!playlist)
        return;
    if (PlaylistRepository::isDemoPlaylist(*playlist)) {
        Popups::showToast(this, uiText("cant_delete_demo", "You can't delete demo playlist"));
        return;
    }
    QPointer<PlaylistScreen> self(this);
    DialogOverlay *confirm = Popups::showYesNoAlertDialog(
        this, uiText("delelte_playlist", "Delete Playlist"),
        QStringLiteral("Click Yes to delete the playlist. Click No to cancel."), 220, [self, playlist] {
            if (self)
                self->removePlaylist(playlist);
        });
    confirm->setObjectName(QStringLiteral("deleteConfirmation"));
    confirm->highlightChoice(1); // deleting is never one stray Enter away
}

QCoro::Task<> PlaylistScreen::removePlaylist(std::shared_ptr<PlayListModel> playlist)
{
    // Everything needed after the co_await is copied into locals first, because the screen may be
    // destroyed while the deletion runs; afterwards only these QPointers and shared_ptr copies are
    // used.
    QPointer<PlaylistScreen> self(this);
    // The toast goes to the window, which can outlive this screen.
    QPointer<QWidget> window(this->window());
    const std::shared_ptr<PlaylistRepository> repository = m_services.playlists;
    const std::shared_ptr<PlayListBloc> bloc = m_services.playList;
    const auto makeSplash = m_services.makeSplash;
    std::shared_ptr<ScreenContext> context = m_services.screenContext ? m_services.screenContext(this) : nullptr;
    QPointer<DialogOverlay> progress(Popups::showProgressing(this));
    // Without a repository or a context, nothing is awaited and the failure toast is shown.
    const bool deleted = repository && context ? co_await repository->deletePlaylist(context, playlist->id) : false;
    if (progress)
        progress->dismiss();
    if (window)
        Popups::showToast(window, deleted ? QStringLiteral("Success to delete playlist")
                                          : QStringLiteral("Failed to delete  playlist"));
    if (!self)
        co_return;
    // With no playlist left the program starts over and asks the service again.
    QTimer::singleShot(kFocusDelayMs, self, [self, bloc, makeSplash] {
        // The bloc's list is read when the timer fires, not right after the deletion; if any
        // playlist remains, or there is no splash factory, nothing happens.
        if (!self || !bloc || !bloc->state().playlistsOrEmpty().isEmpty() || !makeSplash)
            return;
        if (ScreenStack *stack = ScreenStack::of(self))
            stack->replaceAll(makeSplash());
    });
}

void PlaylistScreen::goBack()
{
    // Off any screen stack, going back does nothing.
    if (ScreenStack *stack = ScreenStack::of(this))
        stack->remove(this);
}
