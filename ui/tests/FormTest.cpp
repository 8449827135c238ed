// The window as the form describes it: frame, page tree, every control's
// kind, place, size and text, the glyph, the status bar and the tab order.

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "BitBtn.h"
#include "Fixture.h"
#include "FormTables.h"
#include "LabeledEdit.h"
#include "Main.h"
#include "PictureBox.h"
#include "TestMain.h"

namespace {

QString u8(const char8_t* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

const table::CalcPage* calcPageOf(const char* sheet) {
    for (const table::CalcPage& page : table::kCalcPages)
        if (qstrcmp(page.sheet, sheet) == 0) return &page;
    return nullptr;
}

// The colours of an image's opaque pixels, and their bounding box.
struct Opaque {
    QSet<QRgb> colours;
    QRect bounds;
};

Opaque opaquePixels(const QImage& image) {
    Opaque result;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) {
                result.colours.insert(image.pixel(x, y) | 0xff000000u);
                result.bounds |= QRect(x, y, 1, 1);
            }
    return result;
}

}  // namespace

class FormTest : public WindowFixture {
    Q_OBJECT

private slots:
    // A window's creation and activation is what a case costs (seconds each
    // on Windows under Wine), and most cases only look at the window after
    // bringing their own page to the front: those share one window. The
    // cases that read the window as it opens get a fresh one each.
    void init() {
        if (!hasWindow() || readsTheOpeningWindow()) openWindow();
    }
    void cleanup() {
        if (readsTheOpeningWindow())
            closeWindow();
        else
            expectNoBoxes();
    }
    void cleanupTestCase() {
        if (hasWindow()) closeWindow();
    }

    void frame();
    void statusBar();
    void topPages_data();
    void topPages();
    void calcPages_data();
    void calcPages();
    void controls_data();
    void controls();
    void showingButtonIsDefault_data();
    void showingButtonIsDefault();
    void groupBoxesWhite_data();
    void groupBoxesWhite();
    void glyph();
    void tabOrder_data();
    void tabOrder();

private:
    // The first pages, the empty result panel, the frame's place: what a
    // fresh window shows and a case before it may have changed.
    static bool readsTheOpeningWindow() {
        const QByteArrayView name(QTest::currentTestFunction());
        return name == "frame" || name == "statusBar" || name == "topPages";
    }
};

void FormTest::frame() {
    TMain_Form& form = window();
    QCOMPARE(form.objectName(), QStringLiteral("Main_Form"));
    QCOMPARE(form.windowTitle(), QStringLiteral("青屿控制阀Cv/Kv值流量系数计算(V1.0)"));
    QCOMPARE(form.size(), QSize(709, 418));
    QCOMPARE(form.minimumSize(), QSize(709, 418));
    QCOMPARE(form.maximumSize(), QSize(709, 418));

    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);

    // Centred frame and all, as the platform frames it; the offscreen
    // platform draws a frame, so the client area alone would be off centre.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outside = form.frameGeometry();
    QVERIFY2(outside.size() != form.size(), "no frame to centre");
    QCOMPARE(outside.topLeft(), QPoint(screen.x() + std::max(0, (screen.width() - outside.width()) / 2),
                                    screen.y() + std::max(0, (screen.height() - outside.height()) / 2)));

    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
#ifdef Q_OS_WIN
    QCOMPARE(form.font().families(), QStringList{QStringLiteral("MS Sans Serif")});
