#pragma once
// Centres a window, frame included, on the primary screen when it is first
// shown: left (screen width - frame width) / 2 and top (screen height -
// frame height) / 2, each at least 0.
//
// A window manager may frame the window only after it is mapped, when the
// frame's size becomes known; the window is then centred once more, before
// the user can have moved it.

class QWidget;

namespace kv::ui {

void centreWhenShown(QWidget& window);

}  // namespace kv::ui
