#pragma once

#include "models/ContentsType.h"

#include <QLineEdit>
#include <QWidget>

#include <memory>

class ContentBloc;
class EpisodsBloc;

// The rounded search box. Every edit is sent at once: for the kind `episod` as the episode search
// text (once an episode controller is set), otherwise to the content controller, as the contents
// screens' search text when inContents, else as the search screen's text. Enter gives up the
// keyboard focus unless the options keep it (the page then moves it where it belongs).
class SearchView final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool iconAtStart = true;
        int boxHeight = 44;
        int iconSize = 22;
        int topPadding = 0;        // above the text
        int iconRightPadding = 0;  // between the icon and the box's right edge (icon at the end)
        int iconBottomPadding = 0; // lifts the icon from the vertical middle
        bool releaseFocusOnEnter = true;
    };

    SearchView(ContentsType kind, bool inContents, std::shared_ptr<ContentBloc> bloc, QWidget *parent = nullptr);
    SearchView(ContentsType kind, bool inContents, std::shared_ptr<ContentBloc> bloc, Options options,
               QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    // The episode controller that the kind `episod` searches; its text becomes the field's.
    void setEpisodsBloc(std::shared_ptr<EpisodsBloc> bloc);
    // Replaces the text as if typed (the new text is sent).
    void setText(const QString &text);
    void setKind(ContentsType kind) { m_kind = kind; }
    QSize sizeHint() const override { return {400, m_options.boxHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void send(const QString &text);

    ContentsType m_kind;
    bool m_inContents;
    std::shared_ptr<ContentBloc> m_bloc;
    std::shared_ptr<EpisodsBloc> m_episods;
    Options m_options;
    QLineEdit *m_field;
};
