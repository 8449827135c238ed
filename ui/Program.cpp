#include <QApplication>

#include "Application.h"
#include "Main.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    kv::ui::setUpApplication();
    TMain_Form Main_Form;
    Main_Form.show();
    return application.exec();
}
