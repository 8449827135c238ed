#include "ResultPanel.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>

#include "Utf8.h"

using uishared::qs;

namespace {

QString resultFieldName(std::string_view code) { return QStringLiteral("edit_%1_result").arg(qs(code)); }

}  // namespace

ResultPanel::ResultPanel(QWidget& window, char decimalSeparator, QWidget* statusBar)
    : QLabel(statusBar), window_(window), decimalSeparator_(decimalSeparator) {
    setObjectName(QStringLiteral("ResultPanel"));
    // Clear of the bar's right edge, as the first panel's text is of its left.
    setContentsMargins(6, 0, 6, 0);
    if (auto* bar = qobject_cast<QStatusBar*>(statusBar)) bar->addPermanentWidget(this);
    for (QTabWidget* pages : window.findChildren<QTabWidget*>())
        connect(pages, &QTabWidget::currentChanged, this, &ResultPanel::showShowingPage);
}

void ResultPanel::watchResults(QWidget& page) {
    for (const kv::Calculation& calculation : kv::calculations()) {
        if (auto* result = page.findChild<QLineEdit*>(resultFieldName(calculation.code))) {
            const std::string_view code = calculation.code;
            connect(result, &QLineEdit::textEdited, this, [this, code] { forget(code); });
        }
    }
}

QString ResultPanel::textOf(const kv::Result& result, char decimalSeparator) {
    const std::string_view state = kv::stateText(result.state);
    // Cv is formatted like the result; its padding to five characters is
    // for a field, not for running text.
    const QString cv = qs(kv::cvText(result.kv, decimalSeparator)).trimmed();
    QString text = qs(state);
    if (!cv.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("   ")) + QStringLiteral("Cv = ") + cv;
    return text;
}

void ResultPanel::record(std::string_view code, const kv::Result& result) {
    texts_.insert_or_assign(std::string(code), textOf(result, decimalSeparator_));
    showShowingPage();
}

void ResultPanel::forget(std::string_view code) {
    if (const auto it = texts_.find(code); it != texts_.end()) texts_.erase(it);
    showShowingPage();
}

void ResultPanel::showShowingPage() {
    // The showing page is the one whose result field the window would show.
    for (const kv::Calculation& calculation : kv::calculations()) {
        const auto* result = window_.findChild<QLineEdit*>(resultFieldName(calculation.code));
        if (result && result->isVisibleTo(&window_)) {
            const auto it = texts_.find(calculation.code);
            setText(it == texts_.end() ? QString() : it->second);
            return;
        }
    }
    setText(QString());
}
