#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

// The key rules every screen shares: which held-down keys repeat, Tab taken as a key of the
// screen, and the key passed on so that the screen holding this one sees it as well.
namespace ScreenKeys {

// The held-down keys a screen acts on again at each repeat; the others act once per press.
enum class Repeat { All, Vertical, Horizontal, None };

// Hands the key to `handle` unless it is a repeat the screen does not take, then lets it travel
// on to the enclosing screen.
void pass(QKeyEvent *event, Repeat repeats, const std::function<void(int key)> &handle);

// Whether a focus move Qt asks a screen for is a Tab the screen takes as a key: a forward move
// while the screen shows and its focused widget does too (a focused widget that went away asks
// the same way, and that is no Tab).
bool isScreenTab(const QWidget *screen, bool next);

} // namespace ScreenKeys
