// The window's parts on their own: the labelled edit, the self-sizing label,
// the decimal separator taken from a locale, the click boundary, the
// application's icon and font hinting, and the pictures of the first paint.

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <stdexcept>
#include <string>

#include "Application.h"
#include "DecimalSeparator.h"
#include "ErrorHandler.h"
#include "Errors.h"
#include "Fixture.h"
#include "LabeledEdit.h"
#include "Main.h"
#include "TestMain.h"
#include "TextLabel.h"

class PartsTest : public QObject {
    Q_OBJECT

private slots:
    // First: any picture read by probing loads the plugins for the rest of
    // the process.
    void firstPaintLoadsNoImagePlugin();
    void fusionFrameAsQtReadsIt();
    void labelFollowsField_data();
    void labelFollowsField();
    void labelFollowsItsText();
    void textLabelFitsItsText();
    void decimalSeparatorOf_data();
    void decimalSeparatorOf();
    void clickBoundary_data();
    void clickBoundary();
    void errorBoxShowsTextAsTyped();
    void programIcon();
    void hintingAsFontconfigSays();
};

namespace {

#ifdef Q_OS_LINUX
bool imagePluginsLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/imageformats/") != std::string::npos) return true;
    return false;
}
#endif

}  // namespace

// The window's pictures need no image-format plugin; loading them all (gif,
// ico, jpeg, ...) at the first paint costs the start a few per cent.
void PartsTest::firstPaintLoadsNoImagePlugin() {
#ifndef Q_OS_LINUX
    QSKIP("the loaded libraries are read from /proc/self/maps");
#else
    if (imagePluginsLoaded()) QSKIP("an earlier test of this process has loaded the image-format plugins");
    TMain_Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.grab().isNull());
    QVERIFY2(!imagePluginsLoaded(), "the first paint loaded the image-format plugins");
#endif
}

// The group boxes' frame that the window's style puts in the pixmap cache
// has the pixels Qt reads from the file itself.
void PartsTest::fusionFrameAsQtReadsIt() {
    const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    const QImage asRead = QPixmap::fromImage(QImage(path)).toImage();
    QVERIFY(!asRead.isNull());
    QCOMPARE(QPixmap(path).toImage(), asRead);
}

void PartsTest::labelFollowsField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("field");
    QTest::newRow("plain") << QStringLiteral("P1(阀前压力)：") << QRect(182, 240, 121, 21);
    QTest::newRow("leading space") << QStringLiteral(" r(液体重度)：") << QRect(449, 214, 121, 21);
    QTest::newRow("trailing spaces") << QStringLiteral("FL(压力恢复系数)：  ") << QRect(182, 264, 121, 21);
    // Odd heights: the label's top is rounded down.
    QTest::newRow("taller field") << QStringLiteral("执行结果：") << QRect(450, 300, 121, 26);
    QTest::newRow("label beyond the left edge") << QStringLiteral("执行结果：") << QRect(10, 10, 50, 20);
}

void PartsTest::labelFollowsField() {
    QFETCH(QString, text);
    QFETCH(QRect, field);
    QWidget parent;
    parent.resize(700, 400);
    auto* edit = new LabeledEdit(&parent);
    edit->setLabelText(text);
    edit->setGeometry(QRect(0, 0, 121, 21));
    parent.show();
    // Placed again after the field moves and changes size, shown or not.
    edit->setGeometry(field);
    QApplication::processEvents();

    const QLabel* label = edit->label();
    const int width = QFontMetrics(label->font()).horizontalAdvance(text);
    const int height = QFontMetrics(label->font()).height();
    QCOMPARE(label->parentWidget(), &parent);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->geometry(), QRect(field.x() - 3 - width, field.y() + (field.height() - height) / 2, width, height));
    QVERIFY(label->isVisible());

    edit->hide();
    QVERIFY(!label->isVisible());
    edit->show();
    QVERIFY(label->isVisible());
}

void PartsTest::labelFollowsItsText() {
    QWidget parent;
    auto* edit = new LabeledEdit(&parent);
    edit->setGeometry(200, 50, 121, 21);
    parent.show();
    edit->setLabelText(QStringLiteral("Qn："));
    const int narrow = edit->label()->width();
    edit->setLabelText(QStringLiteral("  Qn："));
    QVERIFY(edit->label()->width() > narrow);
    QCOMPARE(edit->label()->geometry().right() + 1, 200 - 3);

    // A font change resizes the label, and it keeps its place by the field.
    QFont big = parent.font();
    big.setPixelSize(24);
    parent.setFont(big);
    QApplication::processEvents();
    QCOMPARE(edit->label()->height(), QFontMetrics(big).height());
    QCOMPARE(edit->label()->geometry().right() + 1, 200 - 3);
}

