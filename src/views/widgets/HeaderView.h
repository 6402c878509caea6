#pragma once

#include <QWidget>

class BackBtn;
class QLabel;

// The page header: back button, logo, a thin white bar and the page title.
class HeaderView final : public QWidget {
    Q_OBJECT
public:
    explicit HeaderView(const QString &title, int bottomPadding = 20, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;
    BackBtn *backButton() const { return m_back; }

signals:
    void back();

private:
    BackBtn *m_back;
    QLabel *m_title;
};
