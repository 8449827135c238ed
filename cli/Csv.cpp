#include "Csv.h"

#include <algorithm>
#include <cstring>

namespace kvcli {

namespace {
// What a reader keeps between records: at most about a megabyte (with
// kKeptCells), enough for every cell of a usual row to be reused without an
// allocation.
constexpr std::size_t kKeptCellCapacity = 4096;

// The bytes that end an unquoted cell's text, one look-up per byte.
constexpr auto kEndsPlainText = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {',', '"', '\r', '\n'}) table[c] = true;
    return table;
}();
}  // namespace

CsvReader::CsvReader(std::istream& in, std::size_t bufferSize)
    : in_(in), buffer_(std::max<std::size_t>(bufferSize, 4)) {
    pos_ = end_ = buffer_.data();
}

// Keeps the unread bytes, moved to the front, so a look-ahead of a few bytes
// survives a refill.
bool CsvReader::fill() {
    if (eof_) return pos_ != end_;
    const std::size_t left = static_cast<std::size_t>(end_ - pos_);
    std::memmove(buffer_.data(), pos_, left);
    const std::size_t room = buffer_.size() - left;
    in_.read(buffer_.data() + left, static_cast<std::streamsize>(room));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (got < room) eof_ = true;
    pos_ = buffer_.data();
    end_ = pos_ + left + got;
    return pos_ != end_;
}

bool CsvReader::ensure(std::size_t n) {
    while (static_cast<std::size_t>(end_ - pos_) < n && !eof_) fill();
    return static_cast<std::size_t>(end_ - pos_) >= n;
}

// At a CR: true when it ends the line (CRLF, or CR as the last byte), and
// then consumes the line end. A CR followed by anything else is data.
bool CsvReader::takeCrLineEnd() {
    if (!ensure(2)) {
        ++pos_;
        return true;
    }
    if (pos_[1] != '\n') return false;
    pos_ += 2;
    ++lineNo_;
    return true;
}

// At an LF, a CRLF or a CR that is the last byte: consumes the line end and
// returns true. Anything else, a lone CR included, is data.
bool CsvReader::takeLineEnd() {
    if (*pos_ == '\n') {
        ++pos_;
        ++lineNo_;
        return true;
    }
    return *pos_ == '\r' && takeCrLineEnd();
}

void CsvReader::skipRestOfLine() {
    while (available()) {
        const auto* lf = static_cast<const char*>(std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_)));
        if (lf) {
            pos_ = lf + 1;
            ++lineNo_;
            return;
        }
        pos_ = end_;
    }
}

std::size_t CsvReader::keptCapacity() const {
    std::size_t total = 0;
    for (const std::string& cell : cells_) total += cell.capacity();
    return total;
}

// Only the last record's cells can have grown past the bounds, and only
// when one of them was long or they were many.
void CsvReader::releaseGrownCells() {
    if (!mayHaveGrown_) return;
    mayHaveGrown_ = false;
    for (std::size_t i = 0; i < count_; ++i)
        if (cells_[i].capacity() > kKeptCellCapacity) std::string().swap(cells_[i]);
    if (cells_.size() > kKeptCells) cells_.resize(kKeptCells);
}

// False when the input ends before a record starts.
bool CsvReader::skipBlankLines() {
    for (;;) {
        if (!available()) return false;
        if (!takeLineEnd()) return true;
    }
}

// From the opening quote to the end of the cell: text up to the closing
// quote, a doubled quote standing for one, then what follows the cell.
CsvReader::CellEnd CsvReader::readQuotedCell(std::string& cell) {
    ++pos_;
    for (;;) {
        if (!available()) throw CsvError(recordLine_, "quoted cell not closed before the end of input");
        const auto* quote = static_cast<const char*>(std::memchr(pos_, '"', static_cast<std::size_t>(end_ - pos_)));
        const char* stop = quote ? quote : end_;
        lineNo_ += static_cast<std::size_t>(std::count(pos_, stop, '\n'));
        cell.append(pos_, static_cast<std::size_t>(stop - pos_));
        mayHaveGrown_ |= cell.capacity() > kKeptCellCapacity;
        pos_ = stop;
        if (!quote) continue;
        ++pos_;
        if (!available() || *pos_ != '"') break;
        cell.push_back('"');
        ++pos_;
    }
    if (!available()) return CellEnd::Record;
    if (*pos_ == ',') {
        ++pos_;
        return CellEnd::Comma;
    }
    if (takeLineEnd()) return CellEnd::Record;
    problem_ = "unexpected text after a closing quote";
    return CellEnd::Malformed;
}

// Bytes up to a comma, a line end or the end of input; a quote makes the
// record malformed, a CR that ends no line is data.
CsvReader::CellEnd CsvReader::readPlainCell(std::string& cell) {
    for (;;) {
        const char* p = pos_;
        while (p != end_ && !kEndsPlainText[static_cast<unsigned char>(*p)]) ++p;
        cell.append(pos_, static_cast<std::size_t>(p - pos_));
        mayHaveGrown_ |= cell.capacity() > kKeptCellCapacity;
        pos_ = p;
        if (p == end_) {
            if (!fill()) return CellEnd::Record;
            continue;
        }
        if (*pos_ == ',') {
            ++pos_;
            return CellEnd::Comma;
        }
        if (*pos_ == '"') {
            problem_ = "quote inside an unquoted cell";
            return CellEnd::Malformed;
        }
        if (takeLineEnd()) return CellEnd::Record;
        cell.push_back('\r');
        ++pos_;
    }
}

CsvReader::Status CsvReader::next() {
    if (!started_) {
        started_ = true;
        if (ensure(3) && std::memcmp(pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
    }
    releaseGrownCells();
    count_ = 0;
    if (!skipBlankLines()) return Status::End;
    recordLine_ = lineNo_;

    for (;;) {
        std::string& cell = newCell();
        switch (*pos_ == '"' ? readQuotedCell(cell) : readPlainCell(cell)) {
        case CellEnd::Record:
            return Status::Record;
        case CellEnd::Malformed:
            skipRestOfLine();
            return Status::Malformed;
        case CellEnd::Comma:
            break;
        }
        // After a comma: a cell follows, empty if the input ends here.
        if (!available()) {
            newCell();
            return Status::Record;
        }
    }
}

void detail::appendQuoted(std::string& out, std::string_view cell) {
    out.push_back('"');
    for (const char c : cell) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

}  // namespace kvcli
