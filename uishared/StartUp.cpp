#include "StartUp.h"

#include <QImageReader>
#include <QThreadPool>

namespace uishared {

QImage readPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void keepOneQtHelperThread() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

}  // namespace uishared
