/*
 * Changes the parental PIN. Three LockInputWidgets hold the current, new and confirm values,
 * indexed by Input, and Tab and Enter move through them in a cycle. changeLockCode validates in a
 * fixed order, shows the first failure as a toast and marks the fields concerned invalid. The
 * current PIN is checked through PinGuard, which may impose a wait. A passing form starts the
 * upload coroutine, which sends the PIN to PlaylistRepository, stores it locally only on success,
 * closes the dialog and shows the result. m_busy blocks a second submission while the upload
 * waits.
 */
#include "views/setting/SettingLockWidget.h"

#include "repositories/playlist/PlaylistRepository.h"
#include "repositories/util/UtilRepository.h"
#include "store/PinGuard.h"
#include "store/Settings.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/base/UiText.h"
#include "views/setting/DialogButtons.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/LockInputWidget.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/Popups.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString pinWaitMessage(qint64 waitMs)
{
    return uiText("pin_wait", "Too many wrong PINs. Try again in %1").arg(PinGuard::waitText(waitMs));
}

} // namespace

SettingLockWidget::SettingLockWidget(std::shared_ptr<PinGuard> guard, std::shared_ptr<PlaylistRepository> playlists,
                                     QWidget *parent)
    : QWidget(parent), m_guard(std::move(guard)), m_playlists(std::move(playlists)), m_buttons(new DialogButtons(this))
{
    setObjectName(QStringLiteral("settingLockWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The label order matches the input slots indexed by Current, New and Confirm.
    const std::array<QString, 3> labels{uiText("password", "Password"), uiText("net_pass", "New Password"),
                                        uiText("confirm_password", "Confirm Password")};
    const AppFonts::TextStyle labelStyle = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(labels[i], this);
        label->setFont(labelStyle.font());
        label->setStyleSheet(labelStyle.styleSheet());
        column->addWidget(label);
        m_inputs[i] = new LockInputWidget(true, this);
        m_inputs[i]->setObjectName(QStringLiteral("pinInput%1").arg(i));
        column->addWidget(m_inputs[i]);
        column->addSpacing(8);
        // Enter in one field moves on to the next, and in the last one confirms.
        connect(m_inputs[i], &LockInputWidget::submitted, this, [this, i] {
            // Enter in the first two fields moves focus to the next field. In the last field it
            // submits.
            if (i < 2)
                m_inputs[i + 1]->lineEdit()->setFocus(Qt::TabFocusReason);
            else
                changeLockCode();
        });
    }
    column->addStretch(1);
    column->addWidget(m_buttons);
    connect(m_buttons->ok(), &NormalBtn::clicked, this, &SettingLockWidget::changeLockCode);
    // The first field gets focus once the dialog has been laid out.
    AfterFirstLayout::install(this, [this] { m_inputs[Current]->lineEdit()->setFocus(Qt::OtherFocusReason); });
}

bool SettingLockWidget::focusNextPrevChild(bool next)
{
    // Tab stays in the dialog: the three inputs, then the buttons, then round again.
    int current = -1;
    for (int i = 0; i < 3; ++i)
        if (m_inputs[i]->lineEdit()->hasFocus())
            current = i;
    // Positions 0 to 2 are the inputs and 3 is the buttons. Example: with focus on the buttons
    // (current = -1), Tab goes to 0 and Shift+Tab stays on 3. From field 2, Tab goes to 3; from
    // field 0, Shift+Tab goes to 3.
    const int target = next ? (current + 1) % 4 : (current <= 0 ? 3 : current - 1);
    if (target == 3)
        m_buttons->enter();
    else
        m_inputs[target]->lineEdit()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Always returning true keeps Qt's focus chain from leaving the dialog.
    return true;
}

bool SettingLockWidget::isValid(Input which) const
{
    return m_inputs[which]->isValid();
}

void SettingLockWidget::fail(const QString &message, std::initializer_list<Input> marked)
{
    for (Input which : marked)
        m_inputs[which]->setValid(false);
    // The message is kept in m_lastMessage as well as shown in a toast.
    m_lastMessage = message;
    Popups::showToast(this, message, kCheckToastBottom, kCheckToastWidth);
}

void SettingLockWidget::changeLockCode()
{
    if (m_busy)
        return;
    // Validity is reset on each attempt, so only the fields of the current failure are marked.
    for (LockInputWidget *input : m_inputs)
        input->setValid(true);
    const QString current = m_inputs[Current]->text();
    const QString next = m_inputs[New]->text();
    const QString confirm = m_inputs[Confirm]->text();
    // The wait is checked before the PIN itself, so no check runs during a lockout. Without a
    // guard the wait is 0.
    if (const qint64 wait = m_guard ? m_guard->remainingWaitMs() : 0; wait > 0)
        return fail(pinWaitMessage(wait), {Current});
    if (current.isEmpty())
        return fail(uiText("current_password_is_required", "Please enter your current password"), {Current});
    const PinGuard::Result checked = m_guard ? m_guard->check(current) : PinGuard::Result{};
    // Any outcome other than Accepted fails. A wait returned by the check takes precedence over
    // the mismatch text.
    if (checked.outcome != PinGuard::Outcome::Accepted) {
        return fail(checked.waitMs > 0 ? pinWaitMessage(checked.waitMs)
                                       : uiText("current_password_does_not_match", "Current password does not match"),
                    {Current});
    }
    if (next.isEmpty())
        return fail(uiText("new_password_is_required", "Please enter a new password"), {New});
    // A mismatch is tested before an empty confirm field. A non-empty mismatch marks both fields,
    // while an empty confirm marks only Confirm.
    if (!confirm.isEmpty() && confirm != next)
        return fail(uiText("password_not_match", "Password does not match"), {New, Confirm});
    if (confirm.isEmpty())
        return fail(uiText("password_confirm_is_required", "\"PIN code is required"), {Confirm});
    // The task is not awaited, so this call returns at the upload's first suspension.
    upload(next);
}

QCoro::Task<> SettingLockWidget::upload(QString pin)
{
    // m_busy is set before the first co_await, so a repeated OK or Enter returns early in
    // changeLockCode.
    m_busy = true;
    // These QPointers are checked after the await, since the dialog, its window or the progress
    // overlay may be gone by then.
    QPointer<SettingLockWidget> self(this);
    QPointer<QWidget> window(this->window());
    QPointer<DialogOverlay> progress(Popups::showProgressing(this));
    // The repository outlives this dialog; keep it for the wait.
    const std::shared_ptr<PlaylistRepository> playlists = m_playlists;
    const std::shared_ptr<Settings> settings = m_guard ? m_guard->settings() : nullptr;
    // Without a repository the upload counts as failed.
    const bool sent = playlists ? co_await playlists->updatePin(pin) : false;
    if (progress)
        progress->dismiss();
    // The new PIN takes effect only once the service holds it, even when the dialog has gone.
    if (sent && settings)
        settings->setLockCode(pin);
    const QString message =
        sent ? uiText("parent_account_password_changed", "Your parent account password changed successfully")
             : QStringLiteral("Failed to change parent account password");
    // Members are touched only if the widget still exists. The inputs are cleared before the
    // dialog closes.
    if (self) {
        self->m_busy = false;
        self->m_lastMessage = message;
        for (LockInputWidget *input : self->m_inputs)
            input->clear();
        DialogButtons::closeDialog(self);
    }
    // The toast goes to the window, not the dialog, since the dialog has just closed.
    if (window)
        Popups::showToast(window, message, -1, kResultToastWidth);
}
