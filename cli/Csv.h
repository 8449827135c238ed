#pragma once
// Streaming CSV (RFC 4180) reading and writing, byte for byte.
//
// Cells are never trimmed or re-encoded: bytes outside quotes, including
// tabs, lone CRs and invalid UTF-8, are cell data. Records end at LF, CRLF
// or the end of input; a quoted cell may hold commas, quotes (doubled) and
// line breaks. Lines that are completely empty are skipped, and a UTF-8 byte
// order mark at the very start is dropped.
//
// A quote inside an unquoted cell, or anything but a comma or line end after
// a closing quote, makes the record malformed: the rest of its physical line
// is skipped and reading goes on at the next line. A quoted cell still open
// at the end of input swallows everything after it, so it throws CsvError.

#include <array>
#include <cstddef>
#include <istream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvcli {

class CsvError : public std::runtime_error {
public:
    CsvError(std::size_t line, const std::string& what) : std::runtime_error(what), line_(line) {}
    // The physical line on which the bad record starts, from 1.
    std::size_t line() const { return line_; }

private:
    std::size_t line_;
};

class CsvReader {
public:
    enum class Status { Record, Malformed, End };

    explicit CsvReader(std::istream& in, std::size_t bufferSize = 1 << 16);

    // Reads the next record; its cells stay valid until the next call.
    Status next();

    std::span<const std::string> cells() const { return {cells_.data(), count_}; }
    // The physical line on which the last record (or malformed one) started.
    std::size_t line() const { return recordLine_; }
    // Why the last record was malformed.
    const std::string& problem() const { return problem_; }
    // True when the stream failed on reading, not merely ended.
    bool readFailed() const { return in_.bad(); }
    // The capacity of the cell strings kept for reuse between records.
    std::size_t keptCapacity() const;

private:
    // What a cell ended on: a comma (another cell follows), the end of the
    // record, or a fault that makes the record malformed.
    enum class CellEnd { Comma, Record, Malformed };

    bool fill();
    bool available() { return pos_ != end_ || fill(); }
    bool ensure(std::size_t n);
    bool takeCrLineEnd();
    bool takeLineEnd();
    std::string& newCell() {
        if (count_ == cells_.size()) {
            cells_.emplace_back();
            mayHaveGrown_ |= cells_.size() > kKeptCells;
        }
        std::string& cell = cells_[count_++];
        cell.clear();
        return cell;
    }
    void skipRestOfLine();
    void releaseGrownCells();
    bool skipBlankLines();
    CellEnd readQuotedCell(std::string& cell);
    CellEnd readPlainCell(std::string& cell);

    std::istream& in_;
    std::vector<char> buffer_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    bool eof_ = false;
    bool started_ = false;

    std::size_t lineNo_ = 1;
    std::size_t recordLine_ = 0;
    // Cells are reused across records so that their storage is too, within
    // bounds: long cells at ever new places must not add up over a long input.
    std::vector<std::string> cells_;
    std::size_t count_ = 0;
    // Set when a cell grew past its bound or the cells past theirs.
    bool mayHaveGrown_ = false;
    static constexpr std::size_t kKeptCells = 256;
    std::string problem_;
};

namespace detail {
// Every output cell passes this test, so it is a table look-up without an
// early exit, which the compiler can vectorise.
inline constexpr auto kNeedsQuotes = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {',', '"', '\r', '\n'}) table[c] = true;
    return table;
}();
void appendQuoted(std::string& out, std::string_view cell);
}  // namespace detail

// Appends one cell, quoted only when it holds a comma, quote, CR or LF.
inline void appendCsvCell(std::string& out, std::string_view cell) {
    bool plain = true;
    for (const char c : cell) plain &= !detail::kNeedsQuotes[static_cast<unsigned char>(c)];
    if (plain) {
        out.append(cell);
    } else {
        detail::appendQuoted(out, cell);
    }
}

// Appends each cell and a comma after it, as appendCsvCell would. A record
// whose cells all are plain, as most are, is copied in one go.
inline void appendCsvCellsWithCommas(std::string& out, std::span<const std::string> cells) {
    std::size_t size = 0;
    bool plain = true;
    for (const std::string& cell : cells) {
        size += cell.size() + 1;
        for (const char c : cell) plain &= !detail::kNeedsQuotes[static_cast<unsigned char>(c)];
    }
    if (!plain) {
        for (const std::string& cell : cells) {
            appendCsvCell(out, cell);
            out += ',';
        }
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + size);
    char* p = out.data() + at;
    for (const std::string& cell : cells) {
        for (const char c : cell) *p++ = c;
        *p++ = ',';
    }
}

}  // namespace kvcli
