// PictureBox: the header when the picture is set, the pixels at first paint,
// drawing cut at the box's edges, and a broken picture as a white box.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "PictureBox.h"
#include "Pictures.h"

namespace kv::test {
namespace {

// Looks at the widget only from outside: through its counters, its natural size, and the image it
// paints. The expected sizes and ruled lines come from kPictures, and the reference pixels from
// decoding the same resource separately. Tests of when decoding happens show the widget and wait
// for a paint, while those of the drawing go through grabBox without a window. The broken pictures
// are written to a temporary folder, so that WarningCounter can tell their warnings by path.
constexpr QRgb kWhite = 0xffffffff;

QImage grabBox(const QString& path, QSize boxSize) {
    PictureBox box;
    box.setPicture(path);
    box.resize(boxSize);
    // grab() renders a widget that was never shown, so the first paint happens here. In RGB32
    // every pixel reads back with alpha 0xff, which lets it be compared whole with kWhite.
    return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The area must lie within the image. QRect's right and bottom are inclusive, so a strip of width
// 0 has right = left - 1 and counts nothing.
int countNotWhite(const QImage& image, QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) != kWhite;
    return count;
}

// Counts the warnings that name one picture; passes the others on.
class WarningCounter {
public:
    // Qt takes a plain function as handler, so the state is static and only one counter may live
    // at a time. Path and count are set before the handler goes in, as it may be called at once.
    explicit WarningCounter(const QString& path) {
        path_ = path;
        count_ = 0;
        previous_ = qInstallMessageHandler(&WarningCounter::handle);
    }
    ~WarningCounter() { qInstallMessageHandler(previous_); }
    int count() const { return count_; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && message.contains(path_))
            ++count_;
        else if (previous_)
            previous_(type, context, message);
    }
    static inline QString path_;
    static inline int count_ = 0;
    static inline QtMessageHandler previous_ = nullptr;
};

TEST(PictureBox, ReadsTheHeaderWhenSetAndDecodesOnceAtFirstPaint) {
    const ExpectedPicture& p = kPictures[2];
    PictureBox box;
    box.resize(p.box);
    // As the window's form sets it.
    ASSERT_TRUE(box.setProperty("picture", p.resource()));
    EXPECT_EQ(box.picture(), p.resource());
    EXPECT_EQ(box.naturalSize(), p.natural);
    // Gives queued work its chance to run, so that the zero count below means more than "not yet".
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.isDecoded());
    EXPECT_EQ(box.decodeCount(), 0);

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // An exposed window need not have painted yet, so the count is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.decodeCount() > 0; }));
    EXPECT_TRUE(box.isDecoded());
    EXPECT_EQ(box.decodeCount(), 1);

    // Two further paints, one to the screen and one into an image; an unchanged count shows that
    // the decoded pixels are kept.
    box.repaint();
    box.grab();
    EXPECT_EQ(box.decodeCount(), 1);
}

// The stack makes the first widget added its current page, so the second gets no paint until
// setCurrentWidget.
TEST(PictureBox, BoxOnAPageNeverShownNeverDecodes) {
    QStackedWidget pages;
    auto* shown = new PictureBox;
    auto* hidden = new PictureBox;
    shown->setPicture(kPictures[0].resource());
    hidden->setPicture(kPictures[1].resource());
    pages.addWidget(shown);
    pages.addWidget(hidden);
    pages.resize(433, 145);
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->decodeCount() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(hidden->naturalSize(), kPictures[1].natural);
    EXPECT_EQ(hidden->decodeCount(), 0);

    pages.setCurrentWidget(hidden);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hidden->decodeCount() > 0; }));
    EXPECT_EQ(hidden->decodeCount(), 1);
    EXPECT_EQ(shown->decodeCount(), 1);
}

// In every box: the picture's own pixels from the top left corner, white
// where the picture does not reach, and only white margin cut off.
TEST(PictureBox, DrawsAtNaturalSizeCutAtTheBoxEdges) {
    for (const ExpectedPicture& p : kPictures) {
        SCOPED_TRACE(p.name());
        const QImage picture = decodeJpeg(readBytes(p.resource()));
        ASSERT_FALSE(picture.isNull());
        const QImage shown = grabBox(p.resource(), p.box);
        ASSERT_EQ(shown.size(), p.box);

        int changed = 0;
        int notWhite = 0;
        int darkCutOff = 0;
        // Walks the union of box and picture. With kPictures[1], 17 columns wider than its box,
        // the last 17 land in the third branch; with kPictures[0], the 7 spare columns of the box
        // land in the second. The cut-off part is tested with isDark, since JPEG margins need not
        // be pure white.
        for (int y = 0; y < std::max(p.box.height(), picture.height()); ++y) {
            for (int x = 0; x < std::max(p.box.width(), picture.width()); ++x) {
                const bool inPicture = x < picture.width() && y < picture.height();
                const bool inBox = x < p.box.width() && y < p.box.height();
                if (inPicture && inBox)
                    changed += shown.pixel(x, y) != picture.pixel(x, y);
                else if (inBox)
                    notWhite += shown.pixel(x, y) != kWhite;
                else if (inPicture)
                    darkCutOff += isDark(picture.pixel(x, y));
            }
        }
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(notWhite, 0);
        EXPECT_EQ(darkCutOff, 0);
    }
}

