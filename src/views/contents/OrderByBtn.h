#pragma once

#include <QAbstractButton>
#include <QStringList>

#include <functional>

class QFrame;
class QListWidget;

// The sort chooser of the content grid: a drop-down button showing the current order; its menu
// lists the five orders and choosing one runs the action with its index.
class OrderByBtn final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 60;
    static constexpr int kHoveredHeight = 65;
    static constexpr int kEntryHeight = 50;
    static constexpr int kMenuMaxHeight = 280;

    explicit OrderByBtn(std::function<void(int)> action, QWidget *parent = nullptr);
    ~OrderByBtn() override;

    // The translated names of the orders, by index.
    static QStringList orderTexts();

    int currentIndex() const { return m_index; }
    // Shows the order on the button and runs the action, as a choice in the menu does.
    void choose(int index);
    void openMenu();
    bool isMenuOpen() const;
    QListWidget *menuList() const { return m_list; }

    QSize sizeHint() const override { return {kWidth, kHoveredHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void(int)> m_action;
    QStringList m_texts;
    int m_index = 0;
    bool m_hovered = false;
    QFrame *m_menu;
    QListWidget *m_list;
};
