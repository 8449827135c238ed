#include "FieldDescriptions.h"

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <string_view>

#include "Calculations.h"
#include "Utf8.h"

namespace kv::ui {
namespace {

// The units of the quantities behind the field suffixes; empty for none.
QString unitOf(std::string_view suffix) {
    if (suffix == "p1" || suffix == "p2" || suffix == "pc" || suffix == "pv") return QStringLiteral("kPa");
    if (suffix == "q" || suffix == "qn") return QStringLiteral("m3/h");
    if (suffix == "r") return QStringLiteral("g/cm3");
    if (suffix == "rn") return QStringLiteral("g/L");
    if (suffix == "t" || suffix == "tsh") return QStringLiteral("℃");
    if (suffix == "gs") return QStringLiteral("kg/h");
    return {};
}

QLineEdit* fieldOf(QWidget& window, std::string_view code, std::string_view suffix) {
    return window.findChild<QLineEdit*>(QStringLiteral("edit_%1_%2").arg(uishared::qs(code), uishared::qs(suffix)));
}

}  // namespace

void describeFields(QWidget& window) {
    for (const Calculation& calculation : calculations()) {
        for (const std::string_view suffix : calculation.inputs) {
            if (QLineEdit* field = fieldOf(window, calculation.code, suffix)) {
                const QString unit = unitOf(suffix);
                field->setAccessibleDescription(
                    unit.isEmpty() ? QStringLiteral("无单位") : QStringLiteral("单位：") + unit);
            }
        }
        if (QLineEdit* result = fieldOf(window, calculation.code, "result"))
            result->setAccessibleDescription(QStringLiteral("流量系数Kv，无单位"));
    }
}

}  // namespace kv::ui
