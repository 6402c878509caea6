#pragma once

#include "models/ContentsType.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/widgets/DialogOverlay.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

struct AppValues;
class ContentBloc;
class HeaderView;
class IconBtn;
class LocalizationBloc;
class PlaylistRepository;
class QLabel;
class PinGuard;
class PlaybackService;
class Settings;

// The settings menu: its tiles in four columns, each opening its dialog (or the playlist
// screen), with the device's MAC address, device key and the version below. The screen stores
// nothing itself. Keyboard: arrows and Tab move in reading order without wrapping, Enter opens,
// Escape leaves.
class SettingScreen final : public QWidget, private AfterLayoutMixin {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<Settings> settings;
        // The installation's identity and the selected account (the root's, for the whole run);
        // null reads as empty.
        const AppValues *values = nullptr;
        std::shared_ptr<PinGuard> pinGuard;            // the current PIN of the PIN change
        std::shared_ptr<PlaylistRepository> playlists; // the PIN upload
        std::shared_ptr<ContentBloc> content;          // categories and history of the catalogue
        std::shared_ptr<LocalizationBloc> localization;
        std::shared_ptr<PlaybackService> playback; // the scheduled recordings; null lists none
        // The playlist screen; null (or a null answer) opens nothing.
        std::function<QWidget *()> makePlaylists;
    };

    static constexpr int kFocusDelayMs = 50;

    explicit SettingScreen(Services services, QWidget *parent = nullptr);
    ~SettingScreen() override;

    int selectedIndex() const { return m_selected; }
    IconBtn *item(int index) const { return m_items.value(index); }
    int focusedIndex() const;
    bool isLargeLayout() const { return m_large; }
    bool isNavigationAllowed() const { return m_navigationAllowed; }
    HeaderView *header() const { return m_header; }
    QString macLine() const;
    QString deviceKeyLine() const;
    // The dialog opened last, while it is open.
    DialogOverlay *openDialog() const { return m_dialog; }

    void selectItem(int index);
    void onClick(int index);
    void goBack();

    void changePassword();
    void selectLanguage();
    void changeLayout();
    void hideCatgegories(ContentsType kind);
    void clearData(ContentsType kind);
    void sortChannel();
    void setStreamFormat();
    void setTimeShiftSize();
    void showRecordings();
    void setUpdatePeriod();
    void setTimeFormat();
    void setReconnectLimit();
    void setSubtitle();
    void setPicture();

protected:
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void afterFirstLayout() override;

private:
    void rebuild();
    void handleKeyboard(int key);
    void openPlaylists();
    struct DialogLook;
    void show(const QString &title, QWidget *content, int height, int width, const DialogLook &look);

    Services m_services;
    QWidget *m_page = nullptr;
    HeaderView *m_header = nullptr;
    QLabel *m_mac = nullptr;
    QLabel *m_deviceKey = nullptr;
    QList<IconBtn *> m_items;
    int m_selected = -1;
    bool m_large = false;
    bool m_navigationAllowed = true;
    QPointer<DialogOverlay> m_dialog;
};
