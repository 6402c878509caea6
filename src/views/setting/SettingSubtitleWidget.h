#pragma once

#include "views/setting/SettingControls.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>

class ColorPickerWidget;
class DialogButtons;
class DialogOverlay;
class Settings;
namespace SettingControls {
class Stepper;
class Swatch;
class Switch;
} // namespace SettingControls

// The subtitle look of the players: on or off, the text size (10 to 60 from the default 40) and
// the text and background colours. OK stores everything, and players on screen take it at once.
// Keyboard: Up and Down (or Tab) choose the row, Left and Right turn off and on or change the
// size, Enter or Space toggles or opens the colour picker; Tab past the last row reaches OK and CANCEL.
class SettingSubtitleWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxSize = 60;
    static constexpr int kMinSize = 10;

    SettingSubtitleWidget(std::shared_ptr<Settings> settings, QWidget *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    double subtitleSize() const { return m_size; }
    QColor textColour() const { return m_text; }
    QColor backgroundColour() const { return m_background; }
    SettingControls::Switch *enableSwitch() const { return m_switch; }
    SettingControls::Stepper *sizeStepper() const { return m_stepper; }
    SettingControls::Swatch *swatch(bool background) const { return background ? m_backgroundSwatch : m_textSwatch; }
    DialogButtons *buttons() const { return m_buttons; }
    // The row the keyboard is on: 0 on/off, 1 size, 2 text colour, 3 background colour.
    int keyboardRow() const { return m_walk.current(); }
    // The open colour picker; null when none.
    ColorPickerWidget *picker() const { return m_picker; }

    void increase();
    void decrease();
    // Opens the picker over the dialog for the text or the background colour.
    void pickColour(bool background);
    // OK.
    void onSave();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();

    std::shared_ptr<Settings> m_settings;
    bool m_enabled = true;
    double m_size = 40;
    QColor m_text = QColor::fromRgba(0xFFFFFFFF);
    QColor m_background = QColor(0, 0, 0, 221);
    SettingControls::Switch *m_switch;
    SettingControls::Stepper *m_stepper;
    SettingControls::Swatch *m_textSwatch;
    SettingControls::Swatch *m_backgroundSwatch;
    DialogButtons *m_buttons;
    QPointer<ColorPickerWidget> m_picker;
    SettingControls::RowWalk m_walk;
};
