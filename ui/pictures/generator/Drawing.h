#pragma once
// Draws one formula table as the window shows it: white, ruled with black
// one-pixel lines, every cell's content centred between its lines.

#include <QImage>
#include <QRect>

#include <vector>

#include "Notation.h"
#include "Tables.h"

namespace kv::pictures {

// The faces the pictures are set in; throws std::runtime_error if one is not
// installed, which would silently change every picture.
Faces makeFaces();

// What one cell holds and where the drawing put it.
struct CellMarks {
    const char* notation;
    QRect inside;  // between the cell's ruled lines
    Marks marks;
};

// cells, if given, receives the marks of every cell.
QImage drawTable(const PictureTable& table, const Faces& faces, std::vector<CellMarks>* cells = nullptr);

}  // namespace kv::pictures
