// kvcalc-iec's start-up: the workbench's first view painted under the
// program's start-up loads none of the image-format plugins (Linux, where
// the process's mappings can be read), and the menu bar's extension icon
// the start-up's style gives is Fusion's own, pixel for pixel, either way
// round. The plugins' check comes first: Fusion's own icon, made for the
// comparison, loads them.

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSettings>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "ProbeFreeStyle.h"
#include "StartUp.h"
#include "WorkbenchWindow.h"

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void firstViewLoadsNoImagePlugin();
    void extensionIconIsFusions_data();
    void extensionIconIsFusions();
};

void StartUpTest::firstViewLoadsNoImagePlugin() {
#ifndef Q_OS_LINUX
    QSKIP("the process's mappings are read from /proc");
#else
    iecui::setUpApplication();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("kvcalc-iec.ini")), QSettings::IniFormat);
    WorkbenchWindow window(&settings, dir.path(), '.');
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Every widget of the first view drawn, group boxes and menu bar too.
    QVERIFY(!window.grab().isNull());
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    for (const QByteArray& line : maps.readAll().split('\n'))
        QVERIFY2(!line.contains("/imageformats/"), line.constData());
#endif
}

void StartUpTest::extensionIconIsFusions_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void StartUpTest::extensionIconIsFusions() {
    QFETCH(Qt::LayoutDirection, direction);
    const ProbeFreeStyle style(QStringLiteral("fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QStyleOption option;
    option.direction = direction;
    const QIcon ours = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    const QIcon theirs = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    QVERIFY(!theirs.availableSizes().isEmpty());
    QCOMPARE(ours.availableSizes(), theirs.availableSizes());
    for (const QSize& size : theirs.availableSizes())
        QCOMPARE(ours.pixmap(size).toImage(), theirs.pixmap(size).toImage());
}

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
