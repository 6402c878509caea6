#pragma once

#include "models/ContentsType.h"

#include <QLineEdit>
#include <QWidget>

#include <memory>

class ContentBloc;

// The rounded search box. Every edit is sent to the content controller at once: as the contents
// screens' search text when inContents, else as the search screen's text. Enter gives up the
// keyboard focus.
class SearchView final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool iconAtStart = true;
        int boxHeight = 44;
        int iconSize = 22;
    };

    SearchView(ContentsType kind, bool inContents, std::shared_ptr<ContentBloc> bloc, QWidget *parent = nullptr);
    SearchView(ContentsType kind, bool inContents, std::shared_ptr<ContentBloc> bloc, Options options,
               QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    void setKind(ContentsType kind) { m_kind = kind; }
    QSize sizeHint() const override { return {400, m_options.boxHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ContentsType m_kind;
    bool m_inContents;
    std::shared_ptr<ContentBloc> m_bloc;
    Options m_options;
    QLineEdit *m_field;
};
