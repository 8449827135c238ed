// The eight pictures as the program carries them: their encoding, their ruled
// lines, and that they are what the generator draws from the tables.

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Pictures.h"

namespace kv::test {
namespace {

bool darkAcrossRow(const QImage& image, int y, int left, int right) {
    for (int x = left; x <= right; ++x)
        if (!isDark(image.pixel(x, y))) return false;
    return true;
}

bool darkDownColumn(const QImage& image, int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y)
        if (!isDark(image.pixel(x, y))) return false;
    return true;
}

// Every row dark from the left frame line to the right one, and every column
// dark from the top frame line to the bottom one.
std::vector<int> fullLengthRows(const QImage& image, const ExpectedPicture& p) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (darkAcrossRow(image, y, p.lineX.front(), p.lineX.back())) rows.push_back(y);
    return rows;
}

std::vector<int> fullLengthColumns(const QImage& image, const ExpectedPicture& p) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (darkDownColumn(image, x, p.lineY.front(), p.lineY.back())) columns.push_back(x);
    return columns;
}

TEST(Pictures, CarriedAsBaselineJfifWithHalvedChromaAt96Dpi) {
    for (const ExpectedPicture& p : kPictures) {
        SCOPED_TRACE(p.name());
        const JpegFacts facts = readJpegFacts(readBytes(p.resource()));
        ASSERT_TRUE(facts.read);
        EXPECT_TRUE(facts.jfif);
        EXPECT_TRUE(facts.baseline);
        EXPECT_FALSE(facts.progressive);
        EXPECT_EQ(facts.precision, 8);
        EXPECT_EQ(facts.components, 3);
        EXPECT_TRUE(facts.ycbcr);
        EXPECT_EQ(facts.horizontalSampling, (std::array<int, 3>{2, 1, 1}));
        EXPECT_EQ(facts.verticalSampling, (std::array<int, 3>{2, 1, 1}));
        EXPECT_EQ(facts.densityUnit, 1);
        EXPECT_EQ(facts.xDensity, 96);
        EXPECT_EQ(facts.yDensity, 96);
        EXPECT_EQ(facts.size, p.natural);
    }
}

TEST(Pictures, RuledExactlyAtTheTableLines) {
    for (const ExpectedPicture& p : kPictures) {
        SCOPED_TRACE(p.name());
        const QImage image = decodeJpeg(readBytes(p.resource()));
        ASSERT_FALSE(image.isNull());
        std::vector<int> rows(p.lineY.begin(), p.lineY.end());
        if (p.number == kSplitFirstColumnOnly) rows.erase(rows.begin() + 2);
        EXPECT_EQ(fullLengthRows(image, p), rows);
        EXPECT_EQ(fullLengthColumns(image, p), std::vector<int>(p.lineX.begin(), p.lineX.end()));
    }
}

TEST(Pictures, FirstPictureDividesOnlyItsFirstColumn) {
    const ExpectedPicture& p = kPictures[0];
    ASSERT_EQ(p.number, kSplitFirstColumnOnly);
    const QImage image = decodeJpeg(readBytes(p.resource()));
    ASSERT_FALSE(image.isNull());
    const int y = p.lineY[2];
    EXPECT_TRUE(darkAcrossRow(image, y, p.lineX[0], p.lineX[1]));
    // The formula and the criterion cells run through that row: at most their
    // ink (a fraction bar) crosses it, never a line.
    for (int column = 1; column < 3; ++column) {
        SCOPED_TRACE(column);
        const int left = p.lineX[column] + 1;
        const int right = p.lineX[column + 1] - 1;
        int dark = 0;
        for (int x = left; x <= right; ++x) dark += isDark(image.pixel(x, y));
        EXPECT_LT(dark, (right - left + 1) / 2);
        EXPECT_FALSE(isDark(image.pixel(left, y)));
        EXPECT_FALSE(isDark(image.pixel(right, y)));
    }
}

// The JPEG files are committed; the generator must still draw exactly them,
// and the program must carry exactly them.
TEST(Pictures, CommittedFilesAreWhatTheGeneratorDraws) {
#ifdef _WIN32
    GTEST_SKIP() << "the generator draws with the host's fonts through fontconfig: checked on Linux";
#endif
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess generator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    generator.setProcessEnvironment(environment);
    generator.start(QStringLiteral(KVCALC_MAKE_PICTURES), {folder.path()});
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    const QDir committed(QStringLiteral(KVCALC_PICTURES_DIR));
    for (const ExpectedPicture& p : kPictures) {
        SCOPED_TRACE(p.name());
        const QString file = QStringLiteral("picture%1.jpg").arg(p.number);
        const QByteArray bytes = readBytes(committed.filePath(file));
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(readBytes(QDir(folder.path()).filePath(file)) == bytes)
            << "the generator draws it differently now: build the target 'pictures' and commit the result";
        EXPECT_TRUE(readBytes(p.resource()) == bytes) << "the program carries other bytes than the file";
    }
}

}  // namespace
}  // namespace kv::test
