#include "ErrorHandler.h"

#include <QApplication>
#include <QMessageBox>

#include "Application.h"

namespace kv::ui {

void showError(const QString& text) {
    loadQtTranslations();
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
        QApplication::activeWindow());
    // The text quotes a field as typed; a "<b>" in it is not markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace kv::ui
