#include "ErrorHandler.h"

#include <QApplication>
#include <QMessageBox>

namespace kv::ui {

void showError(const QString& text)
{
    QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(), text,
                          QMessageBox::Ok);
}

}  // namespace kv::ui
