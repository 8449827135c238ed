#include "Csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kvcli {
namespace {

// Renders what the reader makes of an input: "LINE:[cell|cell]" for a
// record, "LINE:malformed" for a skipped one, "error LINE" for a stop; line
// breaks in cells written as \n and \r.
std::string readAll(const std::string& input, std::size_t bufferSize) {
    std::istringstream in(input);
    CsvReader reader(in, bufferSize);
    std::string text;
    try {
        for (;;) {
            const auto status = reader.next();
            if (status == CsvReader::Status::End) break;
            if (!text.empty()) text += ' ';
            text += std::to_string(reader.line()) + ':';
            if (status == CsvReader::Status::Malformed) {
                text += "malformed";
                continue;
            }
            // A plain record's own bytes are its cells joined by commas.
            if (const std::string_view plain = reader.plainRecord(); !plain.empty()) {
                std::string joined;
                for (const std::string_view cell : reader.cells()) (joined += cell) += ',';
                joined.pop_back();
                EXPECT_EQ(plain, joined) << "line " << reader.line();
                EXPECT_EQ(plain.find_first_of("\"\r\n"), std::string_view::npos) << "line " << reader.line();
            }
            // The cells one at a time, as the batch reads them; cells() has
            // them as a table.
            EXPECT_EQ(reader.cellCount(), reader.cells().size()) << "line " << reader.line();
            text += '[';
            for (std::size_t i = 0; i < reader.cellCount(); ++i) {
                if (i > 0) text += '|';
                const std::string_view cell = reader.cell(i);
                EXPECT_EQ(cell, reader.cells()[i]) << "line " << reader.line() << ", cell " << i;
                for (const char c : cell) {
                    if (c == '\n')
                        text += "\\n";
                    else if (c == '\r')
                        text += "\\r";
                    else
                        text += c;
                }
            }
            text += ']';
        }
    } catch (const CsvError& error) {
        if (!text.empty()) text += ' ';
        text += "error " + std::to_string(error.line());
    }
    return text;
}

struct ReadCase {
    const char* name;
    std::string input;
    std::string expected;
};

// Small buffers put every refill boundary inside quotes, doubled quotes,
// CRLFs and the byte order mark.
constexpr std::size_t kBufferSizes[] = {4, 5, 7, 1 << 16};

void expectReads(const ReadCase& row) {
    for (const auto size : kBufferSizes)
        EXPECT_EQ(readAll(row.input, size), row.expected)
            << row.name << ", buffer " << size << ", input: " << row.input;
}

TEST(CsvReader, WellFormedInput) {
    const ReadCase rows[] = {
        {"plain", "a,b\nc,d\n", "1:[a|b] 2:[c|d]"},
        {"no final newline", "a,b\nc,d", "1:[a|b] 2:[c|d]"},
        {"CRLF line ends", "a,b\r\nc,d\r\n", "1:[a|b] 2:[c|d]"},
        {"empty cells", ",,\n,x,\n", "1:[||] 2:[|x|]"},
        {"comma at end of input", "a,", "1:[a|]"},
        {"quoted comma", "\"a,b\",c\n", "1:[a,b|c]"},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", "1:[say \"hi\"|\"]"},
        {"quoted empty cell", "\"\",x\n\"\"", "1:[|x] 2:[]"},
        {"LF inside quotes", "\"a\nb\",c\nd,e\n", "1:[a\\nb|c] 3:[d|e]"},
        {"CRLF inside quotes", "\"a\r\nb\",c\r\nd,e", "1:[a\\r\\nb|c] 3:[d|e]"},
        {"quoted cell at end of input", "a,\"b\"", "1:[a|b]"},
        {"blank lines skipped, still counted", "a\n\n\r\nb\n\n", "1:[a] 4:[b]"},
        {"lone CR is data", "a\rb,c\n\rd\n", "1:[a\\rb|c] 2:[\\rd]"},
        {"CR as the last byte ends the record", "a,b\r", "1:[a|b]"},
        {"spaces and tabs kept", " a ,\tb \n", "1:[ a |\tb ]"},
        {"non-UTF-8 bytes kept", "\xff\xfe,\xc3\n", "1:[\xff\xfe|\xc3]"},
        {"UTF-8 kept", "阻塞流动,x\n", "1:[阻塞流动|x]"},
        {"byte order mark dropped",
            "\xEF\xBB\xBF"
            "code,p1\n",
            "1:[code|p1]"},
        {"byte order mark only at the start", "a\n\xEF\xBB\xBF\n", "1:[a] 2:[\xEF\xBB\xBF]"},
        {"long unquoted cell", std::string(100, 'x') + ",y\n", "1:[" + std::string(100, 'x') + "|y]"},
        {"empty input", "", ""},
        {"only blank lines", "\n\r\n\n", ""},
    };
    for (const auto& row : rows) expectReads(row);
}

// A plain line is split sixteen bytes at a time: a comma, a quote, a CR or
// an LF at each place in those sixteen, and lines that start at each place
// of a block, read as the byte-by-byte reading reads them.
TEST(CsvReader, LinesSplitAlikeWhereverTheirBytesFall) {
    std::string input, expected;
    std::size_t line = 0;
    // A line that is only its line end is blank: counted, but no record.
    const auto add = [&](const std::string& text, const std::string& cells) {
        input += text;
        ++line;
        if (text.find_first_not_of("\r\n") == std::string::npos) return;
        (expected += expected.empty() ? "" : " ") += std::to_string(line) + ":[" + cells + "]";
    };
    for (std::size_t n = 0; n < 40; ++n) {
        const std::string a(n, 'a');
        add(a + ",b\n", a + "|b");
        add(a + ",\"c,d\"\n", a + "|c,d");
        add(a + "\rz,e\n", a + "\\rz|e");
        add(a + "\r\n", a);
        add(std::string(n, ',') + "\n", std::string(n, '|'));
    }
    input += std::string(33, 'f');
    expected += " " + std::to_string(++line) + ":[" + std::string(33, 'f') + "]";
    expectReads({"every place", input, expected});
}

TEST(CsvReader, MalformedRecordsAreSkippedToTheEndOfTheirLine) {
    const ReadCase rows[] = {
        {"quote inside an unquoted cell", "a,b\"c,d\ne,f\n", "1:malformed 2:[e|f]"},
        {"text after a closing quote", "\"a\"b,c\nd\n", "1:malformed 2:[d]"},
        {"space after a closing quote", "\"a\" ,c\r\nd\r\n", "1:malformed 2:[d]"},
        {"quotes after the problem do not open a cell", "a\"b,\"c\nd\n", "1:malformed 2:[d]"},
        {"after a multi-line cell, the line of the problem is skipped", "x\n\"a\nb\"c,d\ne\n",
            "1:[x] 2:malformed 4:[e]"},
        {"on the last line", "a\nb\"", "1:[a] 2:malformed"},
    };
    for (const auto& row : rows) expectReads(row);
}

TEST(CsvReader, UnterminatedQuoteStopsAtTheLineWhereItsRecordStarts) {
    const ReadCase rows[] = {
        {"first record", "\"a,b\nc\n", "error 1"},
        {"after good records", "a\nb\n\"c\nd,e\n", "1:[a] 2:[b] error 3"},
        {"record starts with a plain cell", "a\nb,\"c\n", "1:[a] error 2"},
        {"a doubled quote does not close", "a\n\"b\"\"\n", "1:[a] error 2"},
    };
    for (const auto& row : rows) expectReads(row);
}

// Which records are given as their own bytes: one line of plain cells; not
// one with a quote or a CR, and not one the buffer cuts.
TEST(CsvReader, PlainRecordsAreTheirOwnBytes) {
    std::istringstream in("a,,b\n\"c\",d\ne\rf\ng,h\r\n,\nxxxxxxxxxx,y\nlast");
    CsvReader reader(in, 8);
    const char* const expected[] = {"a,,b", "", "", "", ",", "", ""};
    for (const char* plain : expected) {
        ASSERT_EQ(reader.next(), CsvReader::Status::Record) << plain;
        EXPECT_EQ(reader.plainRecord(), plain) << "line " << reader.line();
    }
    EXPECT_EQ(reader.next(), CsvReader::Status::End);
}

TEST(CsvReader, StorageKeptBetweenRecordsDoesNotAddUp) {
    // Wide rows, each with one long cell at a new place: without a bound the
    // reader would keep every one of them until the end of the input.
    constexpr std::size_t kRows = 300, kCells = 1000, kLong = 10000;
    std::string input;
    for (std::size_t row = 0; row < kRows; ++row) {
        std::string line(kCells - 1, ',');
        line.insert(row * 3, std::string(kLong, 'x'));
        input += line + '\n';
    }
    std::istringstream in(input);
    CsvReader reader(in);
    std::size_t afterTwo = 0;
    for (std::size_t row = 0; row < kRows; ++row) {
        ASSERT_EQ(reader.next(), CsvReader::Status::Record) << "row " << row;
        ASSERT_EQ(reader.cells().size(), kCells) << "row " << row;
        EXPECT_EQ(reader.cells()[row * 3].size(), kLong) << "row " << row;
        EXPECT_EQ(reader.cells()[row * 3 + 1].size(), 0u) << "row " << row;
        if (row == 1) afterTwo = reader.keptCapacity();
    }
    EXPECT_LT(reader.keptCapacity(), afterTwo + 2 * kLong);
}

TEST(CsvReader, ProblemsAreNamed) {
    std::istringstream in("a\"b\n\"c\"d\n\"e");
    CsvReader reader(in);
    ASSERT_EQ(reader.next(), CsvReader::Status::Malformed);
    EXPECT_EQ(reader.problem(), "quote inside an unquoted cell");
    ASSERT_EQ(reader.next(), CsvReader::Status::Malformed);
    EXPECT_EQ(reader.problem(), "unexpected text after a closing quote");
    try {
        reader.next();
        FAIL() << "an unterminated quote must throw";
    } catch (const CsvError& error) {
        EXPECT_STREQ(error.what(), "quoted cell not closed before the end of input");
        EXPECT_EQ(error.line(), 3u);
    }
}

TEST(CsvWriter, QuotesOnlyWhenNeeded) {
    const struct {
        std::string cell, expected;
    } rows[] = {
        {"", ""},
        {"17.68", "17.68"},
        {" 6.52", " 6.52"},
        {"\tx ", "\tx "},
        {"阻塞流动", "阻塞流动"},
        {"17,68", "\"17,68\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a\nb", "\"a\nb\""},
        {"a\rb", "\"a\rb\""},
    };
    for (const auto& row : rows) {
        std::string out = "x,";
        appendCsvCell(out, row.cell);
        EXPECT_EQ(out, "x," + row.expected) << row.cell;
    }
}

// The record at once writes what the cells one by one write, whether the
// record is copied whole (all plain) or some cell needs quotes.
TEST(CsvWriter, CellsWithCommasAsEachCellAlone) {
    const std::vector<std::vector<std::string>> records = {
        {},
        {""},
        {"0", "nlkv", "500", "", "1.25", ""},
        {"a", "b,c", "d"},
        {"\"", "", "x\r"},
        {"阻塞流动", "\n"},
    };
    for (const auto& record : records) {
        std::string oneByOne = "x,";
        for (const std::string& cell : record) {
            appendCsvCell(oneByOne, cell);
            oneByOne += ',';
        }
        std::string atOnce = "x,";
        const std::vector<std::string_view> views(record.begin(), record.end());
        appendCsvCellsWithCommas(atOnce, views);
        EXPECT_EQ(atOnce, oneByOne);
    }
}

TEST(CsvWriter, WhatItWritesReadsBackUnchanged) {
    const std::vector<std::string> cells = {"", " a ", "b,c", "\"", "d\r\ne", "\r", "\xff", ","};
    std::string text;
    for (int record = 0; record < 2; ++record) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += ',';
            appendCsvCell(text, cells[i]);
        }
        text += '\n';
    }
    std::istringstream in(text);
    CsvReader reader(in, 5);
    for (int record = 0; record < 2; ++record) {
        ASSERT_EQ(reader.next(), CsvReader::Status::Record) << text;
        const auto read = reader.cells();
        EXPECT_EQ(std::vector<std::string>(read.begin(), read.end()), cells) << text;
    }
    EXPECT_EQ(reader.next(), CsvReader::Status::End);
}

}  // namespace
}  // namespace kvcli
