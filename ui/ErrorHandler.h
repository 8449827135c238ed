#pragma once
// Where a failed click ends: the application's one error handler.
//
// Qt's own frames must never see an exception (Debian builds Qt without
// exception support, and a throw out of a slot is undefined behaviour), so
// every click handler runs inside runGuarded, which hands the failure to
// showError and lets the event loop go on.

#include <QString>

#include <exception>

#include "Errors.h"
#include "Utf8.h"

namespace kv::ui {

// The modal stop box, captioned with the application title, one OK button.
void showError(const QString& text);

template <class Handler>
void runGuarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const ECalcError& error) {
        showError(uishared::qs(boxText(error)));
    } catch (const std::exception& error) {
        // Not a calculation's failure, so no full stop is added to its text.
        showError(uishared::qs(error.what()));
    }
}

}  // namespace kv::ui
