#pragma once
// The application object's settings, made before the main window exists.

#include <QString>

namespace kv::ui {

// The taskbar text and the caption of every error box.
QString applicationTitle();

// Loads Qt's Chinese texts, sets the title and the icon, keeps Qt's helper threads to one, and maps
// the window font's family onto installed fonts, hinted as fontconfig says.
// Needs the QApplication; call it before any text is measured.
void setUpApplication();

}  // namespace kv::ui
