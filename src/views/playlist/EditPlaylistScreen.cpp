/*
 * Builds and runs the add-or-edit playlist form: a header, two mode tabs, a rounded box with the
 * device's MAC address, name and address fields, an account row of user name and password shown
 * only in Xtream mode, an optional per-playlist connection limit, and a submit button. refresh
 * keeps the tab underlines, the account row, the address title and each field's valid state in
 * step with m_mode and m_submitted. submit checks the fields and hands off to the coroutine send,
 * which calls the repository behind a progress dialog, shows a toast with the outcome, and then
 * leaves the screen or starts the program over. m_busy drops further submits while one is in
 * flight.
 */
#include "views/playlist/EditPlaylistScreen.h"

#include "blocs/playlist/PlayListBloc.h"
#include "core/AppValues.h"
#include "repositories/playlist/PlaylistAddress.h"
#include "repositories/playlist/PlaylistRepository.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/base/ScreenStack.h"
#include "views/base/UiText.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BackgroundWidget.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/HeaderView.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/NormalInputWidget.h"
#include "views/widgets/Popups.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A mode tab: the label over an underline that is amber while the mode is active. It takes the
// keyboard: Enter or Space chooses its mode, Left and Right move to the other tab and choose it.
class ModeTab final : public QWidget {
public:
    ModeTab(const QString &label, int underline, QWidget *parent)
        : QWidget(parent), m_label(label), m_underline(underline)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label);
        const QFontMetrics metrics(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).font());
        // The width covers the wider of the underline and the label, plus 16 px for the focus
        // frame: a 160 px underline with a 120 px label gives 176.
        setFixedSize(qMax(m_underline, metrics.horizontalAdvance(m_label)) + 16, metrics.height() + 16);
    }
    void setActive(bool active)
    {
        m_active = active;
        update();
    }
    bool isActive() const { return m_active; }
    std::function<void()> onClick;
    // The other tab, for Left and Right.
    ModeTab *neighbour = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The focus frame is drawn only while the tab has keyboard focus; focusInEvent and
        // focusOutEvent repaint so it appears and disappears.
        if (hasFocus()) {
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(AppColors::white(12));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
        const AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium);
        p.setFont(style.font());
        p.setPen(style.colour);
        // The label takes the upper part and leaves the bottom 16 px, where the underline sits 6
        // px above the bottom edge.
        p.drawText(QRect(0, 2, width(), height() - 16), Qt::AlignCenter, m_label);
        // An inactive tab paints its underline transparent, so nothing shows there.
        p.fillRect(QRectF((width() - m_underline) / 2.0, height() - 6, m_underline, 2),
                   m_active ? AppColors::kAmber : QColor(Qt::transparent));
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // Any release chooses the mode: neither the mouse button nor the release point is checked.
        if (onClick)
            onClick();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (onClick)
                onClick();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Left and Right both go to the one neighbour, moving focus and switching mode
            // together; while the neighbour is hidden, neither happens.
            if (neighbour && neighbour->isVisible()) {
                neighbour->setFocus(Qt::OtherFocusReason);
                if (neighbour->onClick)
                    neighbour->onClick();
            }
            return;
        default:
            event->ignore(); // Escape and the rest reach the screen
        }
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    QString m_label;
    int m_underline;
    bool m_active = false;
};

// The form's rounded, lightly filled box.
class FormBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::white(12));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// Puts two widgets side by side with equal stretch, 50 px apart, in a holder with no margins. A
// blank widget on the right keeps a lone field at half width.
QWidget *pair(QWidget *left, QWidget *right, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(50);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return holder;
}

} // namespace

