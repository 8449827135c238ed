#pragma once
// The application object's settings, made before the main window exists.

#include <QString>

namespace kv::ui {

// The taskbar text and the caption of every error box.
QString applicationTitle();

// Sets the title and the icon, keeps Qt's helper threads to one, and maps
// the window font's family onto installed fonts, hinted as fontconfig says.
// Needs the QApplication; call it before any text is measured.
void setUpApplication();

// Qt's own texts (the edit boxes' menu, the error box's button) in Chinese,
// whatever the user's locale, from the copy of Debian's qtbase_zh_CN the
// program carries. Loaded the first time such a text is made, not at
// start-up, which would decompress the catalogue in every run; later calls
// do nothing.
void loadQtTranslations();

}  // namespace kv::ui
