#pragma once
// What a screen reader says of each calculation field beyond its name (the
// label, set by LabeledEdit): the unit the field is read in.

class QWidget;

namespace kv::ui {

// "单位：kPa" for the pressures, "无单位" for FL, and the quantity for the
// result fields; every field of the pages within that widget (the window, or
// one calculation page).
void describeFields(QWidget& window);

}  // namespace kv::ui
