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
//
// Every box has a whole-pixel width and is drawn at whole-pixel places, so
// that the same notation comes out pixel for pixel the same wherever it
// stands. Fraction bars lie on the maths axis, the row of the minus sign's
// stroke, so that "kv =" and "≥ 0.5" stand level with them. Subscripts are
// upright: every letter subscript here is a description (c, s, sh, N, n, L),
// not a quantity.

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <QRect>

#include <memory>
#include <vector>

namespace kv::pictures {

struct Faces {
    QFont upright;  // digits, signs, Δ
    QFont italic;   // quantities
    QFont script;   // subscripts and exponents
    QFont chinese;
};

// Where the drawing put what, for checking the pictures: the box of every
// run of glyphs (with its text) and every subscript, and the row and span
// of every fraction bar and radical overbar.
struct Mark {
    enum class Kind { Glyphs, Subscript, FractionBar, Overbar };
    Kind kind;
    QRect rect;
    QString text;  // the glyphs' text; empty for the others
};
using Marks = std::vector<Mark>;

// Extents in whole pixels around the baseline: the ink lies between
// baseline - ascent and baseline + descent.
class Box {
public:
    virtual ~Box() = default;
    // At a whole-pixel place; marks may be null.
    virtual void draw(QPainter& painter, QPoint baselineStart, Marks* marks) const = 0;
    // How far a following exponent or parenthesis must stand off a slanted
    // last letter; not part of the width.
    virtual int italicCorrection() const { return 0; }
    // Whether the box's top row is a ruled line (a radical's overbar).
    virtual bool ruledTop() const { return false; }

    int width = 0;
    int ascent = 0;
    int descent = 0;
};

// Throws std::invalid_argument naming the text and the place it fails.
std::unique_ptr<Box> layOut(const QString& notation, const Faces& faces);

}  // namespace kv::pictures
