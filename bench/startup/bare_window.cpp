// The least a Qt Widgets program can show: one window of the main window's
// size holding one label. The start-up benchmark measures kvcalc against it.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(709, 418);
    QLabel label(QStringLiteral("Kv"), &window);
    label.move(8, 8);
    window.show();
    return application.exec();
}