#else
    // The faces that stand in for "MS Sans Serif", by the names Qt finds.
    QCOMPARE(
        form.font().families(), (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")}));
    QCOMPARE(QFontInfo(form.font()).family(), QStringLiteral("DejaVu Sans"));
#endif
    QCOMPARE(QFontInfo(form.font()).pixelSize(), 11);
    QCOMPARE(QFontMetrics(form.font()).height(), 13);
    QVERIFY(!QFontInfo(form.font()).bold());

    // Every Chinese text of the window needs a face that holds its glyphs.
    QVERIFY(QFontMetrics(form.font()).inFontUcs4(U'阀'));
    QVERIFY(QFontMetrics(form.font()).inFontUcs4(U'℃'));

    auto* top = pageControl();
    QVERIFY(top);
    QCOMPARE(top->geometry(), QRect(0, 0, 709, 399));
    QCOMPARE(top->tabPosition(), QTabWidget::North);
    // All four top tabs in one row, without scroll arrows.
    int tabsWidth = 0;
    for (int i = 0; i < top->count(); ++i) tabsWidth += top->tabBar()->tabRect(i).width();
    QVERIFY2(tabsWidth <= top->width(), qPrintable(QString::number(tabsWidth)));
}

void FormTest::statusBar() {
    auto* bar = find<QStatusBar>("StatusBar1");
    QVERIFY(bar);
    QCOMPARE(bar->parentWidget(), static_cast<QWidget*>(&window()));
    QCOMPARE(bar->geometry(), QRect(0, 399, 709, 19));
    QCOMPARE(bar->currentMessage(), QStringLiteral("      官方地址：") + QStringLiteral(KVCALC_MAKER_URL));
    QVERIFY(!bar->isSizeGripEnabled());
    // The system's status-bar font and face colour, not the window's.
    const QFont systemFont = QApplication::font(bar);
    QCOMPARE(bar->font().family(), systemFont.family());
    QCOMPARE(QFontInfo(bar->font()).pixelSize(), QFontInfo(systemFont).pixelSize());
    QVERIFY(bar->font().family() != window().font().family());
    QCOMPARE(bar->palette().color(QPalette::Window), QApplication::palette(bar).color(QPalette::Window));

    // The second panel, empty until a calculation succeeds, at the right end
    // and clear of the first panel's text.
    auto* panel = bar->findChild<QLabel*>(QStringLiteral("ResultPanel"));
    QVERIFY(panel);
    QVERIFY(panel->text().isEmpty());
    panel->setText(QStringLiteral("一般流动   Cv = 20.44"));
    QApplication::processEvents();
    QCOMPARE(bar->geometry(), QRect(0, 399, 709, 19));
    QVERIFY(panel->isVisible());
    QVERIFY2(panel->geometry().right() >= bar->width() - 12, qPrintable(QString::number(panel->geometry().right())));
    QVERIFY(bar->rect().contains(panel->geometry()));
    QVERIFY(panel->x() > QFontMetrics(bar->font()).horizontalAdvance(bar->currentMessage()));
    QCOMPARE(panel->font().family(), bar->font().family());
}

void FormTest::showingButtonIsDefault_data() { calcPages_data(); }

// Every calculate button is a default button and looks like one.
void FormTest::showingButtonIsDefault() {
    QFETCH(int, index);
    const table::CalcPage& row = table::kCalcPages[index];
    showPage(row.sheet);
    auto* button = find<BitBtn>(row.tabOrder[1]);
    QVERIFY(button);
    QVERIFY(button->isDefault());
    QVERIFY(!button->autoDefault());
    const QImage asDefault = button->grab().toImage();
    button->setDefault(false);
    const QImage plain = button->grab().toImage();
    button->setDefault(true);
    QVERIFY2(asDefault != plain, "a default button drawn like any other");
}

void FormTest::groupBoxesWhite_data() { calcPages_data(); }

// Inside its frame a group box shows the page's white wherever no control
// stands, beside the pictures' white margins: nothing tints the page.
void FormTest::groupBoxesWhite() {
    QFETCH(int, index);
    const table::CalcPage& row = table::kCalcPages[index];
    showPage(row.sheet);
    auto* box = find<QGroupBox>(row.groupBox);
    QVERIFY(box);
    const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRegion open(box->rect().adjusted(4, 20, -4, -4));
    for (const QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) open -= child->geometry();
    int tinted = 0;
    QPoint first;
    for (const QRect& part : open)
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                if (drawn.pixel(x, y) != 0xffffffffu && tinted++ == 0) first = QPoint(x, y);
    QVERIFY2(tinted == 0, qPrintable(QStringLiteral("%1 pixels not white, the first at %2,%3: %4")
                                         .arg(tinted)
                                         .arg(first.x())
                                         .arg(first.y())
                                         .arg(QColor(drawn.pixel(first)).name())));
}

void FormTest::topPages_data() {
    QTest::addColumn<int>("index");
    int index = 0;
    for (const table::TopPage& page : table::kTopPages) QTest::newRow(page.sheet) << index++;
}

void FormTest::topPages() {
    QFETCH(int, index);
    const table::TopPage& row = table::kTopPages[index];
    auto* top = pageControl();
    QCOMPARE(top->count(), 4);
    QCOMPARE(top->currentIndex(), 0);
    QWidget* sheet = widget(row.sheet);
    QVERIFY(sheet);
    QCOMPARE(top->indexOf(sheet), index);
    QCOMPARE(top->tabText(index), u8(row.caption));

    auto* pages = find<QTabWidget>(row.pageControl);
    QVERIFY(pages);
    QCOMPARE(pages->parentWidget(), sheet);
    QCOMPARE(pages->tabPosition(), QTabWidget::South);
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->currentIndex(), row.firstSubPage);
    top->setCurrentIndex(index);
    QCOMPARE(pages->geometry(), sheet->rect());
}

