#include "Notation.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kv::pictures {
namespace {

// Spacing of a 14 px main line, in the proportions of print (3/18, 4/18
// and 5/18 of the em), in whole pixels.
constexpr int kThinSpace = 2;
constexpr int kMediumSpace = 3;
constexpr int kThickSpace = 4;
constexpr int kFractionGap = 2;  // clear rows between a fraction bar and the ink
constexpr int kRuleGap = 3;      // clear rows between a fraction bar and an overbar
constexpr int kRadicalGap = 2;   // clear rows between the overbar and the ink
constexpr int kSubscriptDrop = 3;
constexpr int kExponentRise = 6;
constexpr int kScriptSpace = 1;       // keeps "tsh)" from touching
constexpr qreal kScriptStroke = 0.4;  // pen round a script glyph's outline

const QChar kDelta(0x0394);
const QChar kRadicalSign(0x221A);
const QChar kSquared(0x00B2);
const QChar kCubed(0x00B3);

void mark(Marks* marks, Mark::Kind kind, QRect rect, QString text = {}) {
    if (marks) marks->push_back({kind, rect, std::move(text)});
}

int wholePixels(qreal x) { return int(std::lround(x)); }

class Glyphs : public Box {
public:
    Glyphs(QString text, const QFont& font, Mark::Kind kind = Mark::Kind::Glyphs)
        : text_(std::move(text)), font_(font), kind_(kind) {
        const QFontMetricsF metrics(font_);
        const QRect ink = QFontMetrics(font_).tightBoundingRect(text_);
        qreal advance = metrics.horizontalAdvance(text_);
        ascent = -ink.top();
        descent = ink.top() + ink.height();
        if (font_.italic()) correction_ = wholePixels(std::max<qreal>(0, -metrics.rightBearing(text_.back())));
        width = wholePixels(advance);
    }

    void draw(QPainter& painter, QPoint at, Marks* marks) const override {
        if (emboldened_) {
            // Drawn on a layer of its own at the origin and set down whole,
            // so that the outline's rounding never depends on the place.
            // The same text comes out the same everywhere: the font engine
            // may hand out a glyph's outline differently once it has drawn it.
            static QHash<QString, QImage> layers;
            const QString key = font_.key() + QLatin1Char('|') + text_;
            auto it = layers.constFind(key);
            if (it == layers.cend()) it = layers.insert(key, emboldenedLayer());
            const QImage& layer = *it;
            painter.drawImage(at - QPoint(kLayerMargin, ascent + kLayerMargin), layer);
        } else {
            painter.setFont(font_);
            painter.drawText(at, text_);
        }
        mark(marks, kind_, QRect(at.x(), at.y() - ascent, width, ascent + descent), text_);
    }
    int italicCorrection() const override { return correction_; }
    // Small glyphs come out grey at their own weight; a hairline round the
    // outline gives them solid black strokes. For subscripts and exponents.
    Glyphs& emboldened() {
        emboldened_ = true;
        return *this;
    }

private:
    static constexpr int kLayerMargin = 2;

    QImage emboldenedLayer() const {
        QImage layer(
            width + 2 * kLayerMargin, ascent + descent + 2 * kLayerMargin, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainterPath outline;
        outline.addText(QPointF(kLayerMargin, ascent + kLayerMargin), font_, text_);
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::black, kScriptStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::black);
        painter.drawPath(outline);
        return layer;
    }

    QString text_;
    QFont font_;
    Mark::Kind kind_;
    int correction_ = 0;
    bool emboldened_ = false;
};

class Row : public Box {
public:
    void append(std::unique_ptr<Box> box, int gapBefore) {
        const int x = width + gapBefore;
        width = x + box->width;
        ascent = std::max(ascent, box->ascent);
        descent = std::max(descent, box->descent);
        items_.emplace_back(x, std::move(box));
    }

