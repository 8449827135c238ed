#include "BitBtn.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QPixmap>

namespace {

// The glyph's two images with the background made transparent; null
// images if the picture cannot be read or holds no two squares.
struct GlyphImages {
    QImage normal;
    QImage disabled;
};

GlyphImages readGlyph(const QString& path) {
    // The format comes from the suffix and the contents are not probed:
    // probing asks every installed image-format plugin, which loads them all.
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() < 2 * picture.height()) return {};
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = picture.pixel(0, picture.height() - 1);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (line[x] == background) line[x] = qRgba(0, 0, 0, 0);
        }
    }
    const int side = picture.height();
    return {picture.copy(0, 0, side, side), picture.copy(side, 0, side, side)};
}

// Every calculate button shows the same glyph, so each picture is decoded
// once. Images, unlike pixmaps, may outlive the application object.
const GlyphImages& glyphImages(const QString& path) {
    static QHash<QString, GlyphImages> decoded;
    auto it = decoded.constFind(path);
    if (it == decoded.cend()) it = decoded.insert(path, readGlyph(path));
    return *it;
}

}  // namespace

BitBtn::BitBtn(QWidget* parent) : QPushButton(parent) {
    // Enter is the window's business (it clicks the showing page's button
    // only when no modifier is held); a focused auto-default button would
    // also take Shift+Enter.
    setAutoDefault(false);
}

void BitBtn::keyPressEvent(QKeyEvent* e) {
    // A default button clicks itself on Enter with any modifier held. Here
    // the flag gives the look alone: the key goes on to the window.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->ignore();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void BitBtn::setGlyph(const QString& path) {
    glyph_ = path;
    const GlyphImages& images = glyphImages(path);
    if (images.normal.isNull()) {
        setIcon(QIcon());
        return;
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(images.normal), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(images.disabled), QIcon::Disabled);
    setIcon(icon);
    setIconSize(images.normal.size());
}
