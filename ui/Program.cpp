#include <QApplication>

#include "Application.h"
#include "Main.h"

int main(int, char* argv[]) {
    // The program has no command line: Qt sees the program's name alone, so
    // that no argument ("-reverse", "-style") changes the window. Qt's
    // environment variables still apply.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    kv::ui::setUpApplication();
    TMain_Form Main_Form;
    Main_Form.show();
    return application.exec();
}
