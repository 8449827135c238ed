#include "Drawing.h"

#include <QFontInfo>
#include <QPainter>
#include <QString>

#include <stdexcept>
#include <string>

namespace kv::pictures {
namespace {

QFont face(const char* family, int pixelSize, bool italic) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setItalic(italic);
    // Grey edges only: colour fringes would bleed through the halved chroma.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    const QFontInfo info(font);
    // A substituted face would silently change every committed picture.
    if (info.family() != font.family() || info.italic() != italic)
        throw std::runtime_error(std::string("font not installed: ") + family + (italic ? " Italic" : ""));
    return font;
}

}  // namespace

Faces makeFaces() {
    return Faces{
        face("Liberation Serif", 14, false),
        face("Liberation Serif", 14, true),
        face("Liberation Serif", 11, false),
        face("WenQuanYi Micro Hei", 12, false),
    };
}

namespace {

// Centres the cell's content in the space between its ruled lines.
// The cell's content is placed as a whole, at a whole pixel.
void placeCell(QPainter& painter, const Faces& faces, const char* notation, int left, int right, int top, int bottom,
    std::vector<CellMarks>* cells) {
    const QRect inside(left + 1, top + 1, right - left - 1, bottom - top - 1);
    const auto box = layOut(QString::fromUtf8(notation), faces);
    const int height = box->ascent + box->descent;
    // At least four clear pixels beside the content, one above and below.
    if (box->width > inside.width() - 8 || height > inside.height() - 2)
        throw std::runtime_error(std::string("does not fit its cell: ") + notation);
    const int x = inside.left() + (inside.width() - box->width) / 2;
    const int y = inside.top() + (inside.height() - height) / 2 + box->ascent;
    Marks* marks = nullptr;
    if (cells) {
        cells->push_back({notation, inside, {}});
        marks = &cells->back().marks;
    }
    box->draw(painter, QPoint(x, y), marks);
}

}  // namespace

QImage drawTable(const PictureTable& table, const Faces& faces, std::vector<CellMarks>* cells) {
    QImage image(table.width, table.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);

    const auto& x = table.lineX;
    const auto& y = table.lineY;
    const bool sharedBody = *table.normalFormula == '\0';
    for (int lineX : x) painter.fillRect(QRect(lineX, y[0], 1, y[3] - y[0] + 1), Qt::black);
    for (int i = 0; i < 4; ++i) {
        const int right = (i == 2 && sharedBody) ? x[1] : x[3];
        painter.fillRect(QRect(x[0], y[i], right - x[0] + 1, 1), Qt::black);
    }

    for (int column = 0; column < 3; ++column)
        placeCell(painter, faces, kHeader[column], x[column], x[column + 1], y[0], y[1], cells);
    placeCell(painter, faces, kChokedLabel, x[0], x[1], y[1], y[2], cells);
    placeCell(painter, faces, kNormalLabel, x[0], x[1], y[2], y[3], cells);
    if (sharedBody) {
        placeCell(painter, faces, table.chokedFormula, x[1], x[2], y[1], y[3], cells);
        placeCell(painter, faces, table.chokedCriterion, x[2], x[3], y[1], y[3], cells);
    } else {
        placeCell(painter, faces, table.chokedFormula, x[1], x[2], y[1], y[2], cells);
        placeCell(painter, faces, table.chokedCriterion, x[2], x[3], y[1], y[2], cells);
        placeCell(painter, faces, table.normalFormula, x[1], x[2], y[2], y[3], cells);
        placeCell(painter, faces, table.normalCriterion, x[2], x[3], y[2], y[3], cells);
    }
    return image;
}

}  // namespace kv::pictures
