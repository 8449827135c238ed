#pragma once
// kvcalc-iec's start-up, before its first window: the title, the icon,
// Qt's own texts in Chinese, one helper thread, and a style that reads Qt's
// pictures without loading the image-format plugins (ProbeFreeStyle).

namespace iecui {

// Needs the QApplication; call it before any widget is made.
void setUpApplication();

}  // namespace iecui
