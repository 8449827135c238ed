#pragma once
// Start-up rules both window programs follow, before their first window.

#include <QImage>
#include <QString>

namespace uishared {

// A PNG file or resource read as PNG, without probing: probing asks every
// installed image-format plugin whether it reads the file, which loads them
// all. A null image when it cannot be read.
QImage readPng(const QString& path);

// Qt splits large fills across its global thread pool, which would start a
// thread per core at the first paint. All of the programs' own work is on
// the user-interface thread; one helper is enough. Needs the application.
void keepOneQtHelperThread();

}  // namespace uishared
