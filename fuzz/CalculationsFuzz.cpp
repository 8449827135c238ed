// The eight calculations on arbitrary field texts.
//
// Input: one byte that picks the calculation (byte % 8, in page order) and
// the separator ('.', ',' or '?' by byte / 8 % 3), then the field texts
// separated by '\n', in the order of the calculation's inputs; a missing
// field is empty. A field text never holds '\n' here; any other byte may.
//
// Every run must end in a result or in one of the four errors. A result is
// finite, shows FormatResult(kv), and has read every input field; a
// conversion error quotes the text that failed. Two properties tie runs
// together: the same fields in another separator give the same outcome, and
// a negated FL gives the result of its magnitude (FL enters squared, or in y
// and in P1·FL, whose signs cancel). The run without exceptions, through the
// reader and over the texts in place, gives the same result or the same
// message, and reads the same fields.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Calculations.h"
#include "Errors.h"
#include "ResultFormat.h"

namespace {

constexpr char kSeparators[] = {'.', ',', '?'};

enum class Outcome { Result, ConvertError, ZeroDivide, InvalidOp, Overflow };
const char* const kOutcomeNames[] = {"result", "EConvertError", "EZeroDivide", "EInvalidOp", "EOverflow"};

struct Run {
    Outcome outcome = Outcome::Result;
    kv::Result result;
    std::string box;  // the message box text of a failure
    std::vector<std::string> reads;
};

struct Page {
    const kv::Calculation* calculation;
    std::vector<std::string> texts;  // by input, in the calculation's order
    char separator;
};

void printEscaped(std::string_view text) {
    for (unsigned char c : text) std::fprintf(stderr, c >= 0x20 && c < 0x7F && c != '"' ? "%c" : "\\x%02X", c);
}

[[noreturn]] void finding(const Page& page, const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "%.*s with '%c': %s%s%s\n", static_cast<int>(page.calculation->code.size()),
        page.calculation->code.data(), page.separator, what, detail.empty() ? "" : ": ", detail.c_str());
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
        std::fprintf(stderr, "  %.*s = \"", static_cast<int>(page.calculation->inputs[i].size()),
            page.calculation->inputs[i].data());
        printEscaped(page.texts[i]);
        std::fprintf(stderr, "\"\n");
    }
    std::abort();
}

Run run(const Page& page) {
    const auto& inputs = page.calculation->inputs;
    std::set<std::string_view> read;
    std::string lastText;
    Run r;
    auto reader = [&](std::string_view suffix) -> std::string {
        r.reads.emplace_back(suffix);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (inputs[i] == suffix) {
                read.insert(inputs[i]);
                lastText = page.texts[i];
                return lastText;
            }
        }
        finding(page, "read a field that is not an input", std::string(suffix));
    };

    try {
        r.result = page.calculation->run(kv::Fields(reader, page.separator));
    } catch (const kv::EConvertError& e) {
        r.outcome = Outcome::ConvertError;
        r.box = kv::boxText(e);
        if (e.message() != "'" + lastText + "' is not a valid floating point value")
            finding(page, "conversion error does not quote the text last read", e.message());
        try {
            kv::StrToFloat(lastText, page.separator);
            finding(page, "conversion error for a text that converts", lastText);
        } catch (const kv::EConvertError&) {
        }
        return r;
    } catch (const kv::EZeroDivide& e) {
        r.outcome = Outcome::ZeroDivide;
        r.box = kv::boxText(e);
        return r;
    } catch (const kv::EInvalidOp& e) {
        r.outcome = Outcome::InvalidOp;
        r.box = kv::boxText(e);
        return r;
    } catch (const kv::EOverflow& e) {
        r.outcome = Outcome::Overflow;
        r.box = kv::boxText(e);
        return r;
    } catch (const std::exception& e) {
        finding(page, "unexpected exception", e.what());
    } catch (...) {
        finding(page, "unexpected exception of unknown type");
    }

    if (!std::isfinite(r.result.kv)) finding(page, "result is not finite", r.result.text);
    if (r.result.text != kv::FormatResult(r.result.kv, page.separator))
        finding(page, "result text is not FormatResult(kv)", r.result.text);
    if (read.size() != inputs.size()) finding(page, "a result without reading every input field");
    const std::string_view code = page.calculation->code;
    const bool testsFlowState = code != "olkv" && code != "ogrqt";
    if (testsFlowState != (r.result.state != kv::FlowState::None))
        finding(page, "flow state does not fit the calculation");
    return r;
}

