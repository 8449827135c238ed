#pragma once
// The application object's settings, made before the main window exists.

#include <QFont>
#include <QString>

namespace kv::ui {

// The taskbar text and the caption of every error box.
QString applicationTitle();

// Sets the title and the icon, keeps Qt's helper threads to one, and makes
// the faces of windowFont() hinted as fontconfig says. Needs the
// QApplication; call it before any text is measured.
void setUpApplication();

// The main window's font, 8 pt "MS Sans Serif" as the form was drawn for:
// on Windows by that name, on Linux as the installed faces that stand in for
// it, named so that Qt finds them without asking fontconfig to search.
QFont windowFont();

// Qt's own texts (the edit boxes' menu, the error box's button) in Chinese,
// whatever the user's locale, from the copy of Debian's qtbase_zh_CN the
// program carries. Loaded the first time such a text is made, not at
// start-up, which would decompress the catalogue in every run; later calls
// do nothing.
void loadQtTranslations();

}  // namespace kv::ui
