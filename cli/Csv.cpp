#include "Csv.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvcli {

namespace {
// The cells' table of a record of many cells is let go past this many, so
// that one wide record does not hold its storage to the end of the input.
constexpr std::size_t kKeptCells = 4096;

// Bytes past the end of the input that a 16-byte look at the buffer may
// touch: the buffer is this much longer than its room for input, so a load
// that starts before end_ stays inside it. What lies there is never taken.
constexpr std::size_t kSlack = 16;

// Where the 16 bytes at p hold an LF, a comma, and a quote or CR (which only
// the full reading takes): bit i for byte i.
struct LineBytes {
    unsigned lf;
    unsigned comma;
    unsigned other;
};

LineBytes classify16(const char* p) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto mask = [bytes](char c) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    };
    return {mask('\n'), mask(','), mask('"') | mask('\r')};
#else
    LineBytes found{0, 0, 0};
    for (unsigned i = 0; i < 16; ++i) {
        const char c = p[i];
        found.lf |= unsigned{c == '\n'} << i;
        found.comma |= unsigned{c == ','} << i;
        found.other |= unsigned{c == '"' || c == '\r'} << i;
    }
    return found;
#endif
}

// The bytes that end an unquoted cell's text, one look-up per byte.
constexpr auto kEndsPlainText = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {',', '"', '\r', '\n'}) table[c] = true;
    return table;
}();
}  // namespace

CsvReader::CsvReader(std::istream& in, std::size_t bufferSize)
    : in_(in), bufferSize_(std::max<std::size_t>(bufferSize, 4)), buffer_(bufferSize_ + kSlack) {}

std::size_t CsvReader::room() const { return buffer_.size() - kSlack; }

bool CsvReader::more() {
    if (eof_) return false;
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        at_ -= start_;
        end_ -= start_;
        start_ = 0;
    }
    if (end_ == room()) buffer_.resize(room() * 2 + kSlack);
    const std::size_t free = room() - end_;
    in_.read(buffer_.data() + end_, static_cast<std::streamsize>(free));
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (got < free) eof_ = true;
    end_ += got;
    return got > 0;
}

bool CsvReader::haveSlow(std::size_t n) {
    while (end_ - at_ < n)
        if (!more()) return false;
    return true;
}

// At an LF, a CRLF or a CR that is the last byte: consumes the line end and
// returns true. Anything else, a lone CR included, is data.
bool CsvReader::takeLineEnd() {
    const char c = buffer_[at_];
    if (c == '\n') {
        ++at_;
        ++lineNo_;
        return true;
    }
    if (c != '\r') return false;
    if (!have(2)) {
        ++at_;
        return true;
    }
    if (buffer_[at_ + 1] != '\n') return false;
    at_ += 2;
    ++lineNo_;
    return true;
}

void CsvReader::skipRestOfLine() {
    for (;;) {
        const char* from = buffer_.data() + at_;
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', end_ - at_));
        if (lf) {
            at_ += static_cast<std::size_t>(lf - from) + 1;
            ++lineNo_;
            return;
        }
        at_ = start_ = end_;
        if (!more()) return;
    }
}

// False when the input ends before a record starts.
bool CsvReader::skipBlankLines() {
    for (;;) {
        start_ = at_;
        if (!have(1)) return false;
        // Most records start at once, with no line end to look at.
        const char c = buffer_[at_];
        if (c != '\n' && c != '\r') return true;
        if (!takeLineEnd()) return true;
    }
}

// A buffer grown for a long record goes back to its size once that record
// is done, when what is left unread fits.
void CsvReader::shrinkAfterLongRecord() {
    if (room() > bufferSize_ && end_ - at_ <= bufferSize_) {
        std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
        end_ -= at_;
        at_ = start_ = 0;
        buffer_.resize(bufferSize_ + kSlack);
        buffer_.shrink_to_fit();
    }
    if (spans_.capacity() > kKeptCells || cells_.size() > kKeptCells || starts_.size() > kKeptCells) {
        std::vector<std::pair<std::size_t, std::size_t>>().swap(spans_);
        std::vector<std::string_view>().swap(cells_);
        std::vector<std::size_t>().swap(starts_);
    }
}

std::size_t CsvReader::keptCapacity() const {
    return buffer_.capacity() + spans_.capacity() * sizeof(spans_[0]) + cells_.capacity() * sizeof(cells_[0]) +
           starts_.capacity() * sizeof(starts_[0]);
}

// From the opening quote to the end of the cell: text up to the closing
// quote, a doubled quote standing for one, then what follows the cell. The
// text is moved down over the quotes in place; `length` is its length.
CsvReader::CellEnd CsvReader::readQuotedCell(std::size_t& length) {
    ++at_;
    const std::size_t from = at_ - start_;  // where the text goes, from start_
    length = 0;
    for (;;) {
        if (!have(1)) throw CsvError(recordLine_, "quoted cell not closed before the end of input");
        const char* data = buffer_.data();
        const auto* quote = static_cast<const char*>(std::memchr(data + at_, '"', end_ - at_));
        const std::size_t stop = quote ? static_cast<std::size_t>(quote - data) : end_;
        lineNo_ += static_cast<std::size_t>(std::count(data + at_, data + stop, '\n'));
        std::memmove(buffer_.data() + start_ + from + length, data + at_, stop - at_);
        length += stop - at_;
        at_ = stop;
        if (!quote) continue;
        ++at_;
        if (!have(1) || buffer_[at_] != '"') break;
        buffer_[start_ + from + length] = '"';
        ++length;
        ++at_;
    }
    if (!have(1)) return CellEnd::Record;
    if (buffer_[at_] == ',') {
        ++at_;
        return CellEnd::Comma;
    }
    if (takeLineEnd()) return CellEnd::Record;
    problem_ = "unexpected text after a closing quote";
    return CellEnd::Malformed;
}

