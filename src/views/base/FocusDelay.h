#pragma once

// How long a screen waits after a key before handing the keyboard to a chosen widget, so that a
// list that rebuilds on the same key is laid out first.
inline constexpr int kFocusDelayMs = 50;