EditPlaylistScreen::EditPlaylistScreen(std::shared_ptr<PlayListModel> playlist, Services services, QWidget *parent)
    : QWidget(parent), m_playlist(std::move(playlist)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("editPlaylistScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // A full-screen popup gets the taller header, 80 px instead of 50.
    const bool large = Popups::isFullScreen(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new BackgroundWidget(nullptr, this);
    outer->addWidget(background);
    // The page fills the background rather than being centred on it.
    auto *page = new QWidget(background);
    // The cast needs the background's layout to be a QGridLayout; the page goes into its cell 0,0.
    static_cast<QGridLayout *>(background->layout())->addWidget(page, 0, 0);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QString heading =
        (isNew() ? uiText("add_playlist", "Add Playlist") : uiText("str_edit_playlist", "Edit Playlsit")).toUpper();
    m_header = new HeaderView(heading, large ? 80 : 50, page);
    connect(m_header, &HeaderView::back, this, &EditPlaylistScreen::goBack);
    column->addWidget(m_header);

    auto *tabs = new QHBoxLayout();
    tabs->setSpacing(20);
    tabs->addStretch(1);
    auto *m3uTab = new ModeTab(uiText("add_m3u", "Add M3U Url").toUpper(), 110, page);
    auto *xtreamTab = new ModeTab(uiText("xtreme_codes", "XTREAM-CODES-API").toUpper(), 160, page);
    m3uTab->setObjectName(QStringLiteral("m3uTab"));
    xtreamTab->setObjectName(QStringLiteral("xtreamTab"));
    m3uTab->onClick = [this] { setMode(Mode::M3u); };
    xtreamTab->onClick = [this] { setMode(Mode::Xtream); };
    m3uTab->neighbour = xtreamTab;
    xtreamTab->neighbour = m3uTab;
    // Index 0 is the M3U tab and 1 is the Xtream tab; tab() and refresh rely on this order.
    m_tabs[0] = m3uTab;
    m_tabs[1] = xtreamTab;
    tabs->addWidget(m3uTab);
    tabs->addWidget(xtreamTab);
    tabs->addStretch(1);
    column->addLayout(tabs);
    column->addSpacing(30);

    auto *box = new FormBox(page);
    box->setObjectName(QStringLiteral("formBox"));
    auto *form = new QVBoxLayout(box);
    form->setContentsMargins(30, 40, 30, 40);
    form->setSpacing(0);
    auto *macRow = new QHBoxLayout();
    auto *icon = new QLabel(box);
    icon->setPixmap(AssetImages::scaledToWidth(QStringLiteral("profile-user.png"), 18, Qt::white, devicePixelRatioF()));
    macRow->addWidget(icon);
    macRow->addSpacing(10);
    const AppFonts::TextStyle body = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
    auto *macLabel = new QLabel(uiText("mac_address", "Mac Address"), box);
    macLabel->setFont(body.font());
    macLabel->setStyleSheet(body.styleSheet());
    macRow->addWidget(macLabel);
    macRow->addStretch(1);
    AppFonts::TextStyle spaced = body;
    spaced.letterSpacing = 1;
    // Without AppValues the MAC label stays empty.
    auto *mac = new QLabel(m_services.values ? m_services.values->macAddress : QString(), box);
    mac->setFont(spaced.font());
    mac->setStyleSheet(spaced.styleSheet());
    macRow->addWidget(mac);
    form->addLayout(macRow);
    form->addStretch(1);

    m_fields[Name] =
        new NormalInputWidget(uiText("playlist_name", "Playlist Name"), QStringLiteral("name"), false, box);
    m_fields[Url] =
        new NormalInputWidget(uiText("enter_m3u", "Enter M3U"), QStringLiteral("http://example.com:8080"), false, box);
    m_fields[User] = new NormalInputWidget(uiText("user_name", "Username"), QStringLiteral("Username"), false, box);
    m_fields[Password] = new NormalInputWidget(uiText("password", "Password"), QStringLiteral("Password"), true, box);
    const char *names[] = {"nameField", "urlField", "userField", "passwordField"};
    // Field(i) and names[i] rely on the enum order Name, Url, User, Password matching the indices
    // 0 to 3.
    for (int i = 0; i < 4; ++i) {
        m_fields[i]->setObjectName(QLatin1String(names[i]));
        connect(m_fields[i], &NormalInputWidget::textChanged, this, &EditPlaylistScreen::refresh);
        // i is captured by value, so each field's Enter reaches onEntered with its own index.
        connect(m_fields[i], &NormalInputWidget::entered, this, [this, i] { onEntered(Field(i)); });
    }
    // A corrected address drops the old complaint at once.
    connect(m_fields[Url], &NormalInputWidget::textChanged, this, [this] { m_fields[Url]->setError(QString()); });
    form->addWidget(pair(m_fields[Name], m_fields[Url], box));
    // The account row is kept so refresh can show or hide it as the mode changes.
    m_xtreamRow = pair(m_fields[User], m_fields[Password], box);
    form->addSpacing(30);
    form->addWidget(m_xtreamRow);
    // The limit field exists only when an existing playlist is edited and settings are given;
    // submit relies on both being present whenever m_limitField is set.
    if (m_playlist && m_services.settings) {
        // Some providers state fewer (or more) connections than they allow: the user's number
        // then rules, for this playlist only.
        m_limitField = new NormalInputWidget(uiText("connection_limit", "Streams at once"),
                                             uiText("connection_limit_hint", "As the provider says"), false, box);
        m_limitField->setObjectName(QStringLiteral("connectionLimitField"));
        // Only a stored limit above 0 fills the field; 0 or less leaves it empty, which stands for
        // the provider's limit.
        const int own = m_services.settings->connectionLimit(m_playlist->id);
        if (own > 0)
            m_limitField->lineEdit()->setText(QString::number(own));
        connect(m_limitField, &NormalInputWidget::textChanged, this, [this] { m_limitField->setError(QString()); });
        // Enter in the limit field sends the form directly; it is not part of the onEntered chain.
        connect(m_limitField, &NormalInputWidget::entered, this, &EditPlaylistScreen::submit);
        form->addSpacing(30);
        form->addWidget(pair(m_limitField, new QWidget(box), box));
    }
    form->addStretch(1);
    auto *boxRow = new QHBoxLayout();
    boxRow->setContentsMargins(100, 0, 100, 0);
    boxRow->addWidget(box);
    column->addLayout(boxRow, 1);
    column->addSpacing(50);

    NormalBtn::Options submit = dialogButtonOptions(
        (isNew() ? uiText("add_playlist", "Add Playlist") : uiText("str_update_playlist", "Update Playlist")).toUpper(),
        250);
    submit.height = 50;
    submit.radius = 8;
    submit.labelStyle = AppFonts::textDarkTheme(AppFonts::Style::TitleSmall);
    m_submit = new NormalBtn(submit, page);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setFocusPolicy(Qt::StrongFocus);
    connect(m_submit, &NormalBtn::clicked, this, &EditPlaylistScreen::submit);
    column->addWidget(m_submit, 0, Qt::AlignHCenter);
    column->addSpacing(40);

    if (m_playlist) {
        m_fields[Name]->lineEdit()->setText(m_playlist->title);
        // An account opens as one: server, user name and password apart, the password hidden.
        if (const auto account = PlaylistAddress::xtreamParts(m_playlist->url)) {
            m_mode = Mode::Xtream;
            m_fields[Url]->lineEdit()->setText(account->server);
            m_fields[User]->lineEdit()->setText(account->user);
            m_fields[Password]->lineEdit()->setText(account->password);
        } else {
            m_fields[Url]->lineEdit()->setText(m_playlist->url);
        }
    }

    // Tab walks the form as it reads: the tabs, the fields, the submit button.
    QWidget *order[] = {m3uTab,
                        xtreamTab,
                        m_fields[Name]->lineEdit(),
                        m_fields[Url]->lineEdit(),
                        m_fields[User]->lineEdit(),
                        m_fields[Password]->lineEdit(),
                        m_fields[Password]->revealButton(),
                        m_submit};
    // setTabOrder links each neighbouring pair, order[i-1] to order[i], along the whole array.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The limit field goes in between the reveal button and submit, replacing the direct link from
    // the reveal button to submit set above.
    if (m_limitField) {
        setTabOrder(m_fields[Password]->revealButton(), m_limitField->lineEdit());
        setTabOrder(m_limitField->lineEdit(), m_submit);
    }
    // This runs after m_mode has been taken from the playlist, so the right tab, rows and address
    // title show from the start.
    refresh();
    // Focus waits for the first layout and then goes to the tab of the mode the form opened in.
    AfterFirstLayout::install(this, [this] { tab(m_mode)->setFocus(Qt::OtherFocusReason); });
}

EditPlaylistScreen::~EditPlaylistScreen() = default;

QString EditPlaylistScreen::xtreamUrl(const QString &server, const QString &user, const QString &password)
{
    return PlaylistAddress::xtreamUrl(server, user, password);
}

QString EditPlaylistScreen::problemText(int problem)
{
    // Empty and None give no message; an empty address shows only through the red empty-field
    // state after submit.
    switch (PlaylistAddress::Problem(problem)) {
    case PlaylistAddress::Problem::NotHttp:
        return uiText("url_not_http", "Start the address with http:// or https://");
    case PlaylistAddress::Problem::NoHost:
        return uiText("url_no_host", "The address needs a server name, as in http://example.com:8080");
    case PlaylistAddress::Problem::Malformed:
        return uiText("url_malformed", "This is not a valid address");
    case PlaylistAddress::Problem::Empty:
    case PlaylistAddress::Problem::None:
        break;
    }
    return QString();
}

int EditPlaylistScreen::parseConnectionLimit(const QString &text)
{
    // Examples: " 7 " gives 7 and "" gives 0. "0", "abc" and any number above
    // Settings::kMaxConnectionLimit give -1.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const int limit = trimmed.toInt(&ok);
    return ok && limit >= 1 && limit <= Settings::kMaxConnectionLimit ? limit : -1;
}

QWidget *EditPlaylistScreen::lastField() const
{
    // In M3U mode the account fields are hidden, so the address is last; in Xtream mode the
    // password is.
    return m_mode == Mode::Xtream ? m_fields[Password] : m_fields[Url];
}

void EditPlaylistScreen::onEntered(Field which)
{
    // Enter in the last field sends the form; in any other it moves on to the next field.
    if (m_fields[which] == lastField()) {
        submit();
        return;
    }
    // Focus moves to the next field in enum order, so Name goes to Url, and Url goes to User in
    // Xtream mode.
    m_fields[which + 1]->lineEdit()->setFocus(Qt::TabFocusReason);
}

NormalInputWidget *EditPlaylistScreen::field(Field which) const
{
    return m_fields[which];
}

QWidget *EditPlaylistScreen::tab(Mode mode) const
{
    return m_tabs[mode == Mode::M3u ? 0 : 1];
}

QString EditPlaylistScreen::title() const
{
    return m_header->title();
}

void EditPlaylistScreen::setMode(Mode mode)
{
    m_mode = mode;
    refresh();
}

void EditPlaylistScreen::refresh()
{
    // A field counts as valid while it has no error and is not empty. Its emptiness counts only
    // after the first submit, so before that only an error turns it red. The hidden account fields
    // are marked as well.
    const bool xtream = m_mode == Mode::Xtream;
    static_cast<ModeTab *>(m_tabs[0])->setActive(!xtream);
    static_cast<ModeTab *>(m_tabs[1])->setActive(xtream);
    m_xtreamRow->setVisible(xtream);
    // The URL field's title follows the mode; the texts of all fields stay.
    m_fields[Url]->titleLabel()->setText(xtream ? uiText("url_post", "URL + Port") : uiText("enter_m3u", "Enter M3U"));
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setValid((!m_submitted || !m_fields[i]->text().isEmpty()) && m_fields[i]->error().isEmpty());
}

void EditPlaylistScreen::submit()
{
    // m_busy is set in send and cleared when the request ends, so a submit made while sending is
    // dropped.
    if (m_busy)
        return;
    // m_submitted is set first, so this refresh marks empty fields red even when a check below
    // returns early.
    m_submitted = true;
    refresh();
    const bool xtream = m_mode == Mode::Xtream;
    const QString name = m_fields[Name]->text();
    const PlaylistAddress::Checked url = PlaylistAddress::check(m_fields[Url]->text());
    // Nothing leaves the form while the address cannot be one: the field says what is wrong.
    m_fields[Url]->setError(problemText(int(url.problem)));
    refresh();
    if (name.isEmpty() || url.problem != PlaylistAddress::Problem::None)
        return;
    if (xtream && (m_fields[User]->text().isEmpty() || m_fields[Password]->text().isEmpty()))
        return;
    // m_limitField exists only when m_playlist and settings are set, so both can be used below
    // without a null check.
    if (m_limitField) {
        const int limit = parseConnectionLimit(m_limitField->text());
        if (limit < 0) {
            m_limitField->setError(uiText("connection_limit_wrong", "A whole number from 1 to 99, or empty"));
            return;
        }
        // Kept on this device whatever the service answers: it is no part of the playlist there.
        m_services.settings->setConnectionLimit(m_playlist->id, limit);
    }
    // In Xtream mode the checked server address is joined with the user name and password into one
    // address and sent with type "xc"; otherwise the checked address goes as type "general".
    const QString sent = xtream ? xtreamUrl(url.url, m_fields[User]->text(), m_fields[Password]->text()) : url.url;
    // The task send returns is not awaited, so submit returns while the request is still running.
    send(name, sent, xtream ? QStringLiteral("xc") : QStringLiteral("general"));
}

QCoro::Task<> EditPlaylistScreen::send(QString name, QString url, QString type)
{
    // Everything used after the co_await is copied into locals first, and the screen and its
    // window are held through QPointer, because the screen may be destroyed while the request
    // runs.
    m_busy = true;
    QPointer<EditPlaylistScreen> self(this);
    QPointer<QWidget> window(this->window());
    const bool adding = isNew();
    const QString id = adding ? QString() : m_playlist->id;
    const std::shared_ptr<PlaylistRepository> repository = m_services.playlists;
    const std::shared_ptr<PlayListBloc> bloc = m_services.playList;
    const auto makeSplash = m_services.makeSplash;
    std::shared_ptr<ScreenContext> context = m_services.screenContext ? m_services.screenContext(this) : nullptr;
    QPointer<DialogOverlay> progress(Popups::showProgressing(this));
    // Without a repository or a screen context no request is made and done is false, so the
    // failure toast still shows.
    const bool done = repository && context ? co_await repository->editPlaylist(context, id, name, url, type) : false;
    if (progress)
        progress->dismiss();
    const QString action = adding ? QStringLiteral("add") : QStringLiteral("edit");
    if (window)
        Popups::showToast(window, done ? QStringLiteral("Success to ") + action + QStringLiteral(" playlist")
                                       : QStringLiteral("Failed to ") + action + QStringLiteral("  playlist"));
    // If the screen is gone, m_busy and navigation are skipped; the toast has already gone to the
    // window if that still exists.
    if (!self)
        co_return;
    self->m_busy = false;
    if (!done)
        co_return;
    // Leaving the demo playlist for a real one: the program starts over with it.
    const bool demoSelected = bloc && bloc->state().selectedPlaylistId == QStringLiteral("0");
    ScreenStack *stack = ScreenStack::of(self);
    // Without a stack or a splash factory, or when the demo playlist is not the selected one, a
    // success just returns to the previous screen.
    if (demoSelected && makeSplash && stack)
        stack->replaceAll(makeSplash());
    else
        self->goBack();
}

void EditPlaylistScreen::goBack()
{
    // Nothing happens when the screen is not in a ScreenStack.
    if (ScreenStack *stack = ScreenStack::of(this))
        stack->remove(this);
}

void EditPlaylistScreen::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves once per press, and auto-repeats are ignored. The event is then ignored in
    // every case, so the parent still receives it.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat())
        goBack();
    event->ignore();
}
