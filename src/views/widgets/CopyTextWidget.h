#pragma once

#include "views/theme/AppFonts.h"

#include <QWidget>

class QToolButton;

// A text with a copy button: the button puts the text on the clipboard and, when a toast text
// is given, confirms with a toast.
class CopyTextWidget final : public QWidget {
    Q_OBJECT
public:
    CopyTextWidget(const QString &text, const QString &toastText, int leadingGap,
                   const AppFonts::TextStyle &style = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge),
                   QWidget *parent = nullptr);
    QToolButton *copyButton() const { return m_button; }
    void copy();

private:
    QString m_text;
    QString m_toastText;
    QToolButton *m_button;
};