void PartsTest::textLabelFitsItsText() {
    QWidget parent;
    auto* label = new TextLabel(&parent);
    label->move(309, 290);
    const auto fitted = [&](const QString& text) {
        const QFontMetrics metrics(label->font());
        return QRect(309, 290, metrics.horizontalAdvance(text), metrics.height());
    };
    // Set by property while hidden, as a form sets it: fitted when shown.
    label->setProperty("text", QStringLiteral("m3/h"));
    parent.show();
    QCOMPARE(label->geometry(), fitted(QStringLiteral("m3/h")));
    // While it shows, at once.
    for (const QString& text : {QStringLiteral(" ℃"), QStringLiteral("g/cm3"), QStringLiteral("kpa  ")}) {
        label->setText(text);
        QCOMPARE(label->geometry(), fitted(text));
    }
    // Changed in text and font while hidden: fitted at its next showing.
    label->hide();
    label->setText(QStringLiteral("kg/h"));
    QFont big = label->font();
    big.setPixelSize(24);
    label->setFont(big);
    label->show();
    QCOMPARE(label->geometry(), fitted(QStringLiteral("kg/h")));
}

void PartsTest::decimalSeparatorOf_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<char>("separator");
    QTest::newRow("C") << QLocale::c() << '.';
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
    QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::China) << '.';
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << ',';
    // U+066B ARABIC DECIMAL SEPARATOR cannot be typed as one byte of UTF-8.
    QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
}

void PartsTest::decimalSeparatorOf() {
    QFETCH(QLocale, locale);
    QFETCH(char, separator);
    QCOMPARE(uishared::decimalSeparatorOf(locale), separator);
}

void PartsTest::clickBoundary_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("text");
    QTest::newRow("conversion") << 0 << QStringLiteral("'1,5' is not a valid floating point value.");
    QTest::newRow("division by zero") << 1 << QStringLiteral("Floating point division by zero.");
    QTest::newRow("overflow") << 2 << QStringLiteral("Floating point overflow.");
    QTest::newRow("not a calculation's") << 3 << QStringLiteral("vector::at");
    QTest::newRow("none") << 4 << QString();
}

// Whatever a handler throws ends in one box with the application title and
// never leaves the boundary.
void PartsTest::clickBoundary() {
    QFETCH(int, failure);
    QFETCH(QString, text);
    ModalWatch watch;
    bool finished = false;
    kv::ui::runGuarded([&] {
        switch (failure) {
        case 0:
            throw kv::EConvertError("1,5");
        case 1:
            throw kv::EZeroDivide();
        case 2:
            throw kv::EOverflow();
        case 3:
            throw std::out_of_range("vector::at");
        }
        finished = true;
    });
    const QList<ShownBox> boxes = watch.takeBoxes();
    if (text.isEmpty()) {
        QVERIFY(finished);
        QVERIFY(boxes.isEmpty());
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("青屿控制阀Cv/Kv值流量系数计算(V1.0)"));
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, text);
    QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// The box quotes a field as typed: markup in it is shown, not rendered.
void PartsTest::errorBoxShowsTextAsTyped() {
    const QString text = QStringLiteral("'<b>5</b>&lt;' is not a valid floating point value.");
    QString shown;
    bool plain = false;
    // Read from inside the box's loop, before the watch closes it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            plain = label->textFormat() == Qt::PlainText ||
                    (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
        }
        box->button(QMessageBox::Ok)->click();
    });
    // Closes the box should the reading above miss it.
    ModalWatch watch;
    kv::ui::runGuarded([] { throw kv::EConvertError("<b>5</b>&lt;"); });
    QCOMPARE(shown, text);
    QVERIFY2(plain, "the box renders the text as markup");
}

void PartsTest::programIcon() {
    // One image of 32 x 32 in 32-bit colour, from the program's resources.
    const QImage icon(QStringLiteral(":/icons/kvcalc-32.png"));
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(icon.hasAlphaChannel());
    QVERIFY(QGuiApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
}

// fonts-wqy-microhei's fontconfig file turns hinting off for Micro Hei: the
// window's Chinese glyphs are drawn unhinted, its Latin ones (DejaVu Sans)
// still hinted.
void PartsTest::hintingAsFontconfigSays() {
#ifdef Q_OS_WIN
    QSKIP("fontconfig's hinting rule is the Linux build's; Windows hints as its own font engine does");
#endif
    QWidget form;
    form.setFont(kv::ui::windowFont());
    const auto drawn = [](const QFont& font, const QString& text) {
        QImage image(64, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(2.0, 17.5), text);
        painter.end();
        return image;
    };
    QFont unhinted = form.font();
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    QCOMPARE(drawn(form.font(), QStringLiteral("阀前压力")), drawn(unhinted, QStringLiteral("阀前压力")));
    QVERIFY(drawn(form.font(), QStringLiteral("Kv")) != drawn(unhinted, QStringLiteral("Kv")));
}

KVCALC_TEST(PartsTest)
#include "PartsTest.moc"
