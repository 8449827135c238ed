// The recovery file as a crash leaves it: the real program, with a short
// interval, one tag copied through its test hook, killed; the next start
// offers the project back and restores the tag, still modified.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Utf8.h"
#include "WorkbenchWindow.h"

class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void killedProgramIsOfferedBack();
};

void RecoveryTest::killedProgramIsOfferedBack() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("KVCALC_RECOVERY_INTERVAL_MS"), QStringLiteral("100"));
    environment.insert(QStringLiteral("KVCALC_IEC_TEST_COPY_TAG"), QStringLiteral("1"));
    const QString example = dir.filePath(QStringLiteral("example.kvproj"));
    QVERIFY(QFile::copy(QStringLiteral(KVCALC_EXAMPLE_PROJECT), example));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KVCALC_IEC_PROGRAM), {example});
    QVERIFY(program.waitForStarted());
    const QString data = dir.filePath(QStringLiteral("data/qingyu-valve/kvcalc-iec"));
    const QString recovery = QDir(data).filePath(QStringLiteral("recovery.kvproj"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recovery), 15000);
    program.kill();
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(recovery));

    QSettings settings(dir.filePath(QStringLiteral("config/qingyu-valve/kvcalc-iec.conf")), QSettings::IniFormat);
    WorkbenchWindow window(&settings, data, '.');
    window.show();
    QString offer;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            offer = box->text();
            box->button(QMessageBox::Yes)->click();
        }
    });
    answer.start(20);
    window.start(QString());
    answer.stop();
    QVERIFY2(offer.contains(QStringLiteral("是否恢复")), qPrintable(offer));
    // The example's three tags and the copy of its first.
    QCOMPARE(window.project().tags.size(), std::size_t(4));
    QCOMPARE(uishared::qs(window.project().tags[1].number), QStringLiteral("FV-101-副本"));
    QVERIFY(window.project().tags[1].points == window.project().tags[0].points);
    QVERIFY(window.isWindowModified());
    QVERIFY(window.windowTitle().startsWith(QStringLiteral("example.kvproj")));
    // A clean close takes the recovery file away.
    window.undoStack().setClean();
    window.newProject();
    QVERIFY(window.close());
    QVERIFY(!QFile::exists(recovery));
}

QTEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
