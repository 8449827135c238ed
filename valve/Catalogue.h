#pragma once
// Valve catalogues: the sizes of each valve type a tag can be given, read
// from a CSV file (RFC 4180, UTF-8, a header row), one valve a row:
//
//   type,dn,kvs,characteristic,rangeability,fl,xt,fd[,kv10,kv20,...,kv100]
//
//   type            a name, as "globe"; the selection picks among one type
//   dn              the nominal size, a whole number (DN50: 50), taken as d in mm
//   kvs             Kv at rated travel, m³/h
//   characteristic  "equal-percentage", "linear" or "table"
//   rangeability    R > 1, equal-percentage only (empty otherwise)
//   fl, xt, fd      FL, xT and Fd without fittings, each in (0, 1]
//   kv10 ... kv100  Kv/Kvs at 10 %, 20 %, ... 100 % of travel, table only
//                   (empty otherwise): rising, the last exactly 1
//
// The columns may come in any order; the header names each once. The ten
// kv columns come all or none. A column the header names that is not one of
// these is an error naming it, so that a misspelt column ("kv 10", "Kvs")
// cannot be passed over. Numbers are read by the program's one number
// syntax with '.' as the decimal separator; a cell of spaces only is empty.
//
// The first bad row (or a bad header) throws CatalogueError and nothing is
// loaded: a catalogue is taken whole or not at all.

#include <array>
#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace valve {

enum class Characteristic { EqualPercentage, Linear, Table };

// "equal-percentage", "linear", "table": as a catalogue writes them.
std::string_view characteristicName(Characteristic characteristic);

struct CatalogueValve {
    std::string type;
    int dn = 0;          // nominal size; the sizing takes it as d in mm
    double kvs_m3h = 0;  // Kv at rated travel
    Characteristic characteristic = Characteristic::EqualPercentage;
    double rangeability = 0;  // R, equal-percentage only (0 otherwise)
    double fl = 0;
    double xt = 0;
    double fd = 0;
    // Kv/Kvs at 10 %, 20 %, ... 100 % of travel; table only (zeros otherwise).
    std::array<double, 10> table{};
};

struct Catalogue {
    std::string fileName;
    std::vector<CatalogueValve> valves;  // in the file's order
};

enum class CatalogueErrorKind {
    ReadFailed,               // the stream failed, or the file cannot be opened
    NoHeader,                 // the input is empty
    Malformed,                // not CSV: a stray quote, a quoted cell left open
    UnknownColumn,            // the header names a column that is not a catalogue's
    DuplicateColumn,          // the header names a column twice
    MissingColumn,            // a required column, or one of the ten kv columns, is not in the header
    CellCount,                // a row with more or fewer cells than the header
    Missing,                  // a required cell is empty
    BadNumber,                // a text outside the number syntax, or beyond double's range
    NotWholeNumber,           // dn: not a whole number from 1 to 10000
    NotPositive,              // kvs: must be above zero
    OutsideZeroOne,           // fl, xt, fd: must lie in (0, 1]
    UnknownCharacteristic,    // characteristic: none of the three names
    RangeabilityNotAboveOne,  // equal-percentage: R must be above 1
    NotUsed,                  // rangeability or a kv cell given where the characteristic takes none
    TableNotRising,           // a kv cell not above the one before it (or not above 0)
    TableEndNotOne,           // kv100 is not 1
    DuplicateValve,           // a type and DN given twice
    NoValves,                 // a header and no rows
};

// The numbers a message quotes, so that a window can word the error in its
// own language; each empty where the message quotes none.
struct CatalogueErrorValues {
    std::optional<double> value{};           // the value at fault
    std::optional<double> limit{};           // the bound it broke: 1 for R, the cell before for a table
    std::optional<std::size_t> otherLine{};  // DuplicateValve: the line that gave it first
    std::size_t cellCount = 0;               // CellCount: the row's cells
    std::size_t headerCount = 0;             // CellCount: the header's cells
};

class CatalogueError : public std::runtime_error {
public:
    CatalogueError(CatalogueErrorKind kind, std::string fileName, std::size_t line, std::size_t column,
        std::string columnName, std::string message, CatalogueErrorValues values = {});

    CatalogueErrorKind kind() const { return kind_; }
    const std::string& fileName() const { return fileName_; }
    // The physical line, from 1; 0 when no one line is at fault (ReadFailed on opening).
    std::size_t line() const { return line_; }
    // The column's number, from 1, and its header name; 0 and empty when no
    // one cell is at fault.
    std::size_t column() const { return column_; }
    const std::string& columnName() const { return columnName_; }
    // English, without the place, no final full stop: "must be above zero (-4)".
    const std::string& message() const { return message_; }
    const CatalogueErrorValues& values() const { return values_; }
    // what(): "typical.csv: line 5, column 3 (kvs): must be above zero (-4)".

private:
    CatalogueErrorKind kind_;
    std::string fileName_;
    std::size_t line_;
    std::size_t column_;
    std::string columnName_;
    std::string message_;
    CatalogueErrorValues values_;
};

// fileName is only for the errors and Catalogue::fileName.
Catalogue readCatalogue(std::istream& in, std::string fileName);
// Names the errors by the path's file name.
Catalogue readCatalogueFile(const std::filesystem::path& path);

// The typical catalogue that ships with the programs (catalogues/typical.csv),
// looked for in this order:
//   <executableDir>/catalogues/typical.csv          the Windows folder
//   <executableDir>/../share/kvcalc/catalogues/typical.csv   an install on Linux
//   the source tree's catalogues/typical.csv        programs and tests run from the build tree
// Empty when none of them is a file.
std::optional<std::filesystem::path> findTypicalCatalogue(const std::filesystem::path& executableDir);
// The folder of the running program (/proc/self/exe, GetModuleFileNameW);
// empty when it cannot be found.
std::filesystem::path executableDirectory();

}  // namespace valve
