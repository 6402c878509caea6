/*
 * Each call goes to a controller in the root's application context (playlist, content or user) or
 * to the root's screen stack, after checking that the root is still alive and that the controller
 * is set. Otherwise questions answer an empty list or no selection, and commands are dropped.
 */
#include "views/shell/ShellScreenContext.h"

#include "blocs/content/ContentBloc.h"
#include "blocs/playlist/PlayListBloc.h"
#include "blocs/user/UserBloc.h"
#include "views/shell/MyApp.h"
#include "views/shell/ScreenFactory.h"
#include "views/widgets/NoConnectView.h"

ShellScreenContext::ShellScreenContext(MyApp *app, QWidget *screen) : m_app(app), m_screen(screen)
{
}

PlayListList ShellScreenContext::playlists() const
{
    return m_app && m_app->context().playList ? m_app->context().playList->state().playlistsOrEmpty() : PlayListList{};
}

std::optional<QString> ShellScreenContext::selectedPlaylistId() const
{
    return m_app && m_app->context().playList ? m_app->context().playList->state().selectedPlaylistId : std::nullopt;
}

void ShellScreenContext::updatePlayList(const PlayListList &playlists)
{
    if (m_app && m_app->context().playList)
        m_app->context().playList->updatePlayList(playlists);
}

void ShellScreenContext::selectPlayList(const QString &playlistId, bool alreadySelected)
{
    if (!m_app || !m_app->context().playList)
        return;
    // The screen is handed over as the context object while it still exists; once it is destroyed
    // the root stands in, so the call always gets a live object.
    QObject *context = m_screen ? static_cast<QObject *>(m_screen.data()) : m_app.data();
    m_app->context().playList->selectPlayList(context, playlistId, alreadySelected);
}

void ShellScreenContext::loadContents(const QString &m3uUrl)
{
    if (m_app && m_app->context().content)
        m_app->context().content->loadContents(m3uUrl);
}

void ShellScreenContext::clearContents()
{
    if (m_app && m_app->context().content)
        m_app->context().content->clear();
}

void ShellScreenContext::updateExpired(const QString &expDate)
{
    if (m_app && m_app->context().user)
        m_app->context().user->updateExpired(expDate);
}

void ShellScreenContext::showNoConnectAlert(std::function<void()> reload)
{
    if (!m_app)
        return;
    ScreenStack *stack = m_app->stack();
    // It covers the whole window, so there is no outside to click: only its buttons close it.
    auto *view = new NoConnectView;
    view->setObjectName(QStringLiteral("noConnectView"));
    stack->pushOverlay(view);
    // The connection lives on the stack; a press on reload first takes the view off the stack and
    // only then runs the callback, which may be empty.
    QObject::connect(view, &NoConnectView::reload, stack, [stack, view, reload = std::move(reload)] {
        stack->remove(view);
        if (reload)
            reload();
    });
}

void ShellScreenContext::showHome()
{
    // Every screen on the stack gives way to a freshly made home screen.
    if (m_app)
        m_app->replaceAll(m_app->screens().home());
}
