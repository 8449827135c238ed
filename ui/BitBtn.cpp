#include "BitBtn.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

BitBtn::BitBtn(QWidget* parent) : QPushButton(parent)
{
    // Enter is the window's business (it clicks the showing page's button
    // only when no modifier is held); a focused auto-default button would
    // also take Shift+Enter.
    setAutoDefault(false);
}

void BitBtn::setGlyph(const QString& path)
{
    glyph_ = path;
    QImage picture(path);
    if (picture.isNull() || picture.width() < 2 * picture.height()) {
        setIcon(QIcon());
        return;
    }
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = picture.pixel(0, picture.height() - 1);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (line[x] == background)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    const int side = picture.height();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(picture.copy(0, 0, side, side)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(picture.copy(side, 0, side, side)), QIcon::Disabled);
    setIcon(icon);
    setIconSize(QSize(side, side));
}