    void draw(QPainter& painter, QPoint at, Marks* marks) const override {
        for (const auto& [x, box] : items_) box->draw(painter, at + QPoint(x, 0), marks);
    }
    int italicCorrection() const override { return items_.empty() ? 0 : items_.back().second->italicCorrection(); }
    bool ruledTop() const override {
        for (const auto& [x, box] : items_)
            if (box->ascent == ascent && box->ruledTop()) return true;
        return false;
    }

private:
    std::vector<std::pair<int, std::unique_ptr<Box>>> items_;
};

// The bar lies on the maths axis, so that "kv =" lines up with it. An
// overbar next to the bar keeps three clear rows from it, so that the two
// never read as a double rule.
class Fraction : public Box {
public:
    Fraction(std::unique_ptr<Box> numerator, std::unique_ptr<Box> denominator, int axis)
        : numerator_(std::move(numerator)), denominator_(std::move(denominator)), barRow_(-axis) {
        // The bar reaches one pixel beyond the wider part on either side and
        // keeps a pixel clear of its neighbours.
        width = std::max(numerator_->width, denominator_->width) + 4;
        numeratorBaseline_ = barRow_ - kFractionGap - numerator_->descent;
        const int below = denominator_->ruledTop() ? kRuleGap : kFractionGap;
        denominatorBaseline_ = barRow_ + 1 + below + denominator_->ascent;
        ascent = numerator_->ascent - numeratorBaseline_;
        descent = denominatorBaseline_ + denominator_->descent;
    }

    void draw(QPainter& painter, QPoint at, Marks* marks) const override {
        numerator_->draw(painter, {at.x() + (width - numerator_->width) / 2, at.y() + numeratorBaseline_}, marks);
        denominator_->draw(painter, {at.x() + (width - denominator_->width) / 2, at.y() + denominatorBaseline_}, marks);
        const QRect bar(at.x() + 1, at.y() + barRow_, width - 2, 1);
        painter.fillRect(bar, Qt::black);
        mark(marks, Mark::Kind::FractionBar, bar);
    }

private:
    std::unique_ptr<Box> numerator_;
    std::unique_ptr<Box> denominator_;
    int barRow_;
    int numeratorBaseline_ = 0;
    int denominatorBaseline_ = 0;
};

// Drawn with strokes rather than the font's √, so that the sign grows with
// its radicand (a fraction under the root is three lines high).
class Radical : public Box {
public:
    explicit Radical(std::unique_ptr<Box> body) : body_(std::move(body)) {
        barRow_ = -(body_->ascent + kRadicalGap + 1);
        bottom_ = body_->descent + 1;
        signWidth_ = std::max(8, int(std::lround((bottom_ - barRow_) * 0.3)));
        width = signWidth_ + 1 + body_->width + 1;
        ascent = -barRow_;
        descent = bottom_;
    }

    void draw(QPainter& painter, QPoint at, Marks* marks) const override {
        const qreal x = at.x();
        const qreal top = at.y() + barRow_ + 0.5;
        const qreal bottom = at.y() + bottom_;
        const qreal height = bottom - top;
        const QPointF hook(x + 0.5, top + height * 0.6);
        const QPointF shoulder(x + 2.5, top + height * 0.5);
        const QPointF foot(x + signWidth_ * 0.55, bottom - 0.5);
        const QPointF peak(x + signWidth_, top);

        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(hook, shoulder);
        painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(shoulder, foot);
        painter.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(foot, peak);
        painter.restore();

        const QRect bar(at.x() + signWidth_, at.y() + barRow_, width - signWidth_, 1);
        painter.fillRect(bar, Qt::black);
        mark(marks, Mark::Kind::Overbar, bar);
        body_->draw(painter, {at.x() + signWidth_ + 1, at.y()}, marks);
    }
    bool ruledTop() const override { return true; }

private:
    std::unique_ptr<Box> body_;
    int barRow_ = 0;
    int bottom_ = 0;
    int signWidth_ = 0;
};

class Scripts : public Box {
public:
    Scripts(std::unique_ptr<Box> base, std::unique_ptr<Box> subscript, std::unique_ptr<Box> exponent)
        : base_(std::move(base)), subscript_(std::move(subscript)), exponent_(std::move(exponent)) {
        width = base_->width;
        ascent = base_->ascent;
        descent = base_->descent;
        if (subscript_) {
            width = std::max(width, subscriptX() + subscript_->width);
            ascent = std::max(ascent, subscript_->ascent - kSubscriptDrop);
            descent = std::max(descent, kSubscriptDrop + subscript_->descent);
        }
        if (exponent_) {
            width = std::max(width, exponentX() + exponent_->width);
            ascent = std::max(ascent, kExponentRise + exponent_->ascent);
        }
        width += kScriptSpace;
    }

