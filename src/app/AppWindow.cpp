/*
 * Sets up the top-level window as a zero-margin vertical layout on a dark filled background;
 * setRoot adds widgets into it.
 */
#include "app/AppWindow.h"

#include <QVBoxLayout>

AppWindow::AppWindow(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF101014));
    setPalette(pal);
    setAutoFillBackground(true);
}

void AppWindow::setRoot(QWidget *root)
{
    layout()->addWidget(root);
}
