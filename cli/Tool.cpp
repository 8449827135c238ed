#include "Tool.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Calculations.h"
#include "Csv.h"
#include "Errors.h"
#include "IecCodes.h"

namespace kvcli {

namespace {

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
constexpr std::size_t kFlushAt = 1 << 16;

std::string joined(std::span<const std::string_view> words) {
    std::string text;
    for (const auto word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

std::string allCodes() {
    std::string text;
    for (const auto& calc : kv::calculations()) {
        if (!text.empty()) text += ' ';
        text += calc.code;
    }
    for (const IecCode& code : iecCodes()) (text += ' ') += code.code;
    return text;
}

}  // namespace

int runSingle(std::string_view code, std::span<const std::string> assignments, bool details, char separator,
    std::ostream& out, std::ostream& err) {
    const kv::Calculation* calc = kv::findCalculation(code);
    const IecCode* sizing = calc ? nullptr : findIecCode(code);
    if (!calc && !sizing)
        throw UsageError("unknown calculation code '" + std::string(code) + "' (the codes are: " + allCodes() + ")");
    const std::span<const std::string_view> inputs = calc ? calc->inputs : sizing->inputs;

    std::array<std::string, kToolSuffixes.size()> texts;
    std::array<bool, kToolSuffixes.size()> given{};
    for (const std::string& arg : assignments) {
        const auto eq = arg.find('=');
        if (eq == std::string::npos) throw UsageError("argument '" + arg + "' is not of the form SUFFIX=TEXT");
        const std::string_view suffix = std::string_view(arg).substr(0, eq);
        const int index = toolFieldIndex(suffix);
        if (index < 0)
            throw UsageError(
                "unknown field '" + std::string(suffix) + "' (the fields are: " + joined(kToolSuffixes) + ")");
        if (std::find(inputs.begin(), inputs.end(), suffix) == inputs.end())
            throw UsageError(std::string(code) + " does not use field '" + std::string(suffix) +
                             "' (its fields are: " + joined(inputs) + ")");
        if (given[index]) throw UsageError("field '" + std::string(suffix) + "' is given twice");
        given[index] = true;
        texts[index] = arg.substr(eq + 1);
    }
    static const std::string none;
    const auto text = [&texts](std::string_view suffix) -> const std::string& {
        const int index = toolFieldIndex(suffix);
        return index < 0 ? none : texts[index];
    };
    if (sizing) return runIecSingle(*sizing, text, details, separator, out, err);

    const kv::Fields fields(text, separator);
    kv::Result result;
    try {
        result = calc->run(fields);
    } catch (const kv::ECalcError& error) {
        err << kv::boxText(error) << '\n';
        return 1;
    }

    if (!details) {
        out << result.text << '\n';
    } else {
        const std::string_view state = kv::stateText(result.state);
        out << "result: " << result.text << '\n'
            << "state: " << (state.empty() ? std::string_view("(none)") : state) << '\n'
            << "cv: " << kv::cvText(result.kv, separator) << '\n';
    }
    out.flush();
    if (!out) {
        err << "kvcalc-cli: cannot write the output\n";
        return 2;
    }
    return 0;
}

namespace {

class Batch {
public:
    Batch(std::istream& in, std::string_view inputName, std::ostream& out, std::ostream& err, char separator)
        : reader_(in), inputName_(inputName), out_(out), err_(err), separator_(separator), fields_(texts_, separator) {
        columnOf_.fill(kNoColumn);
    }

    int run();

private:
    std::string_view field(std::string_view suffix) const {
        const int index = toolFieldIndex(suffix);
        const std::size_t column = index < 0 ? kNoColumn : columnOf_[index];
        return column == kNoColumn ? std::string_view() : reader_.cell(column);
    }

    bool readHeader();
    // The row just read, its cells as many as the header's.
    void answer();
    void report(std::size_t line, std::string_view message) {
        err_ << "kvcalc-cli: " << inputName_ << ": line " << line << ": " << message << '\n';
    }
    // The textbook rows have no noise: an empty lpae cell before the line end.
    void endWithLpae() {
        if (lpaeColumn_) buffer_.insert(buffer_.size() - 1, 1, ',');
    }
    void flushIfFull() {
        if (buffer_.size() >= kFlushAt) flush();
    }
    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

    CsvReader reader_;
    std::string_view inputName_;
    std::ostream& out_;
    std::ostream& err_;
    char separator_;

    std::size_t columns_ = 0;
    std::size_t codeColumn_ = kNoColumn;
    std::array<std::size_t, kToolSuffixes.size()> columnOf_{};
    // The row's texts of the eight's fields, read in place; a field with no
    // column keeps its empty text.
    kv::FieldTexts texts_;
    // Each of the eight's fields that has a column: its index in texts_ and
    // its column.
    std::vector<std::pair<std::size_t, std::size_t>> fieldColumns_;
    kv::Fields fields_;
    bool lpaeColumn_ = false;  // the header has tp: every row gets an lpae cell
    std::string buffer_;
};

bool Batch::readHeader() {
    if (reader_.next() != CsvReader::Status::Record) {
        if (reader_.readFailed()) {
            report(reader_.line(), "read error");
        } else if (reader_.line() == 0) {
            report(1, "no header row: the input is empty");
        } else {
            report(reader_.line(), "malformed header: " + reader_.problem());
        }
        return false;
    }
    const auto header = reader_.cells();
    columns_ = header.size();
    for (std::size_t column = 0; column < header.size(); ++column) {
        const std::string_view name = header[column];
        std::size_t* slot = nullptr;
        if (name == "code") {
            slot = &codeColumn_;
        } else if (const int index = toolFieldIndex(name); index >= 0) {
            slot = &columnOf_[index];
        }
        if (!slot) continue;
        if (*slot != kNoColumn) {
            report(reader_.line(), "the header names column '" + std::string(name) + "' twice");
            return false;
        }
        *slot = column;
    }
    if (codeColumn_ == kNoColumn) {
        report(reader_.line(), "the header has no 'code' column");
        return false;
    }
    for (const std::string_view name : header) {
        appendCsvCell(buffer_, name);
        buffer_ += ',';
    }
    // The eight's fields come first among the tool's.
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (columnOf_[i] != kNoColumn) fieldColumns_.emplace_back(i, columnOf_[i]);
    lpaeColumn_ = columnOf_[toolFieldIndex("tp")] != kNoColumn;
    buffer_ += lpaeColumn_ ? "result,error,state,cv,lpae\n" : "result,error,state,cv\n";
    return true;
}

void Batch::answer() {
    // A plain record's cells, each with its comma, are its own bytes: they
    // are copied with the answer, when it is a result.
    const std::string_view plain = reader_.plainRecord();
    if (plain.empty()) appendCsvCellsWithCommas(buffer_, reader_.cells());
    const auto copyPlain = [this, plain] {
        if (plain.empty()) return;
        buffer_ += plain;
        buffer_ += ',';
    };
    const std::string_view code = reader_.cell(codeColumn_);
    const kv::Calculation* calc = kv::findCalculation(code);
    if (!calc) {
        copyPlain();
        if (const IecCode* sizing = findIecCode(code)) {
            appendIecAnswer(
                buffer_, *sizing, [this](std::string_view suffix) { return field(suffix); }, separator_, lpaeColumn_);
            return;
        }
        buffer_ += ',';
        appendCsvCell(buffer_, "unknown calculation code '" + std::string(code) + "'");
        buffer_ += ",,\n";
        endWithLpae();
        return;
    }
    for (const auto& [index, column] : fieldColumns_) texts_[index] = reader_.cell(column);
    const kv::Calculation::Outcome outcome = calc->runUnthrown(fields_);
    if (outcome.failed) {
        copyPlain();
        buffer_ += ',';
        appendCsvCell(buffer_, outcome.boxText);
        buffer_ += ",,\n";
        endWithLpae();
        return;
    }
    // The record and "result,,state,cv" written in one go, in room made for
    // their longest: the same bytes as appending them one by one.
    const kv::Result& result = outcome.result;
    const std::string cv = kv::cvText(result.kv, separator_);
    const std::string_view state = kv::stateText(result.state);
    const std::size_t at = buffer_.size();
    buffer_.resize(at + plain.size() + csvCellRoom(result.text.size()) + state.size() + csvCellRoom(cv.size()) + 7);
    char* p = buffer_.data() + at;
    if (!plain.empty()) {
        p = std::copy(plain.begin(), plain.end(), p);
        *p++ = ',';
    }
    p = writeCsvCell(p, result.text);
    *p++ = ',';
    *p++ = ',';
    p = std::copy(state.begin(), state.end(), p);  // empty where the formula decides none
    *p++ = ',';
    p = writeCsvCell(p, cv);
    if (lpaeColumn_) *p++ = ',';  // the textbook rows have no noise
    *p++ = '\n';
    buffer_.resize(static_cast<std::size_t>(p - buffer_.data()));
}

int Batch::run() {
    try {
        if (!readHeader()) {
            flush();
            return 2;
        }
        bool malformed = false;
        for (;;) {
            const auto status = reader_.next();
            if (status == CsvReader::Status::End) break;
            if (status == CsvReader::Status::Malformed) {
                report(reader_.line(), reader_.problem() + "; row skipped");
                malformed = true;
                continue;
            }
            if (const std::size_t cells = reader_.cellCount(); cells != columns_) {
                report(reader_.line(), "the row has " + std::to_string(cells) + " cells, the header " +
                                           std::to_string(columns_) + "; row skipped");
                malformed = true;
                continue;
            }
            answer();
            flushIfFull();
        }
        flush();
        if (reader_.readFailed()) {
            report(reader_.line(), "read error");
            return 2;
        }
        return malformed ? 2 : 0;
    } catch (const CsvError& error) {
        flush();
        report(error.line(), std::string(error.what()) + "; stopped");
        return 2;
    }
}

}  // namespace

int runBatch(std::istream& in, std::string_view inputName, std::ostream& out, std::ostream& err, char separator) {
    Batch batch(in, inputName, out, err, separator);
    const int status = batch.run();
    out.flush();
    if (!out) {
        err << "kvcalc-cli: cannot write the output\n";
        return 2;
    }
    return status;
}

}  // namespace kvcli
