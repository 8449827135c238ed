#pragma once
// Start-up rules both window programs follow, before their first window.

#include <QImage>
#include <QString>

namespace uishared {

// A PNG file or resource read as PNG, without probing: probing asks every
// installed image-format plugin whether it reads the file, which loads them
// all. A null image when it cannot be read.
QImage readPng(const QString& path);

// Fusion's group-box frame, read as PNG and put in the pixmap cache under
// the key QPixmap::load looks for before it reads a file, so that Fusion
// does not read it by probing at the first paint. Under a Qt that keys its
// cache otherwise, or once the cache drops it, Fusion reads the file itself
// again, with the plugins. Needs the application.
void cacheFusionGroupBoxFrame();

// Qt splits large fills across its global thread pool, which would start a
// thread per core at the first paint. All of the programs' own work is on
// the user-interface thread; one helper is enough. Needs the application.
void keepOneQtHelperThread();

// Installs Qt's own texts in Chinese (the edit boxes' menu, the dialogs'
// buttons) from the copy of qtbase_zh_CN the program carries at
// :/translations, whatever the user's locale. Needs the application; each
// call installs one more translator.
void installQtChineseTexts();

}  // namespace uishared
