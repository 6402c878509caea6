#pragma once

#include <QWidget>

// The program's one top-level window. The root screen is placed inside it.
class AppWindow final : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);

    // Puts the root widget in the window, filling it.
    void setRoot(QWidget *root);
};
