#pragma once

#include "views/theme/AppFonts.h"
#include "views/widgets/BoxShadow.h"

#include <QMargins>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DialogOverlay;
class PinGuard;
class QWidget;
class Toast;

// The pop-ups every screen uses. Each takes a context widget: any widget of the window, from
// which the screen stack (or, without one, the window) is found.
namespace Popups {

struct AlertOptions {
    QMargins contentPadding{15, 30, 15, 20};
    bool titleBorder = true;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    std::optional<AppFonts::TextStyle> titleStyle; // default title-medium at 18
};

// A box of the given size with a title bar and the content below it. Takes ownership of content.
DialogOverlay *showAlertDialog(QWidget *context, const QString &title, QWidget *content, int width, int height,
                               const AlertOptions &options = {});
// "yes" closes and then runs onYes; "no" runs onCancel (when given) and then closes.
DialogOverlay *showYesNoAlertDialog(QWidget *context, const QString &title, const QString &message, int height,
                                    std::function<void()> onYes, std::function<void()> onCancel = {});
// bottomPadding < 0 places the toast near the middle of the window.
Toast *showToast(QWidget *context, const QString &text, int bottomPadding = -1, int width = 300);
// The spinner over the dimmed window; the caller dismisses it when its work ends.
DialogOverlay *showProgressing(QWidget *context);
// The parental PIN prompt; action runs after the right PIN.
DialogOverlay *showLockAlert(QWidget *context, std::shared_ptr<PinGuard> guard, std::function<void()> action);

// True when the window is taller than 720: screens then use their larger sizes.
bool isFullScreen(const QWidget *context);
// Lets a scroll area be dragged with the mouse as well as scrolled with the wheel.
void setScrollBehavior(QWidget *scrollArea);

} // namespace Popups
