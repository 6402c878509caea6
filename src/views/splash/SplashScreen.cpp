/*
 * Builds the splash page and starts the playlist session from it. The constructor reads the stored
 * identity once and lays the logo, the spinner and, when complete, the identity lines over the
 * background. It then queues start for the event loop. start hands the screen, weakly held, to a
 * coroutine that waits for the device id before it runs the session callback and emits
 * sessionStarted.
 */
#include "views/splash/SplashScreen.h"

#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BackgroundWidget.h"
#include "views/widgets/LoadingWidget.h"

#include <QCoroTask>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds one line as "<label> : <value>", the label looked up by key with its fallback, in
// title-medium at 18 px amber.
QLabel *identityLine(const QString &key, const QString &fallback, const QString &value, QWidget *parent)
{
    auto *label = new QLabel(UtilRepository::getText(key, fallback) + QStringLiteral(" : ") + value, parent);
    const AppFonts::TextStyle style =
        AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(18).withColour(AppColors::kAmber);
    label->setFont(style.font());
    label->setStyleSheet(style.styleSheet());
    return label;
}

// Obtains the device id, then starts the session, unless the screen went away meanwhile.
QCoro::Task<> obtainDeviceIdThenStart(QPointer<SplashScreen> screen, std::shared_ptr<UtilRepository> util,
                                      std::function<void(QWidget *)> startSession)
{
    // Without a repository there is nothing to wait for and the session starts at once; with one,
    // a false answer ends here, with neither the session started nor the signal emitted.
    const bool ready = util ? co_await util->getDeviceId() : true;
    // The screen may be destroyed while the coroutine waits; the weak pointer then reads null and
    // nothing more is done.
    if (!ready || !screen)
        co_return;
    if (startSession)
        startSession(screen.data());
    emit screen->sessionStarted();
}

} // namespace

SplashScreen::SplashScreen(Services services, QWidget *parent) : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("splashScreen"));
    const UtilRepository::Identity values =
        m_services.util ? m_services.util->loadStoredIdentity() : UtilRepository::Identity{};

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new BackgroundWidget(nullptr, this);
    outer->addWidget(background);

    auto *page = new QWidget(background);
    // The page goes into the background's own grid, in its single cell, since the background is
    // given no content of its own.
    static_cast<QGridLayout *>(background->layout())->addWidget(page, 0, 0);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *centre = new QWidget(page);
    auto *column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *logo = new QLabel(centre);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(AssetImages::pixmap(QStringLiteral("logo.png")));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(50);
    auto *spinner = new LoadingWidget(centre);
    spinner->setObjectName(QStringLiteral("spinner"));
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    // The centre column and the identity block share cell 0,0 of the page grid and overlap:
    // alignment alone puts one in the middle and the other at the top left.
    grid->addWidget(centre, 0, 0, Qt::AlignCenter);

    // Only a complete identity is worth showing: half of it cannot register anything.
    if (!values.macAddress.isEmpty() && !values.deviceKey.isEmpty()) {
        auto *identity = new QWidget(page);
        auto *lines = new QVBoxLayout(identity);
        lines->setContentsMargins(20, 20, 0, 0);
        lines->setSpacing(0);
        m_macLine =
            identityLine(QStringLiteral("mac_address"), QStringLiteral("Mac Address"), values.macAddress, identity);
        m_macLine->setObjectName(QStringLiteral("macAddressLine"));
        m_keyLine =
            identityLine(QStringLiteral("device_key"), QStringLiteral("Device Key"), values.deviceKey, identity);
        m_keyLine->setObjectName(QStringLiteral("deviceKeyLine"));
        lines->addWidget(m_macLine);
        lines->addWidget(m_keyLine);
        grid->addWidget(identity, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    }

    // From the event loop, so the screen is on the stack (and has its context) first.
    QTimer::singleShot(0, this, &SplashScreen::start);
}

void SplashScreen::start()
{
    // The task is not kept; the coroutine works on its own copies of the repository pointer and
    // the callback, plus the weak screen pointer.
    obtainDeviceIdThenStart(QPointer<SplashScreen>(this), m_services.util, m_services.startSession);
}
