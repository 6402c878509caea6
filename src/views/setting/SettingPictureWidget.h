#pragma once

#include "views/setting/SettingControls.h"

#include <QList>
#include <QWidget>

#include <memory>

class DialogButtons;
class QAbstractButton;
class Settings;
namespace SettingControls {
class Stepper;
}

// The picture-in-picture window: its width (140 to 500 in steps of 20 from the default 400)
// and the corner it sits in. OK stores both. Keyboard: Up and Down (or Tab) choose the row, Left
// and Right change its value, Tab past the last row reaches OK and CANCEL.
class SettingPictureWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStep = 20;
    static constexpr int kMaxSize = 500; // "+" only below this
    static constexpr int kMinSize = 150; // "-" only above this

    explicit SettingPictureWidget(std::shared_ptr<Settings> settings, QWidget *parent = nullptr);

    double pictureSize() const { return m_size; }
    int position() const { return m_position; }
    SettingControls::Stepper *sizeStepper() const { return m_stepper; }
    // The row the keyboard is on: 0 size, 1 position.
    int keyboardRow() const { return m_walk.current(); }
    QAbstractButton *positionButton(int value) const { return m_positions.value(value); }
    DialogButtons *buttons() const { return m_buttons; }

    void increase();
    void decrease();
    void choosePosition(int value);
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
    double m_size = 400;
    int m_position = 0;
    SettingControls::Stepper *m_stepper;
    QList<QAbstractButton *> m_positions;
    DialogButtons *m_buttons;
    SettingControls::RowWalk m_walk;
};
