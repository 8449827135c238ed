#pragma once
// The sizing of one page from its field texts and chosen units.
//
// Pipeline: field texts and units -> the page reader (iec::FieldNumbers,
// the program's number syntax; the unit table) -> the library's inputs ->
// iec::size* -> Result; then the textbook's new formula on the same inputs,
// beside it. Failure: every field that cannot be read at once
// (iec::FieldErrors), or else the first value at fault (iec::Error), named
// by the page's suffixes ("flow" for the flow field, "atm" for the
// atmosphere).

#include "PageReader.h"
#include "PageSpecs.h"
#include "Sizing.h"
#include "TextbookComparison.h"

namespace iecui {

struct Sizing {
    iec::Result result;
    Textbook textbook;
};

Sizing size(Medium medium, const Entries& entries, char decimalSeparator);

}  // namespace iecui
