/*
 * Turns the held flag into platform calls: setHeld acts only on a real change and calls inhibit or
 * release. On Windows both set the thread's execution state at once. On the session bus Inhibit
 * goes out asynchronously and its cookie is kept for the later UnInhibit, while m_waiting and
 * m_hasCookie keep at most one request alive.
 */
#include "player/ScreenSaverInhibitor.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

ScreenSaverInhibitor::ScreenSaverInhibitor(QString applicationName, QObject *parent)
    : QObject(parent), m_applicationName(std::move(applicationName))
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // Cleared first so that, on the session bus, an answer that has not arrived yet finds nothing
    // to hold.
    m_held = false;
    release();
}

void ScreenSaverInhibitor::setHeld(bool held)
{
    // Repeated calls with the same value do nothing, so holds never stack up Inhibit requests.
    if (held == m_held)
        return;
    m_held = held;
    if (held)
        inhibit();
    else
        release();
}

#ifdef Q_OS_WIN

void ScreenSaverInhibitor::inhibit()
{
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    emit desktopHeldChanged(true);
}

void ScreenSaverInhibitor::release()
{
    SetThreadExecutionState(ES_CONTINUOUS);
    emit desktopHeldChanged(false);
}

#else

void ScreenSaverInhibitor::inhibit()
{
    if (m_hasCookie || m_waiting)
        return; // still held from before, or about to be
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return; // no desktop session: nothing blanks the screen on our behalf either
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Inhibit"));
    call << m_applicationName << QStringLiteral("Playing a video");
    // Case: hold, let go, hold again before the answer. The release finds no cookie and does
    // nothing, and the second inhibit stops on this flag, so the one answer is what holds the
    // screen.
    m_waiting = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        m_waiting = false;
        const QDBusPendingReply<quint32> reply = *finished;
        if (reply.isError())
            return; // no screen saver service on this desktop
        m_cookie = reply.value();
        m_hasCookie = true;
        emit desktopHeldChanged(true);
        // Case: let go before the answer. Release found no cookie, so the cookie that arrives here
        // is returned at once.
        if (!m_held)
            release(); // let go while the answer was on its way
    });
}

void ScreenSaverInhibitor::release()
{
    if (!m_hasCookie)
        return; // never held, or the answer still travels (released when it arrives)
    m_hasCookie = false;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("UnInhibit"));
    call << m_cookie;
    // Sent without waiting for a reply; the cookie is forgotten already.
    QDBusConnection::sessionBus().send(call);
    emit desktopHeldChanged(false);
}

#endif
