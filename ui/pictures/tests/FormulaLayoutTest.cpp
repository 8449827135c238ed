// The formulas as set in the committed pictures, measured on the images:
// fraction bars on the maths axis, solid subscripts, fraction bars clear of
// radical overbars, and the same notation spaced alike wherever it stands.
// Where things stand comes from the generator's own marks; what is there is
// read off the decoded JPEG files.

#include <QDir>
#include <QImage>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Drawing.h"
#include "Pictures.h"
#include "Tables.h"

namespace kv::test {
namespace {

using pictures::CellMarks;
using pictures::Mark;

struct Drawn {
    const pictures::PictureTable* table;
    QImage committed;  // the JPEG file, decoded
    QImage raw;        // the generator's drawing before encoding
    std::vector<CellMarks> cells;
};

const std::vector<Drawn>& drawnPictures() {
    static const std::vector<Drawn> all = [] {
        std::vector<Drawn> result;
        const pictures::Faces faces = pictures::makeFaces();
        const QDir folder(QStringLiteral(KVCALC_PICTURES_DIR));
        for (const pictures::PictureTable& table : pictures::kTables) {
            Drawn drawn{&table, {}, {}, {}};
            drawn.raw = pictures::drawTable(table, faces, &drawn.cells);
            drawn.committed = decodeJpeg(readBytes(folder.filePath(QStringLiteral("picture%1.jpg").arg(table.number))));
            result.push_back(std::move(drawn));
        }
        return result;
    }();
    return all;
}

int darkness(const QImage& image, int x, int y) { return 255 - qGray(image.pixel(x, y)); }

// The darkness-weighted mean row of the ink in a rectangle.
double inkCentreRow(const QImage& image, const QRect& rect) {
    double weight = 0;
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const int d = darkness(image, x, y);
            if (d < 64) continue;  // JPEG ringing, not ink
            weight += d;
            sum += d * y;
        }
    return weight > 0 ? sum / weight : -1;
}

// Columns of a rectangle that hold ink.
std::vector<int> inkColumns(const QImage& image, const QRect& rect) {
    std::vector<int> columns;
    for (int x = rect.left(); x <= rect.right(); ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            if (isDark(image.pixel(x, y))) {
                columns.push_back(x);
                break;
            }
    return columns;
}

bool rowDark(const QImage& image, int y, int left, int right) {
    for (int x = left; x <= right; ++x)
        if (!isDark(image.pixel(x, y))) return false;
    return true;
}

std::string where(const Drawn& drawn, const CellMarks& cell) {
    return "picture " + std::to_string(drawn.table->number) + ", \"" + cell.notation + "\"";
}

const Mark* firstOf(const CellMarks& cell, Mark::Kind kind, const QString& text = {}) {
    for (const Mark& mark : cell.marks)
        if (mark.kind == kind && (text.isEmpty() || mark.text == text)) return &mark;
    return nullptr;
}

TEST(FormulaLayout, PicturesDecode) {
    for (const Drawn& drawn : drawnPictures()) {
        ASSERT_FALSE(drawn.committed.isNull()) << drawn.table->number;
        ASSERT_EQ(drawn.committed.size(), drawn.raw.size()) << drawn.table->number;
    }
}

// "kv =" stands level with the fraction after it: the ink of the equals
// sign is centred on the bar's row.
TEST(FormulaLayout, FractionBarsOnTheAxisOfKvEquals) {
    int checked = 0;
    for (const Drawn& drawn : drawnPictures())
        for (const CellMarks& cell : drawn.cells) {
            const Mark* equals = firstOf(cell, Mark::Kind::Glyphs, QStringLiteral("="));
            if (!equals) continue;
            const Mark* bar = nullptr;
            for (const Mark& mark : cell.marks)
                if (mark.kind == Mark::Kind::FractionBar && mark.rect.left() > equals->rect.right() &&
                    (!bar || mark.rect.left() < bar->rect.left()))
                    bar = &mark;
            if (!bar) continue;
            SCOPED_TRACE(where(drawn, cell));
            ++checked;
            EXPECT_TRUE(rowDark(drawn.committed, bar->rect.top(), bar->rect.left() + 1, bar->rect.right() - 1));
            const double centre = inkCentreRow(drawn.committed, equals->rect.adjusted(0, -2, 0, 2));
            // The face centres its equals sign between two rows, where a
            // one-pixel bar can come no closer than half a row; a little more
            // for the JPEG's blur.
            EXPECT_NEAR(centre, bar->rect.top(), 0.6);
        }
    // Every formula cell.
    EXPECT_EQ(checked, 15);
}

// Subscripts are legible: an ink height of at least five rows, and strokes
// that reach solid black.
TEST(FormulaLayout, SubscriptsSolidAndLegible) {
    int checked = 0;
    for (const Drawn& drawn : drawnPictures())
        for (const CellMarks& cell : drawn.cells)
            for (const Mark& mark : cell.marks) {
                if (mark.kind != Mark::Kind::Subscript) continue;
                SCOPED_TRACE(where(drawn, cell) + ", subscript " + mark.text.toStdString());
                ++checked;
                const QRect around = mark.rect.adjusted(0, -1, 0, 1);
                int darkest = 0;
                int top = around.bottom() + 1;
                int bottom = around.top() - 1;
                for (int y = around.top(); y <= around.bottom(); ++y)
                    for (int x = around.left(); x <= around.right(); ++x) {
                        darkest = std::max(darkest, darkness(drawn.committed, x, y));
                        if (isDark(drawn.committed.pixel(x, y))) {
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                    }
                EXPECT_GE(darkest, 205) << "the darkest pixel is grey " << 255 - darkest;
                EXPECT_GE(bottom - top + 1, 5);
            }
    EXPECT_GT(checked, 40);
}

// Where a fraction bar and a radical's overbar run one above the other,
// at least three clear rows part them, so that they never read as one
// double rule.
TEST(FormulaLayout, FractionBarsClearOfOverbars) {
    int checked = 0;
    for (const Drawn& drawn : drawnPictures())
        for (const CellMarks& cell : drawn.cells)
            for (const Mark& bar : cell.marks) {
                if (bar.kind != Mark::Kind::FractionBar) continue;
                for (const Mark& over : cell.marks) {
                    if (over.kind != Mark::Kind::Overbar) continue;
                    const int left = std::max(bar.rect.left(), over.rect.left());
                    const int right = std::min(bar.rect.right(), over.rect.right());
                    const int upper = std::min(bar.rect.top(), over.rect.top());
                    const int lower = std::max(bar.rect.top(), over.rect.top());
                    if (right - left < 3 || lower - upper > 8) continue;
                    SCOPED_TRACE(where(drawn, cell));
                    ++checked;
                    EXPECT_TRUE(rowDark(drawn.committed, upper, left, right));
                    EXPECT_TRUE(rowDark(drawn.committed, lower, left, right));
                    EXPECT_GE(lower - upper - 1, 3);
                    for (int y = upper + 1; y < lower; ++y)
                        for (int x = left; x <= right; ++x)
                            EXPECT_FALSE(isDark(drawn.committed.pixel(x, y))) << x << "," << y;
                }
            }
    // A fraction over a root in the normal-flow rows of pictures 5 to 8.
    EXPECT_EQ(checked, 4);
}

// The gap between the ink of a run and of what follows it, wherever the
// pair stands: "0.148 y³" and "0.0013 tsh" are spaced alike in every picture.
TEST(FormulaLayout, SameNotationSpacedAlike) {
    const std::vector<std::pair<QString, QString>> pairs = {
        {QStringLiteral("0.148"), QStringLiteral("y")},
        {QStringLiteral("0.0013"), QStringLiteral("t")},
        {QStringLiteral("13.8"), QStringLiteral("P")},
        {QStringLiteral("0.5"), QStringLiteral("F")},
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(first.toStdString() + " " + second.toStdString());
        std::map<int, std::vector<std::string>> gaps;
        for (const Drawn& drawn : drawnPictures())
            for (const CellMarks& cell : drawn.cells)
                for (std::size_t i = 0; i + 1 < cell.marks.size(); ++i) {
                    const Mark& a = cell.marks[i];
                    const Mark& b = cell.marks[i + 1];
                    if (a.kind != Mark::Kind::Glyphs || b.kind != Mark::Kind::Glyphs || a.text != first ||
                        b.text != second)
                        continue;
                    const std::vector<int> left = inkColumns(drawn.committed, a.rect);
                    const std::vector<int> right = inkColumns(drawn.committed, b.rect);
                    ASSERT_FALSE(left.empty() || right.empty()) << where(drawn, cell);
                    gaps[right.front() - left.back() - 1].push_back(where(drawn, cell));
                }
        ASSERT_FALSE(gaps.empty());
        std::string seen;
        for (const auto& [gap, places] : gaps) seen += std::to_string(gap) + " px in " + places.front() + "; ";
        EXPECT_EQ(gaps.size(), 1u) << seen;
    }
}

// The same cell text comes out pixel for pixel the same in every picture
// that holds it.
TEST(FormulaLayout, SameCellDrawnAlike) {
    std::map<std::string, std::vector<std::pair<std::string, QImage>>> drawnCells;
    for (const Drawn& drawn : drawnPictures())
        for (const CellMarks& cell : drawn.cells) {
            // The ink's bounding box within the cell.
            QRect ink;
            for (int y = cell.inside.top(); y <= cell.inside.bottom(); ++y)
                for (int x = cell.inside.left(); x <= cell.inside.right(); ++x)
                    if (drawn.raw.pixel(x, y) != 0xffffffffu) ink |= QRect(x, y, 1, 1);
            drawnCells[cell.notation].emplace_back(where(drawn, cell), drawn.raw.copy(ink));
        }
    int repeated = 0;
    for (const auto& [notation, copies] : drawnCells) {
        if (copies.size() < 2) continue;
        ++repeated;
        for (const auto& [place, image] : copies)
            EXPECT_TRUE(image == copies.front().second) << place << " differs from " << copies.front().first;
    }
    EXPECT_GT(repeated, 5);
}

}  // namespace
}  // namespace kv::test