TEST(PictureBox, WiderPictureKeepsItsRightFrameLine) {
    const ExpectedPicture& p = kPictures[1];
    ASSERT_EQ(p.natural.width() - p.box.width(), 17);
    const QImage shown = grabBox(p.resource(), p.box);
    const int x = p.lineX.back();
    ASSERT_EQ(x, 429);
    for (int y = p.lineY.front(); y <= p.lineY.back(); ++y) ASSERT_TRUE(isDark(shown.pixel(x, y))) << "y = " << y;
    // What is left of the picture right of the frame is white margin.
    for (int right = x + 1; right < p.box.width(); ++right)
        for (int y = 0; y < p.box.height(); ++y) ASSERT_FALSE(isDark(shown.pixel(right, y))) << right << ", " << y;
}

TEST(PictureBox, TallerPictureKeepsItsBottomFrameLine) {
    const ExpectedPicture& p = kPictures[5];
    const QImage shown = grabBox(p.resource(), p.box);
    const int y = p.lineY.back();
    // Row 147 is the last of a box 148 high, so one row less would lose the frame line.
    ASSERT_EQ(y, 147);
    ASSERT_EQ(shown.height(), 148);
    for (int x = p.lineX.front(); x <= p.lineX.back(); ++x) ASSERT_TRUE(isDark(shown.pixel(x, y))) << "x = " << x;
}

TEST(PictureBox, SmallerPictureLeavesTheRestWhite) {
    const ExpectedPicture& p = kPictures[0];
    const QImage shown = grabBox(p.resource(), p.box);
    const QSize margin = p.box - p.natural;
    ASSERT_EQ(margin, QSize(7, 1));
    EXPECT_EQ(countNotWhite(shown, QRect(p.natural.width(), 0, margin.width(), p.box.height())), 0);
    EXPECT_EQ(countNotWhite(shown, QRect(0, p.natural.height(), p.box.width(), margin.height())), 0);
    // Without this, a box that drew nothing at all would pass the two checks above.
    EXPECT_GT(countNotWhite(shown, QRect(QPoint(0, 0), p.natural)), 0);
}

// A function, not a constant: the rows below hold captureless lambdas, and the resource is read
// only when a row runs.
QByteArray pictureThree() { return readBytes(kPictures[2].resource()); }

// The name also serves as the file's stem, so it must be unique and valid in a path.
struct BrokenPicture {
    const char* name;
    QByteArray (*bytes)();  // nullptr: no file at all
    bool headerReads;       // then the failure shows only when the pixels are decoded
};

const BrokenPicture kBrokenPictures[] = {
    {"not_a_jpeg", [] { return QByteArray("GIF89a is not a JPEG"); }, false},
    {"empty_file", [] { return QByteArray(); }, false},
    {"missing_file", nullptr, false},
    {"cut_in_the_scan", [] { return pictureThree().left(pictureThree().size() / 3); }, true},
    // The luminance quantization table renamed, so the first one is undefined.
    {"undefined_table",
        [] {
            QByteArray data = pictureThree();
            // The marker takes two bytes and the segment length two more, so offset 4 is the byte
            // holding precision and table number. Writing 3 there means 8-bit entries for table 3.
            data[data.indexOf("\xff\xdb") + 4] = 3;
            return data;
        },
        true},
};

TEST(PictureBox, BrokenPictureDrawsWhiteAndWarnsOnce) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const BrokenPicture& row : kBrokenPictures) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath(QString::fromLatin1(row.name) + QStringLiteral(".jpg"));
        if (row.bytes) {
            // Closed at the end of this block, which flushes the bytes before the box reads them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.bytes());
        }
        // Declared before the box, so it outlives it and also catches warnings from the box's
        // destruction.
        WarningCounter warnings(path);
        PictureBox box;
        box.setPicture(path);
        // A bad header warns as soon as the picture is set; a bad scan stays silent until the
        // first paint.
        EXPECT_EQ(warnings.count(), row.headerReads ? 0 : 1);
        EXPECT_EQ(!box.naturalSize().isEmpty(), row.headerReads);

        box.resize(120, 80);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.repaint();
        box.repaint();
        const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(countNotWhite(shown, shown.rect()), 0);
        EXPECT_FALSE(box.isDecoded());
        // The count includes failed attempts. After a show, two repaints and a grab it is still 1
        // for a readable header, so a failure is not retried; without a header no decoding is
        // tried.
        EXPECT_EQ(box.decodeCount(), row.headerReads ? 1 : 0);
        EXPECT_EQ(warnings.count(), 1);
    }
}

}  // namespace
}  // namespace kv::test
