#pragma once

#include "blocs/guide/ChannelNumberEntry.h"

#include <QTimer>
#include <QWidget>

// The channel number being typed, in the top-right corner of the screen it sits on: the digits
// as they come, then "No channel N" for a moment when no channel has the number. The screen
// hands it its keys (handleKey) and hears the number chosen; what plays is left alone.
class ChannelNumberOverlay final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kUnknownShownMs = 2500;

    // On parent, above its other children. Without a timer the entry waits on a QTimer of its own.
    explicit ChannelNumberOverlay(QWidget *parent);
    ChannelNumberOverlay(ChannelNumberEntry::Timer timer, QWidget *parent);

    ChannelNumberEntry *entry() const { return m_entry; }
    void setChannels(const ChannelList &channels);
    // The numbers of the list, already worked out (a catalogue index has them).
    void setNumbers(ChannelNumbers numbers);

    // A digit starts or continues the number; Enter takes it and Escape drops it while one is
    // being typed. True when the key was used.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // "No channel N" for a moment.
    void showUnknown(int number);

    QString text() const { return m_text; }

    static QString unknownText(int number);

signals:
    // A number was taken: its position in the list given, or -1 (the overlay then says so).
    void chosen(int number, int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setup();
    void showText(const QString &text);
    void place();

    ChannelNumberEntry *m_entry;
    QTimer m_hide;
    QString m_text;
};
