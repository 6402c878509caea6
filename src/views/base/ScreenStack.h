#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

// The stack of screens of the one window. Each entry fills the stack; a screen hides what is
// below it, an overlay (dialog) leaves it visible. The top entry gets the keyboard focus, or the
// widget inside it that had the focus when another entry covered it.
class ScreenStack final : public QWidget {
    Q_OBJECT
public:
    using ResultHandler = std::function<void(const QVariant &result)>;

    explicit ScreenStack(QWidget *parent = nullptr);
    ~ScreenStack() override;

    // Takes ownership. The handler runs once, when the entry is popped, with the pop's result.
    void push(QWidget *screen, ResultHandler onPopped = {});
    void pushOverlay(QWidget *overlay, ResultHandler onPopped = {});
    // Pops the top entry; false when the stack is empty.
    bool pop(const QVariant &result = QVariant());
    // Pops one given entry wherever it stands (a dialog closing itself); false when not here.
    bool remove(QWidget *entry, const QVariant &result = QVariant());
    // Drops every entry (without running their handlers) and shows the screen alone.
    void replaceAll(QWidget *screen);

    QWidget *top() const;
    int depth() const { return int(m_entries.size()); }
    QList<QWidget *> entries() const;
    bool contains(const QWidget *entry) const;

    // The stack that holds the widget (directly or through its parents); null when none.
    static ScreenStack *of(const QWidget *widget);

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Entry {
        QWidget *widget;
        bool overlay;
        ResultHandler onPopped;
        // The widget inside this entry that had the keyboard focus when another entry covered
        // it; it gets the focus back when this entry is on top again.
        QPointer<QWidget> coveredFocus;
    };
    void add(QWidget *widget, bool overlay, ResultHandler onPopped);
    void relayout();
    QList<Entry> m_entries;
};