// Bytes up to a comma, a line end or the end of input; a quote makes the
// record malformed, a CR that ends no line is data. `stop` is where the
// text ends, from start_.
CsvReader::CellEnd CsvReader::readPlainCell(std::size_t& stop) {
    for (;;) {
        const char* data = buffer_.data();
        std::size_t p = at_;
        while (p != end_ && !kEndsPlainText[static_cast<unsigned char>(data[p])]) ++p;
        at_ = p;
        stop = p - start_;
        if (p == end_) {
            if (!more()) return CellEnd::Record;
            continue;
        }
        const char c = data[p];
        if (c == ',') {
            ++at_;
            return CellEnd::Comma;
        }
        if (c == '"') {
            problem_ = "quote inside an unquoted cell";
            return CellEnd::Malformed;
        }
        if (takeLineEnd()) return CellEnd::Record;
        ++at_;  // a CR that is data
    }
}

// Most records are one line of plain cells, whole in the buffer: its commas
// found sixteen bytes at a time, the bytes from the first LF on and those
// past the input left out, and only where each cell starts kept. False,
// with nothing read, for any other record: one with a quote or CR before
// its LF, or whose LF is not yet in.
bool CsvReader::readPlainLine() {
    const char* const data = buffer_.data();
    std::size_t count = 1;  // cells begun; the first starts the line
    for (std::size_t at = at_; at < end_; at += 16) {
        // Room for the sixteen bytes' cells and the end, so that each is
        // stored without a check.
        if (starts_.size() < count + 17) starts_.resize(std::max(starts_.size() * 2, count + 17));
        std::size_t* const out = starts_.data();
        LineBytes found = classify16(data + at);
        // An LF past the input is none; the other bytes count only before
        // the LF.
        if (const std::size_t left = end_ - at; left < 16) found.lf &= (1u << left) - 1;
        const unsigned beforeLf = found.lf != 0 ? (found.lf & (0u - found.lf)) - 1 : 0xFFFFu;
        if ((found.other & beforeLf) != 0) return false;
        // A comma at byte i of the sixteen starts a cell at byte i + 1.
        const std::size_t next = at - at_ + 1;
        for (unsigned commas = found.comma & beforeLf; commas != 0; commas &= commas - 1)
            out[count++] = next + static_cast<std::size_t>(std::countr_zero(commas));
        if (found.lf == 0) continue;
        const std::size_t length = next - 1 + static_cast<std::size_t>(std::countr_zero(found.lf));
        out[0] = 0;
        out[count] = length + 1;  // where a cell after the last would start
        cellCount_ = count;
        plainRecord_ = std::string_view(data + at_, length);
        at_ += length + 1;
        ++lineNo_;
        return true;
    }
    return false;
}

std::span<const std::string_view> CsvReader::cells() const {
    if (!plainRecord_.empty() && !plainCellsMade_) {
        if (cells_.size() < cellCount_) cells_.resize(cellCount_);
        for (std::size_t i = 0; i < cellCount_; ++i) cells_[i] = cell(i);
        plainCellsMade_ = true;
    }
    return {cells_.data(), cellCount_};
}

CsvReader::Status CsvReader::next() {
    if (!started_) {
        started_ = true;
        if (have(3) && std::memcmp(buffer_.data() + at_, "\xEF\xBB\xBF", 3) == 0) at_ += 3;
    }
    // Only after a long or wide record is there anything to let go.
    if (room() > bufferSize_ || spans_.capacity() > kKeptCells || cells_.size() > kKeptCells ||
        starts_.size() > kKeptCells)
        shrinkAfterLongRecord();
    spans_.clear();
    cellCount_ = 0;
    plainRecord_ = {};
    plainCellsMade_ = false;
    if (!skipBlankLines()) return Status::End;
    recordLine_ = lineNo_;
    if (readPlainLine()) return Status::Record;

    for (;;) {
        const std::size_t cellStart = at_ - start_;
        CellEnd ended;
        if (have(1) && buffer_[at_] == '"') {
            std::size_t length = 0;
            ended = readQuotedCell(length);
            spans_.emplace_back(cellStart + 1, length);
        } else {
            std::size_t stop = 0;
            ended = readPlainCell(stop);
            spans_.emplace_back(cellStart, stop - cellStart);
        }
        switch (ended) {
        case CellEnd::Record:
            if (cells_.size() < spans_.size()) cells_.resize(spans_.size());
            for (const auto& [offset, size] : spans_)
                cells_[cellCount_++] = std::string_view(buffer_.data() + start_ + offset, size);
            return Status::Record;
        case CellEnd::Malformed:
            skipRestOfLine();
            return Status::Malformed;
        case CellEnd::Comma:
            break;
        }
    }
}

char* detail::writeQuoted(char* out, std::string_view cell) {
    *out++ = '"';
    for (const char c : cell) {
        if (c == '"') *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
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
