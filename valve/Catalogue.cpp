#include "Catalogue.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <map>
#include <span>
#include <utility>

#include "Csv.h"
#include "Errors.h"
#include "NumberSyntax.h"
#include "NumberText.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace valve {

std::string_view characteristicName(Characteristic characteristic) {
    switch (characteristic) {
    case Characteristic::EqualPercentage:
        return "equal-percentage";
    case Characteristic::Linear:
        return "linear";
    case Characteristic::Table:
        return "table";
    }
    return "";
}

namespace {

std::string placeText(std::string_view fileName, std::size_t line, std::size_t column, std::string_view columnName) {
    std::string text(fileName);
    if (line > 0) text += ": line " + std::to_string(line);
    if (column > 0) text += ", column " + std::to_string(column) + " (" + std::string(columnName) + ")";
    return text;
}

std::string numberText(double value) { return kv::shortestText(value, '.'); }

// The header's columns, by their place in kColumns.
enum Column : std::size_t { Type, Dn, Kvs, CharacteristicColumn, Rangeability, Fl, Xt, Fd, Kv10 };
constexpr std::size_t kTablePoints = 10;
constexpr std::size_t kColumnCount = Kv10 + kTablePoints;
constexpr std::size_t kRequiredColumns = Kv10;
constexpr std::array<std::string_view, kColumnCount> kColumns = {"type", "dn", "kvs", "characteristic", "rangeability",
    "fl", "xt", "fd", "kv10", "kv20", "kv30", "kv40", "kv50", "kv60", "kv70", "kv80", "kv90", "kv100"};
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
constexpr int kLargestDn = 10000;

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

class Reader {
public:
    Reader(std::istream& in, std::string fileName) : csv_(in), fileName_(std::move(fileName)) { at_.fill(kNoColumn); }

    Catalogue read();

private:
    [[noreturn]] void fail(
        CatalogueErrorKind kind, std::size_t line, std::string message, CatalogueErrorValues values = {}) const {
        throw CatalogueError(kind, fileName_, line, 0, "", std::move(message), values);
    }
    // A fault in one cell of the current row.
    [[noreturn]] void failAt(
        CatalogueErrorKind kind, Column column, std::string message, CatalogueErrorValues values = {}) const {
        throw CatalogueError(
            kind, fileName_, csv_.line(), at_[column] + 1, std::string(kColumns[column]), std::move(message), values);
    }

    void readHeader();
    CatalogueValve readRow(std::span<const std::string> cells);
    const std::string& cell(Column column) const { return row_[at_[column]]; }
    bool given(Column column) const { return at_[column] != kNoColumn && !blank(cell(column)); }
    double number(Column column) const;
    double factor(Column column) const;
    void requireEmpty(Column column, const CatalogueValve& valve) const;