void FormTest::calcPages_data() {
    QTest::addColumn<int>("index");
    int index = 0;
    for (const table::CalcPage& page : table::kCalcPages) QTest::newRow(page.sheet) << index++;
}

void FormTest::calcPages() {
    QFETCH(int, index);
    const table::CalcPage& row = table::kCalcPages[index];
    showPage(row.sheet);
    QWidget* sheet = widget(row.sheet);
    auto* pages = find<QTabWidget>(row.pageControl);
    QVERIFY(sheet && pages);
    QCOMPARE(pages->indexOf(sheet), row.index);
    QCOMPARE(pages->tabText(row.index), u8(row.caption));

    auto* box = find<QGroupBox>(row.groupBox);
    QVERIFY(box);
    QCOMPARE(box->parentWidget(), sheet);
    // Held to the page's top edge across its full width; taller than the page.
    QCOMPARE(box->geometry(), QRect(0, 0, sheet->width(), 360));
    QCOMPARE(box->title(), u8(row.groupTitle));

    auto* image = find<PictureBox>(row.image);
    QVERIFY(image);
    QCOMPARE(image->parentWidget(), static_cast<QWidget*>(box));
    QCOMPARE(image->geometry(), row.imagePlace);
    QCOMPARE(image->picture(), QStringLiteral(":/pictures/picture%1.jpg").arg(QLatin1String(row.image + 5)));
}

void FormTest::controls_data() {
    QTest::addColumn<int>("index");
    int index = 0;
    for (const table::Control& control : table::kControls) QTest::newRow(control.name) << index++;
}

void FormTest::controls() {
    QFETCH(int, index);
    const table::Control& row = table::kControls[index];
    const table::CalcPage* page = calcPageOf(row.sheet);
    QVERIFY(page);
    showPage(row.sheet);
    QWidget* control = widget(row.name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), widget(page->groupBox));
    QVERIFY(control->isVisible());
    const QString text = u8(row.text);
    const QFontMetrics metrics(window().font());

    switch (row.kind) {
    case table::Kind::Field: {
        auto* edit = qobject_cast<LabeledEdit*>(control);
        QVERIFY(edit);
        QCOMPARE(edit->geometry(), row.place);
        QCOMPARE(edit->labelText(), text);
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!edit->isReadOnly());
        QVERIFY(edit->isEnabled());
        QCOMPARE(edit->font(), window().font());
        // The label: sized to its text, spaces included, right edge 3 px
        // left of the field, centred by integer division.
        const QLabel* label = edit->label();
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->parentWidget(), control->parentWidget());
        QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(text), 13));
        QCOMPARE(label->geometry().right() + 1, row.place.left() - 3);
        QCOMPARE(label->y(), row.place.top() + (21 - 13) / 2);
        break;
    }
    case table::Kind::Button: {
        auto* button = qobject_cast<BitBtn*>(control);
        QVERIFY(button);
        QCOMPARE(button->geometry(), row.place);
        QCOMPARE(button->text(), text);
        QVERIFY(button->isEnabled());
        break;
    }
    case table::Kind::UnitLabel: {
        auto* label = qobject_cast<QLabel*>(control);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->geometry(), QRect(row.place.topLeft(), QSize(metrics.horizontalAdvance(text), 13)));
        break;
    }
    case table::Kind::SectionLabel: {
        auto* label = qobject_cast<QLabel*>(control);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->geometry(), row.place);
        break;
    }
    }
}