    void draw(QPainter& painter, QPoint at, Marks* marks) const override {
        base_->draw(painter, at, marks);
        if (subscript_) subscript_->draw(painter, at + QPoint(subscriptX(), kSubscriptDrop), marks);
        if (exponent_) exponent_->draw(painter, at + QPoint(exponentX(), -kExponentRise), marks);
    }

private:
    // A subscript tucks in under a slanted letter; an exponent clears it.
    int subscriptX() const { return base_->width; }
    int exponentX() const { return base_->width + base_->italicCorrection(); }

    std::unique_ptr<Box> base_;
    std::unique_ptr<Box> subscript_;
    std::unique_ptr<Box> exponent_;
};

// The maths axis, in whole rows above the baseline: the centre of the ink
// of the minus and equals signs as drawn, which print centres on it. Their
// bounding boxes would not do: antialiasing widens a one-pixel stroke to
// several rows.
int mathsAxis(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString signs = QStringLiteral("\u2212=");
    QImage image(metrics.horizontalAdvance(signs) + 4, metrics.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int baseline = metrics.ascent() + 2;
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(2, baseline), signs);
    }
    double ink = 0;
    double rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int darkness = 255 - qGray(image.pixel(x, y));
            ink += darkness;
            rows += double(darkness) * y;
        }
    return ink > 0 ? baseline - int(std::lround(rows / ink)) : metrics.xHeight() / 2;
}

bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHan(QChar c) { return c.script() == QChar::Script_Han; }

// How a piece takes part in the spacing of its row.
enum class Kind { Ordinary, Operator, Relation, Open, Close };

class Parser {
public:
    Parser(const QString& text, const Faces& faces) : text_(text), faces_(faces), axis_(mathsAxis(faces.upright)) {}

    std::unique_ptr<Box> parse() { return group(false); }

private:
    struct Piece {
        std::unique_ptr<Box> box;
        Kind kind;
        bool spaced;  // written with a space before it
    };

    [[noreturn]] void fail(const char* what) const {
        throw std::invalid_argument(
            QStringLiteral("%1 at %2 of \"%3\"").arg(QLatin1String(what)).arg(pos_).arg(text_).toStdString());
    }

    QChar peek() const { return pos_ < text_.size() ? text_[pos_] : QChar(); }

    // Reads up to the matching '}' (or the end of the text at the top);
    // an "over" at this level makes the group a fraction.
    std::unique_ptr<Box> group(bool braced) {
        std::vector<Piece> pieces;
        std::unique_ptr<Box> numerator;
        for (;;) {
            bool spaced = false;
            while (peek() == u' ') {
                ++pos_;
                spaced = true;
            }
            if (pos_ == text_.size()) {
                if (braced) fail("missing }");
                break;
            }
            const QChar c = text_[pos_];
            if (c == u'}') {
                if (!braced) fail("unmatched }");
                ++pos_;
                break;
            }
            if (c == u'{') {
                ++pos_;
                pieces.push_back({group(true), Kind::Ordinary, spaced});
            } else if (c == kRadicalSign) {
                ++pos_;
                if (peek() != u'{') fail("√ needs {");
                ++pos_;
                pieces.push_back({std::make_unique<Radical>(group(true)), Kind::Ordinary, spaced});
            } else if (c == u'=' || c == QChar(0x2265) || c == u'<') {
                ++pos_;
                pieces.push_back({std::make_unique<Glyphs>(QString(c), faces_.upright), Kind::Relation, spaced});
            } else if (c == u'+' || c == QChar(0x2212) || c == QChar(0x00D7)) {
                ++pos_;
                pieces.push_back({std::make_unique<Glyphs>(QString(c), faces_.upright), Kind::Operator, spaced});
            } else if (c == u'(' || c == u')') {
                ++pos_;
                pieces.push_back({std::make_unique<Glyphs>(QString(c), faces_.upright),
                    c == u'(' ? Kind::Open : Kind::Close, spaced});
            } else if (isDigit(c)) {
                const qsizetype start = pos_;
                while (isDigit(peek()) || peek() == u'.') ++pos_;
                pieces.push_back(
                    {std::make_unique<Glyphs>(text_.mid(start, pos_ - start), faces_.upright), Kind::Ordinary, spaced});
            } else if (isLetter(c) || c == kDelta) {
                const qsizetype start = pos_++;
                while (isLetter(peek()) || isDigit(peek())) ++pos_;
                const QString word = text_.mid(start, pos_ - start);
                if (word == u"over") {
                    if (numerator || !braced) fail("misplaced over");
                    numerator = finish(pieces);
                    pieces.clear();
                    continue;
                }
                pieces.push_back({quantity(word), Kind::Ordinary, spaced});
            } else if (isHan(c)) {
                const qsizetype start = pos_;
                while (isHan(peek())) ++pos_;
                pieces.push_back(
                    {std::make_unique<Glyphs>(text_.mid(start, pos_ - start), faces_.chinese), Kind::Ordinary, spaced});
            } else if (c == kSquared || c == kCubed) {
                fail("an exponent must follow a quantity");
            } else {
                fail("unknown character");
            }
        }
        if (numerator) return std::make_unique<Fraction>(std::move(numerator), finish(pieces), axis_);
        return finish(pieces);
    }

