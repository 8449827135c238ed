#pragma once
// The three pages as data (their fields, symbols, Chinese names and units)
// and the sizing of one page from its field texts and chosen units.
//
// Pipeline: field texts -> iec::read* (the program's number syntax, in the
// chosen units) -> unit table -> the library's units -> iec::size* ->
// Result; then the textbook's new formula on the same inputs, beside it.
// Failure: iec::Error naming the field ("flow" for the flow field, "atm"
// for the atmosphere).

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Calculations.h"
#include "Sizing.h"
#include "Units.h"

namespace iecui {

enum class Medium { Liquid, Gas, Steam };

struct FieldSpec {
    std::string_view suffix;  // the library's, but "flow" and "atm"
    std::string_view symbol;  // "P1"
    std::string_view name;    // "阀前压力"
    Quantity quantity;
    bool optional;                                 // may be left empty
    std::optional<double> initial = std::nullopt;  // in the library's unit, before anything is typed
};

struct PageSpec {
    Medium medium;
    std::string_view key;    // "liquid": the page's settings group
    std::string_view title;  // "液体"
    std::span<const FieldSpec> fields;
};

const PageSpec& pageSpec(Medium medium);
std::span<const PageSpec> pageSpecs();
// The field's label: symbol and name, "P1 阀前压力".
std::string fieldLabel(const FieldSpec& field);
// nullptr when the page has no such field.
const FieldSpec* findField(const PageSpec& page, std::string_view suffix);

// One field as the page holds it: the text as typed and the chosen unit.
struct Entry {
    std::string text;
    const Unit* unit = nullptr;
};
using Entries = std::map<std::string, Entry, std::less<>>;

// The textbook's new formula on the standard's inputs.
struct Textbook {
    std::string_view code;  // "nlkv", "nqkv", "nbhqt", "ngrqt"
    std::optional<kv::Result> result;
    double differencePercent = 0;  // (textbook − standard) / standard
    std::string derived;           // how its inputs came from the standard's: "r = ρ1/1000 = 0.9654 g/cm³"
    std::string unavailable;       // why there is no value, when there is none
};

struct Sizing {
    iec::Result result;
    Textbook textbook;
};

// Throws iec::Error, with the page's suffix of the field at fault.
Sizing size(Medium medium, const Entries& entries, char decimalSeparator);

}  // namespace iecui
