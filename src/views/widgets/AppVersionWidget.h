#pragma once

#include <QLabel>

// "<title>: <version>" in dimmed title-medium, with 20 of space below.
class AppVersionWidget final : public QLabel {
    Q_OBJECT
public:
    AppVersionWidget(const QString &title, const QString &version, QWidget *parent = nullptr);
};
