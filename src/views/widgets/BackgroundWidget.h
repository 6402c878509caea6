#pragma once

#include <QWidget>

// The page every full screen stands on: the background image stretched over the page, a
// diagonal gradient over it, and the content centred on top.
class BackgroundWidget final : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundWidget(QWidget *content = nullptr, QWidget *parent = nullptr);
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content = nullptr;
};
