#pragma once
// The application object's settings, made before the main window exists.

#include <QString>

namespace kv::ui {

// The taskbar text and the caption of every error box.
QString applicationTitle();

// Sets the title and maps the window font's family onto installed fonts.
// Needs the QApplication.
void setUpApplication();

}  // namespace kv::ui