void FormTest::glyph() {
    // The resource as drawn: 36 x 18, a 16-colour palette, olive at the
    // bottom left.
    const QImage picture(QStringLiteral(":/glyphs/tick.xpm"));
    QCOMPARE(picture.size(), QSize(36, 18));
    QCOMPARE(QColor(picture.pixel(0, 17)), QColor(128, 128, 0));
    const QSet<QRgb> vga = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080,
        0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 36; ++x)
            QVERIFY2(
                vga.contains(picture.pixel(x, y) | 0xff000000u), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));

    for (const table::CalcPage& page : table::kCalcPages) {
        const auto* button = find<BitBtn>(page.tabOrder[1]);
        QVERIFY2(button, page.tabOrder[1]);
        QCOMPARE(button->iconSize(), QSize(18, 18));
        const QImage normal =
            button->icon().pixmap(18, 18, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage disabled =
            button->icon().pixmap(18, 18, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(normal.size(), QSize(18, 18));
        QCOMPARE(disabled.size(), QSize(18, 18));

        // The tick: 16 x 15, green with bright green and navy edges; the
        // olive background is transparent.
        const Opaque tick = opaquePixels(normal);
        QCOMPARE(tick.bounds.size(), QSize(16, 15));
        QCOMPARE(tick.colours, (QSet<QRgb>{0xff008000, 0xff00ff00, 0xff000080}));
        QCOMPARE(qAlpha(normal.pixel(0, 17)), 0);
        // Bright green along the upper edges, navy along the lower ones,
        // green inside.
        const auto opaque = [&](int x, int y) {
            return normal.rect().contains(x, y) && qAlpha(normal.pixel(x, y)) != 0;
        };
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                if (!opaque(x, y)) continue;
                const QRgb colour = normal.pixel(x, y) | 0xff000000u;
                const QString at = QStringLiteral("%1,%2").arg(x).arg(y);
                if (!opaque(x, y - 1))
                    QVERIFY2(colour == 0xff00ff00, qPrintable(at));
                else if (!opaque(x, y + 1))
                    QVERIFY2(colour == 0xff000080, qPrintable(at));
                else if (opaque(x - 1, y) && opaque(x + 1, y))
                    QVERIFY2(colour == 0xff008000, qPrintable(at));
                // The disabled image is the same tick, embossed in grey.
                QVERIFY2((disabled.pixel(x, y) | 0xff000000u) == 0xff808080, qPrintable(at));
            }
        const Opaque outline = opaquePixels(disabled);
        QCOMPARE(outline.colours, (QSet<QRgb>{0xff808080, 0xffffffff}));
    }
}

void FormTest::tabOrder_data() { calcPages_data(); }

// Tab steps from the top tab row through the sub tab row and the page's
// controls back to the top row; Shift+Tab walks the same circle backwards.
void FormTest::tabOrder() {
    QFETCH(int, index);
    const table::CalcPage& row = table::kCalcPages[index];
    showPage(row.sheet);
    auto* top = pageControl();
    auto* sub = find<QTabWidget>(row.pageControl);

    QList<QWidget*> circle = {top->tabBar(), sub->tabBar()};
    for (const char* name : row.tabOrder)
        if (name) circle.append(widget(name));
    circle.append(top->tabBar());

    top->tabBar()->setFocus();
    for (qsizetype i = 1; i < circle.size(); ++i) {
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), circle[i]);
    }
    for (qsizetype i = circle.size() - 2; i >= 0; --i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), circle[i]);
    }
}

KVCALC_TEST(FormTest)
#include "FormTest.moc"
