#include "QtStartUp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QThreadPool>
#include <QTranslator>

namespace uishared {

namespace {

// A value's bytes from the lowest, each as two hexadecimal digits, the low
// one first, as Qt 6's QPixmap::load writes the numbers of its cache key.
QString keyDigits(quint64 value, int bytes) {
    static const char digits[] = "0123456789abcdef";
    QString text;
    for (int i = 0; i < bytes; ++i, value >>= 8) {
        text += QLatin1Char(digits[value & 0xf]);
        text += QLatin1Char(digits[(value >> 4) & 0xf]);
    }
    return text;
}

}  // namespace

QImage readPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// QPixmap::load's key: the path, the modification time in seconds (32
// bits), the size in bytes and the pixel type (0, a pixmap's).
void cacheFusionGroupBoxFrame() {
    const QFileInfo file(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    const QImage frame = readPng(file.filePath());
    if (frame.isNull()) return;
    const QString key = QStringLiteral("qt_pixmap") + file.absoluteFilePath() +
                        keyDigits(quint32(file.lastModified().toSecsSinceEpoch()), 4) +
                        keyDigits(quint64(file.size()), 8) + keyDigits(0, 4);
    QPixmapCache::insert(key, QPixmap::fromImage(frame));
}

void keepOneQtHelperThread() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

void installQtChineseTexts() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral(":/translations/qtbase_zh_CN.qm")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace uishared
