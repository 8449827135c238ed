#pragma once
// The eight pictures as the window expects them, and a second JPEG reader,
// independent of PictureBox, to check them against.

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

#include <array>
#include <ostream>
#include <string>

namespace kv::test {

struct ExpectedPicture {
    int number;
    QSize box;  // the picture box on its page
    QSize natural;
    std::array<int, 4> lineX;  // frame, two column lines, frame
    std::array<int, 4> lineY;  // frame, under the header, between the rows, frame

    QString resource() const { return QStringLiteral(":/pictures/picture%1.jpg").arg(number); }
    std::string name() const { return "picture " + std::to_string(number); }
};

inline const ExpectedPicture kPictures[] = {
    {1, {433, 89}, {426, 88}, {7, 128, 270, 411}, {5, 31, 57, 83}},
    {2, {433, 145}, {450, 143}, {25, 146, 288, 429}, {4, 30, 88, 138}},
    {3, {433, 176}, {434, 174}, {16, 117, 292, 420}, {5, 31, 103, 170}},
    {4, {433, 164}, {430, 167}, {9, 80, 293, 413}, {5, 31, 100, 162}},
    {5, {433, 156}, {423, 158}, {11, 112, 287, 415}, {7, 33, 86, 154}},
    {6, {433, 148}, {419, 152}, {9, 98, 285, 413}, {4, 30, 89, 147}},
    {7, {433, 152}, {420, 156}, {6, 89, 295, 410}, {4, 30, 93, 151}},
    {8, {433, 152}, {422, 154}, {7, 96, 283, 411}, {7, 33, 92, 150}},
};

// Picture 1's middle line divides only its first column: its formula and
// criterion each span both body rows.
inline constexpr int kSplitFirstColumnOnly = 1;

// What the JPEG headers say, as libjpeg reads them.
struct JpegFacts {
    bool read = false;
    bool jfif = false;
    bool baseline = false;
    bool progressive = false;
    int precision = 0;
    int components = 0;
    bool ycbcr = false;
    std::array<int, 3> horizontalSampling{};
    std::array<int, 3> verticalSampling{};
    int densityUnit = -1;
    int xDensity = 0;
    int yDensity = 0;
    QSize size;
};

QByteArray readBytes(const QString& path);  // empty if it cannot be read
JpegFacts readJpegFacts(const QByteArray& jpeg);
QImage decodeJpeg(const QByteArray& jpeg);  // null on any libjpeg error or warning

inline bool isDark(QRgb pixel) { return qGray(pixel) < 128; }

}  // namespace kv::test

// Found by argument-dependent lookup, so that failures print sizes readably.
inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << "x" << size.height(); }
