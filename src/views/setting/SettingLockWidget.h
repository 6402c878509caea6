#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class DialogButtons;
class DialogOverlay;
class LockInputWidget;
class PlaylistRepository;
class PinGuard;

// The parental PIN change: the current PIN, the new one and its confirmation. The new PIN is
// sent to the playlist service and stored here only when the service took it, so the PIN in
// force never differs from the one the service holds because of this dialog. The current PIN
// goes through the PIN guard, so wrong guesses here wait as long as in the lock prompt.
class SettingLockWidget final : public QWidget {
    Q_OBJECT
public:
    enum Input { Current, New, Confirm };

    static constexpr int kCheckToastWidth = 400;
    static constexpr int kCheckToastBottom = 30;
    static constexpr int kResultToastWidth = 500;

    SettingLockWidget(std::shared_ptr<PinGuard> guard, std::shared_ptr<PlaylistRepository> playlists,
                      QWidget *parent = nullptr);

    LockInputWidget *input(Input which) const { return m_inputs[which]; }
    DialogButtons *buttons() const { return m_buttons; }
    bool isValid(Input which) const;
    bool isBusy() const { return m_busy; }
    // The last message shown (check failure or result).
    QString lastMessage() const { return m_lastMessage; }

    // OK: checks the inputs in order and stops at the first failure; when all pass, uploads the
    // new PIN and stores it if the service took it.
    void changeLockCode();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QCoro::Task<> upload(QString pin);
    void fail(const QString &message, std::initializer_list<Input> marked);

    std::shared_ptr<PinGuard> m_guard;
    std::shared_ptr<PlaylistRepository> m_playlists;
    std::array<LockInputWidget *, 3> m_inputs{};
    DialogButtons *m_buttons;
    bool m_busy = false;
    QString m_lastMessage;
};