    // P1 is P with the subscript 1, ΔPc is ΔP with c; an exponent sign
    // right after the word raises onto it.
    std::unique_ptr<Box> quantity(const QString& word) {
        std::unique_ptr<Box> exponent;
        if (peek() == kSquared || peek() == kCubed) {
            auto glyph = std::make_unique<Glyphs>(QString(QChar(peek() == kSquared ? u'2' : u'3')), faces_.script);
            glyph->emboldened();
            exponent = std::move(glyph);
            ++pos_;
        }
        if (word == u"kv") return scripted(std::make_unique<Glyphs>(word, faces_.italic), nullptr, std::move(exponent));

        const qsizetype symbolLength = word.front() == kDelta ? 2 : 1;
        if (word.size() < symbolLength) fail("Δ needs a letter");
        std::unique_ptr<Box> symbol;
        if (symbolLength == 2) {
            auto row = std::make_unique<Row>();
            row->append(std::make_unique<Glyphs>(QString(kDelta), faces_.upright), 0);
            row->append(std::make_unique<Glyphs>(word.mid(1, 1), faces_.italic), 0);
            symbol = std::move(row);
        } else {
            symbol = std::make_unique<Glyphs>(word.left(1), faces_.italic);
        }
        // The subscript is set as one run, so "sh" keeps the face's own spacing.
        std::unique_ptr<Box> subscript;
        if (word.size() > symbolLength) {
            auto glyphs = std::make_unique<Glyphs>(word.mid(symbolLength), faces_.script, Mark::Kind::Subscript);
            glyphs->emboldened();
            subscript = std::move(glyphs);
        }
        return scripted(std::move(symbol), std::move(subscript), std::move(exponent));
    }

    static std::unique_ptr<Box> scripted(
        std::unique_ptr<Box> base, std::unique_ptr<Box> subscript, std::unique_ptr<Box> exponent) {
        if (!subscript && !exponent) return base;
        return std::make_unique<Scripts>(std::move(base), std::move(subscript), std::move(exponent));
    }

    static std::unique_ptr<Box> finish(std::vector<Piece>& pieces) {
        auto row = std::make_unique<Row>();
        const Piece* previous = nullptr;
        int previousCorrection = 0;
        for (Piece& piece : pieces) {
            int gap = 0;
            if (previous) {
                if (piece.kind == Kind::Relation || previous->kind == Kind::Relation)
                    gap = kThickSpace;
                else if (piece.kind == Kind::Operator || previous->kind == Kind::Operator)
                    gap = kMediumSpace;
                else if (piece.spaced)
                    gap = kThinSpace;
                // A closing parenthesis clears a slanted last letter.
                if (piece.kind == Kind::Close) gap += previousCorrection;
            }
            previousCorrection = piece.box->italicCorrection();
            row->append(std::move(piece.box), gap);
            previous = &piece;
        }
        return row;
    }

    const QString& text_;
    const Faces& faces_;
    qsizetype pos_ = 0;
    const int axis_;
};

}  // namespace

std::unique_ptr<Box> layOut(const QString& notation, const Faces& faces) { return Parser(notation, faces).parse(); }

}  // namespace kv::pictures
