#pragma once
// A workbench point's sizing as a sizing page shows it: the page's entries
// of the inputs the point was sized with (each in the library's unit), and
// the textbook value beside the standard's, so that the page's results view
// and report serve the workbench unchanged.

#include <optional>
#include <string_view>

#include "PageReader.h"
#include "PageSizing.h"
#include "PageSpecs.h"
#include "Project.h"
#include "Workbench.h"

namespace iecui {

Medium pageMedium(project::Medium medium);

// The input of a page's field ("p1", "rho", "xt"), in the library's
// unit; empty where the input has none ("flow" is read by pageEntries).
std::optional<double> inputValue(const workbench::PointInput& input, std::string_view suffix);

// Every field of the point's page; an input not given is an empty text.
Entries pageEntries(const workbench::PointInput& input, char decimalSeparator);

// The result beside the textbook formula on the same inputs.
Sizing pointSizing(const workbench::PointInput& input, const iec::Result& result, char decimalSeparator);

}  // namespace iecui
