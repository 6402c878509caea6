#pragma once

#include <QString>

struct AppValues;
class DialogOverlay;
class QWidget;

// The account pop-up of the home screen: MAC address, device key and the playlist's expiry,
// under a filled title bar. A click outside closes it.
namespace AccountDialog {

DialogOverlay *show(QWidget *context, const AppValues &values, const QString &expiryText);

} // namespace AccountDialog