    kvcli::CsvReader csv_;
    std::string fileName_;
    std::array<std::size_t, kColumnCount> at_{};
    std::size_t headerCells_ = 0;
    const std::string* row_ = nullptr;
};

void Reader::readHeader() {
    const auto status = csv_.next();
    if (csv_.readFailed()) fail(CatalogueErrorKind::ReadFailed, csv_.line(), "read error");
    if (status == kvcli::CsvReader::Status::End)
        fail(CatalogueErrorKind::NoHeader, 1, "no header row: the file is empty");
    if (status == kvcli::CsvReader::Status::Malformed)
        fail(CatalogueErrorKind::Malformed, csv_.line(), "malformed header: " + csv_.problem());
    const auto header = csv_.cells();
    headerCells_ = header.size();
    for (std::size_t place = 0; place < header.size(); ++place) {
        const std::string name(header[place]);
        std::size_t column = 0;
        while (column < kColumnCount && kColumns[column] != name) ++column;
        if (column == kColumnCount)
            throw CatalogueError(CatalogueErrorKind::UnknownColumn, fileName_, csv_.line(), place + 1, name,
                "unknown column '" + name + "'");
        if (at_[column] != kNoColumn)
            throw CatalogueError(CatalogueErrorKind::DuplicateColumn, fileName_, csv_.line(), place + 1, name,
                "the header names column '" + name + "' twice");
        at_[column] = place;
    }
    const bool anyTable = std::any_of(at_.begin() + Kv10, at_.end(), [](std::size_t at) { return at != kNoColumn; });
    const std::size_t needed = anyTable ? kColumnCount : kRequiredColumns;
    for (std::size_t column = 0; column < needed; ++column) {
        if (at_[column] == kNoColumn)
            fail(CatalogueErrorKind::MissingColumn, csv_.line(),
                "the header has no '" + std::string(kColumns[column]) + "' column");
    }
}

double Reader::number(Column column) const {
    const std::string& text = cell(column);
    if (blank(text)) failAt(CatalogueErrorKind::Missing, column, "required, but empty");
    kv::Extended value;
    try {
        value = kv::StrToFloat(text, '.');
    } catch (const kv::EConvertError& e) {
        failAt(CatalogueErrorKind::BadNumber, column, e.message());
    }
    // Checked before the conversion, which is undefined beyond double's range.
    if (std::fabs(value) > static_cast<kv::Extended>(DBL_MAX))
        failAt(CatalogueErrorKind::BadNumber, column, "'" + text + "' is beyond the range of a double");
    return static_cast<double>(value);
}

double Reader::factor(Column column) const {
    const double value = number(column);
    if (!(value > 0 && value <= 1))
        failAt(CatalogueErrorKind::OutsideZeroOne, column,
            "must lie above 0 and not above 1 (" + numberText(value) + ")", {.value = value});
    return value;
}

void Reader::requireEmpty(Column column, const CatalogueValve& valve) const {
    if (given(column))
        failAt(CatalogueErrorKind::NotUsed, column,
            "must be empty: " + std::string(characteristicName(valve.characteristic)) + " takes none");
}

CatalogueValve Reader::readRow(std::span<const std::string> cells) {
    row_ = cells.data();
    CatalogueValve valve;
    valve.type = cell(Type);
    if (blank(valve.type)) failAt(CatalogueErrorKind::Missing, Type, "required, but empty");

    const double dn = number(Dn);
    if (!(dn >= 1 && dn <= kLargestDn && dn == std::floor(dn)))
        failAt(CatalogueErrorKind::NotWholeNumber, Dn,
            "must be a whole number from 1 to " + std::to_string(kLargestDn) + " (" + numberText(dn) + ")",
            {.value = dn, .limit = kLargestDn});
    valve.dn = static_cast<int>(dn);

    valve.kvs_m3h = number(Kvs);
    if (!(valve.kvs_m3h > 0))
        failAt(CatalogueErrorKind::NotPositive, Kvs, "must be above zero (" + numberText(valve.kvs_m3h) + ")",
            {.value = valve.kvs_m3h});

    const std::string& name = cell(CharacteristicColumn);
    if (name == "equal-percentage") {
        valve.characteristic = Characteristic::EqualPercentage;
    } else if (name == "linear") {
        valve.characteristic = Characteristic::Linear;
    } else if (name == "table") {
        valve.characteristic = Characteristic::Table;
    } else if (blank(name)) {
        failAt(CatalogueErrorKind::Missing, CharacteristicColumn, "required, but empty");
    } else {
        failAt(CatalogueErrorKind::UnknownCharacteristic, CharacteristicColumn,
            "'" + name + "' is none of equal-percentage, linear, table");
    }

    if (valve.characteristic == Characteristic::EqualPercentage) {
        valve.rangeability = number(Rangeability);
        if (!(valve.rangeability > 1))
            failAt(CatalogueErrorKind::RangeabilityNotAboveOne, Rangeability,
                "must be above 1 (" + numberText(valve.rangeability) + ")",
                {.value = valve.rangeability, .limit = 1.0});
    } else {
        requireEmpty(Rangeability, valve);
    }

    valve.fl = factor(Fl);
    valve.xt = factor(Xt);
    valve.fd = factor(Fd);

    if (valve.characteristic == Characteristic::Table) {
        if (at_[Kv10] == kNoColumn)
            failAt(CatalogueErrorKind::MissingColumn, CharacteristicColumn,
                "a table valve needs the columns kv10 to kv100, which the header does not name");
        double before = 0;
        for (std::size_t point = 0; point < kTablePoints; ++point) {
            const auto column = static_cast<Column>(Kv10 + point);
            const double ratio = number(column);
            if (!(ratio > before))
                failAt(CatalogueErrorKind::TableNotRising, column,
                    "must rise: " + numberText(ratio) + " is not above " +
                        (point == 0 ? std::string("0")
                                    : std::string(kColumns[column - 1]) + "'s " + numberText(before)),
                    {.value = ratio, .limit = before});
            valve.table[point] = ratio;
            before = ratio;
        }
        if (valve.table.back() != 1)
            failAt(CatalogueErrorKind::TableEndNotOne, static_cast<Column>(kColumnCount - 1),
                "must be 1, Kv at rated travel being Kvs (" + numberText(valve.table.back()) + ")",
                {.value = valve.table.back(), .limit = 1.0});
    } else if (at_[Kv10] != kNoColumn) {
        for (std::size_t point = 0; point < kTablePoints; ++point)
            requireEmpty(static_cast<Column>(Kv10 + point), valve);
    }
    return valve;
}

Catalogue Reader::read() {
    readHeader();
    Catalogue catalogue{fileName_, {}};
    // Each type and DN once, with the line that gave it.
    std::map<std::pair<std::string, int>, std::size_t> lineOf;
    for (;;) {
        kvcli::CsvReader::Status status;
        try {
            status = csv_.next();
        } catch (const kvcli::CsvError& error) {
            fail(CatalogueErrorKind::Malformed, error.line(), error.what());
        }
        if (csv_.readFailed()) fail(CatalogueErrorKind::ReadFailed, csv_.line(), "read error");
        if (status == kvcli::CsvReader::Status::End) break;
        if (status == kvcli::CsvReader::Status::Malformed)
            fail(CatalogueErrorKind::Malformed, csv_.line(), csv_.problem());
        // The reader's cells are views into its buffer; a catalogue's rows are few.
        const auto views = csv_.cells();
        const std::vector<std::string> cells(views.begin(), views.end());
        if (cells.size() != headerCells_)
            fail(CatalogueErrorKind::CellCount, csv_.line(),
                "the row has " + std::to_string(cells.size()) + " cells, the header " + std::to_string(headerCells_),
                {.cellCount = cells.size(), .headerCount = headerCells_});
        CatalogueValve valve = readRow(cells);
        const auto [place, added] = lineOf.try_emplace({valve.type, valve.dn}, csv_.line());
        if (!added)
            failAt(CatalogueErrorKind::DuplicateValve, Dn,
                valve.type + " DN" + std::to_string(valve.dn) + " is given on line " + std::to_string(place->second) +
                    " already",
                {.value = valve.dn, .otherLine = place->second});
        catalogue.valves.push_back(std::move(valve));
    }
    if (catalogue.valves.empty()) fail(CatalogueErrorKind::NoValves, csv_.line(), "the catalogue has no valves");
    return catalogue;
}

}  // namespace