bool sameKv(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// runUnthrown against run's outcome: through the same reader, then over the
// same texts in place.
void expectUnthrownSame(const Page& page, const Run& thrown) {
    const auto& inputs = page.calculation->inputs;
    std::vector<std::string> reads;
    auto reader = [&](std::string_view suffix) -> std::string {
        reads.emplace_back(suffix);
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i] == suffix) return page.texts[i];
        return {};
    };
    kv::FieldTexts texts;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        texts[static_cast<std::size_t>(kv::fieldIndex(inputs[i]))] = page.texts[i];
    const kv::Calculation::Outcome outcomes[] = {
        page.calculation->runUnthrown(kv::Fields(reader, page.separator)),
        page.calculation->runUnthrown(kv::Fields(texts, page.separator)),
    };
    if (reads != thrown.reads) finding(page, "the run without exceptions reads other fields");
    for (const kv::Calculation::Outcome& outcome : outcomes) {
        if (outcome.failed != (thrown.outcome != Outcome::Result))
            finding(page, "the run without exceptions fails where run does not, or the other way",
                outcome.failed ? outcome.boxText : outcome.result.text);
        if (outcome.failed && outcome.boxText != thrown.box)
            finding(
                page, "the run without exceptions gives another message", outcome.boxText + " against " + thrown.box);
        if (!outcome.failed &&
            (!sameKv(outcome.result.kv, thrown.result.kv) || outcome.result.state != thrown.result.state ||
                outcome.result.text != thrown.result.text))
            finding(page, "the run without exceptions gives another result", outcome.result.text);
    }
}

void expectSame(const Page& page, const Run& a, const Run& b, const char* what, char otherSeparator) {
    if (a.outcome != b.outcome)
        finding(page, what,
            std::string(kOutcomeNames[static_cast<int>(a.outcome)]) + " against " +
                kOutcomeNames[static_cast<int>(b.outcome)]);
    if (a.outcome != Outcome::Result) return;
    std::string text = a.result.text;
    for (char& c : text)
        if (c == page.separator) c = otherSeparator;
    if (!sameKv(a.result.kv, b.result.kv) || a.result.state != b.result.state || text != b.result.text)
        finding(page, what, a.result.text + " against " + b.result.text);
}

// The same number with the other sign: the sign after the leading spaces is
// flipped or added, and StrToFloat negates exactly.
std::string negated(const std::string& text) {
    const std::size_t i = text.find_first_not_of(' ');
    std::string flipped = text;
    if (i == std::string::npos) return flipped;
    if (text[i] == '-')
        flipped[i] = '+';
    else if (text[i] == '+')
        flipped[i] = '-';
    else
        flipped.insert(i, 1, '-');
    return flipped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto all = kv::calculations();
    Page page{&all[data[0] % all.size()], {}, kSeparators[data[0] / 8 % 3]};
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (std::size_t i = 0; i < page.calculation->inputs.size(); ++i) {
        const std::size_t end = rest.find('\n');
        page.texts.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    const Run first = run(page);
    expectSame(page, first, run(page), "a second run differs", page.separator);
    expectUnthrownSame(page, first);

    for (char other : kSeparators) {
        bool unused = other != page.separator;
        for (const std::string& t : page.texts) unused = unused && t.find(other) == std::string::npos;
        if (!unused) continue;
        Page moved = page;
        moved.separator = other;
        for (std::string& t : moved.texts)
            for (char& c : t)
                if (c == page.separator) c = other;
        expectSame(page, first, run(moved), "another separator changes the outcome", other);
        break;
    }

    const auto& inputs = page.calculation->inputs;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i] != "fl") continue;
        try {
            kv::StrToFloat(page.texts[i], page.separator);
        } catch (const kv::EConvertError&) {
            break;  // an unreadable FL stays unreadable with a sign
        }
        Page flipped = page;
        flipped.texts[i] = negated(page.texts[i]);
        const Run other = run(flipped);
        // Only the quoted text of a later conversion error may differ.
        expectSame(page, first, other, "a negated FL changes the outcome", page.separator);
    }
    return 0;
}
