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
#include <utility>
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

    // The cells lie in the reader's own buffer, a quoted cell's doubled
    // quotes already undone in place: no cell is copied.
    std::span<const std::string_view> cells() const;
    // The same cells one at a time, i below cellCount(): a plain record's
    // are not made into a table unless cells() asks for it.
    std::size_t cellCount() const { return cellCount_; }
    std::string_view cell(std::size_t i) const {
        if (plainRecord_.empty()) return cells_[i];
        return std::string_view(plainRecord_.data() + starts_[i], starts_[i + 1] - 1 - starts_[i]);
    }
    // The last record's bytes as they came, without the line end, when they
    // are plain: one line with no quote and no CR, so its cells are the
    // pieces between its commas and none needs quotes. Else empty (a record
    // is never empty text: blank lines are no records).
    std::string_view plainRecord() const { return plainRecord_; }
    // The physical line on which the last record (or malformed one) started.
    std::size_t line() const { return recordLine_; }
    // Why the last record was malformed.
    const std::string& problem() const { return problem_; }
    // True when the stream failed on reading, not merely ended.
    bool readFailed() const { return in_.bad(); }
    // The storage kept for reuse between records: the buffer and the cells.
    std::size_t keptCapacity() const;

private:
    // What a cell ended on: a comma (another cell follows), the end of the
    // record, or a fault that makes the record malformed.
    enum class CellEnd { Comma, Record, Malformed };

    // Reads more input after what is there, keeping the record begun at
    // start_ (moved to the front) and growing the buffer when the record
    // fills it. False at the end of input.
    bool more();
    // The buffer's room for input; the slack after it only pads loads.
    std::size_t room() const;
    // At least n unread bytes at at_, unless the input ends first.
    bool have(std::size_t n) { return end_ - at_ >= n || haveSlow(n); }
    bool haveSlow(std::size_t n);
    bool takeLineEnd();
    void skipRestOfLine();
    bool skipBlankLines();
    bool readPlainLine();
    void shrinkAfterLongRecord();
    CellEnd readQuotedCell(std::size_t& length);
    CellEnd readPlainCell(std::size_t& stop);

    std::istream& in_;
    std::size_t bufferSize_;
    std::vector<char> buffer_;
    // Offsets into buffer_: the record being read starts at start_, the
    // next byte to read is at at_, the bytes read in end at end_.
    std::size_t start_ = 0;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool started_ = false;

    std::size_t lineNo_ = 1;
    std::size_t recordLine_ = 0;
    // Each cell of the record being read as its offset from start_ and its
    // length, made views once the record is whole.
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
    // The record's cells are the first cellCount_; the rest is room kept.
    // A plain record's are made from starts_ when asked for.
    mutable std::vector<std::string_view> cells_;
    mutable bool plainCellsMade_ = false;
    std::size_t cellCount_ = 0;
    // A plain record's cells: where each starts in it, then where one after
    // the last would (its length and one).
    std::vector<std::size_t> starts_;
    std::string_view plainRecord_;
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
inline bool isPlainCell(std::string_view cell) {
    bool plain = true;
    for (const char c : cell) plain &= !kNeedsQuotes[static_cast<unsigned char>(c)];
    return plain;
}
void appendQuoted(std::string& out, std::string_view cell);
char* writeQuoted(char* out, std::string_view cell);
}  // namespace detail

// Appends one cell, quoted only when it holds a comma, quote, CR or LF.
inline void appendCsvCell(std::string& out, std::string_view cell) {
    if (detail::isPlainCell(cell)) {
        out.append(cell);
    } else {
        detail::appendQuoted(out, cell);
    }
}

// The most bytes a cell of `size` bytes takes written: every byte a quote,
// doubled, and the quotes around.
constexpr std::size_t csvCellRoom(std::size_t size) { return 2 * size + 2; }

// Writes one cell at `out` as appendCsvCell appends it, in at most
// csvCellRoom(cell.size()) bytes; returns where it ends.
inline char* writeCsvCell(char* out, std::string_view cell) {
    if (!detail::isPlainCell(cell)) return detail::writeQuoted(out, cell);
    for (const char c : cell) *out++ = c;
    return out;
}

// Appends each cell and a comma after it, as appendCsvCell would. A record
// whose cells all are plain, as most are, is copied in one go.
inline void appendCsvCellsWithCommas(std::string& out, std::span<const std::string_view> cells) {
    std::size_t size = 0;
    bool plain = true;
    for (const std::string_view cell : cells) {
        size += cell.size() + 1;
        plain &= detail::isPlainCell(cell);
    }
    if (!plain) {
        for (const std::string_view cell : cells) {
            appendCsvCell(out, cell);
            out += ',';
        }
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + size);
    char* p = out.data() + at;
    for (const std::string_view cell : cells) {
        for (const char c : cell) *p++ = c;
        *p++ = ',';
    }
}

}  // namespace kvcli