CatalogueError::CatalogueError(CatalogueErrorKind kind, std::string fileName, std::size_t line, std::size_t column,
    std::string columnName, std::string message, CatalogueErrorValues values)
    : std::runtime_error(placeText(fileName, line, column, columnName) + ": " + message), kind_(kind),
      fileName_(std::move(fileName)), line_(line), column_(column), columnName_(std::move(columnName)),
      message_(std::move(message)), values_(values) {}

Catalogue readCatalogue(std::istream& in, std::string fileName) { return Reader(in, std::move(fileName)).read(); }

Catalogue readCatalogueFile(const std::filesystem::path& path) {
    const std::string fileName = reinterpret_cast<const char*>(path.filename().u8string().c_str());
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CatalogueError(CatalogueErrorKind::ReadFailed, fileName, 0, 0, "", "cannot be opened");
    return readCatalogue(in, fileName);
}

std::optional<std::filesystem::path> findTypicalCatalogue(const std::filesystem::path& executableDir) {
    std::vector<std::filesystem::path> places;
    if (!executableDir.empty()) {
        places.push_back(executableDir / "catalogues");
        places.push_back(executableDir / ".." / "share" / "kvcalc" / "catalogues");
    }
    places.emplace_back(KVCALC_SOURCE_CATALOGUES);
    for (const auto& place : places) {
        std::error_code error;
        const auto path = place / "typical.csv";
        if (std::filesystem::is_regular_file(path, error)) return path.lexically_normal();
    }
    return std::nullopt;
}

std::filesystem::path executableDirectory() {
    std::error_code error;
#ifdef _WIN32
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    return std::filesystem::path(name).parent_path();
#else
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
#endif
}

}  // namespace valve
