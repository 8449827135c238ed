#pragma once
// Lays out the text of one table cell as printed mathematics.
//
// The cell texts are written in a small notation:
//   {a over b}   a fraction with a horizontal bar, a above b
//   √{a}         a radical sign whose overbar covers a
//   {a}          grouping only, not drawn
//   P1 QN tsh    a quantity: its first letter (after a leading Δ) is the
//                symbol, the rest its subscript; "kv" stays k followed by v
//   y³ FL²       ³ and ² raise an exponent onto what stands before them
//   = ≥ < + − ×  relations and operators, spaced as in print
//   a b          factors side by side, a thin space between them
//   阻塞流动     Chinese text, set in the Chinese face
// Examples: "kv = Q √{r over ΔP}", "{ΔP over P1} ≥ 0.5 FL²".

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <memory>

namespace kv::pictures {

struct Faces {
    QFont upright;        // digits, signs, Δ
    QFont italic;         // quantities
    QFont scriptUpright;  // digits in subscripts and exponents
    QFont scriptItalic;   // letters in subscripts
    QFont chinese;
};

// Extents in whole pixels around the baseline: the ink lies between
// baseline - ascent and baseline + descent.
class Box {
public:
    virtual ~Box() = default;
    virtual void draw(QPainter& painter, QPointF baselineStart) const = 0;
    // How far a following exponent must stand off a slanted last letter.
    virtual qreal italicCorrection() const { return 0; }

    qreal width = 0;
    int ascent = 0;
    int descent = 0;
};

// Throws std::invalid_argument naming the text and the place it fails.
std::unique_ptr<Box> layOut(const QString& notation, const Faces& faces);

}  // namespace kv::pictures
