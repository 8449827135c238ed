// The standard's sizings on arbitrary field texts, through kvcalc-cli's own
// path from texts to the printed lines.
//
// Input: one byte that picks the code (byte % 3: iec-liquid, iec-gas,
// iec-steam) and the separator ('.', ',' or '?' by byte / 3 % 3), then the
// field texts separated by '\n', in the order of the code's fields; a
// missing field is empty (not given). A text never holds '\n' here; any
// other byte may.
//
// Every run must end in a result or an iec::Error (noise::Error with tp). An
// error names one of the code's fields (or none) and its message starts
// with that field. A result
// has a finite, positive Kv, Cv = 1.1561·Kv, finite factors, FR and Y in
// their ranges, a flow state, and printed lines without "nan" or "inf" whose
// numbers read back: the result line within its four digits, every detail
// exactly. A second run gives the same lines.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "IecCodes.h"
#include "NumberText.h"

namespace {

constexpr char kSeparators[] = {'.', ',', '?'};

struct Page {
    const kvcli::IecCode* code;
    std::vector<std::string> texts;  // by field, in the code's order
    char separator;
};

void printEscaped(std::string_view text) {
    for (unsigned char c : text) std::fprintf(stderr, c >= 0x20 && c < 0x7F && c != '"' ? "%c" : "\\x%02X", c);
}

[[noreturn]] void finding(const Page& page, const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "%.*s with '%c': %s%s", static_cast<int>(page.code->code.size()), page.code->code.data(),
        page.separator, what, detail.empty() ? "" : ": ");
    printEscaped(detail);
    std::fprintf(stderr, "\n");
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
        std::fprintf(stderr, "  %.*s = \"", static_cast<int>(page.code->inputs[i].size()), page.code->inputs[i].data());
        printEscaped(page.texts[i]);
        std::fprintf(stderr, "\"\n");
    }
    std::abort();
}

// A number as the tool prints it, with the page's separator, or nothing.
std::optional<double> readBack(std::string text, char separator) {
    for (char& c : text)
        if (c == separator) c = '.';
    if (const auto e = text.find('E'); e != std::string::npos) text[e] = 'e';
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void checkResult(const Page& page, const iec::Result& r) {
    if (!std::isfinite(r.kv) || !(r.kv > 0))
        finding(page, "Kv is not finite and positive", kv::shortestText(r.kv, '.'));
    if (!std::isfinite(r.cv) || std::abs(r.cv - 1.1561 * r.kv) > 1e-12 * r.cv)
        finding(page, "Cv is not 1.1561 Kv", kv::shortestText(r.cv, '.'));
    for (const iec::ResultFactor& factor : iec::kResultFactors)
        if (const auto& value = r.*factor.value; value && !std::isfinite(*value))
            finding(page, "a factor is not finite");
    if (r.fr && !(*r.fr > 0 && *r.fr <= 1)) finding(page, "FR outside (0, 1]", kv::shortestText(*r.fr, '.'));
    if (r.y && !(*r.y >= 2.0 / 3 - 1e-15 && *r.y <= 1))
        finding(page, "Y outside [2/3, 1]", kv::shortestText(*r.y, '.'));
    if (!page.code->liquid && r.flashing) finding(page, "a gas that flashes");
    if (r.equations.empty()) finding(page, "a result without an equation");
}

void checkLines(const Page& page, const iec::Result& r, const std::string& out) {
    if (out.find("nan") != std::string::npos || out.find("inf") != std::string::npos)
        finding(page, "the output holds nan or inf", out);
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    if (line.rfind("result: ", 0) != 0) finding(page, "no result line", out);
    const auto shown = readBack(line.substr(8), page.separator);
    if (!shown || std::abs(*shown - r.kv) > 5e-4 * r.kv)
        finding(page, "the result line is not Kv to four digits", line);
    bool state = false;
    while (std::getline(lines, line)) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos) finding(page, "a detail line without a key", line);
        const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
        if (key == "state") state = value == "阻塞流动" || value == "一般流动";
        bool number = key == "kv" || key == "cv";
        for (const iec::ResultFactor& factor : iec::kResultFactors) number |= key == factor.key;
        for (const noise::ResultQuantity& quantity : noise::kResultQuantities) number |= key == quantity.key;
        number |= key == "lpae";
        if (number) {
            const auto read = readBack(value, page.separator);
            if (!read || !std::isfinite(*read)) finding(page, "a detail that does not read back", line);
            if (key == "kv" && *read != r.kv) finding(page, "kv does not read back exactly", line);
        }
    }
    if (!state) finding(page, "no flow state", out);
}

std::string run(const Page& page) {
    const auto& inputs = page.code->inputs;
    const auto reader = [&](std::string_view suffix) -> std::string_view {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i] == suffix) return page.texts[i];
        finding(page, "read a field that is not an input", std::string(suffix));
    };

    const auto refused = [&](const std::string& field, const std::string& message) {
        if (!field.empty()) {
            bool known = false;
            for (const auto input : inputs) known |= input == field;
            if (!known) finding(page, "an error names a field the code does not read", field);
            if (message.rfind(field + ":", 0) != 0)
                finding(page, "an error message does not start with its field", message);
        }
        if (message.empty()) finding(page, "an error without a message");
        return "error: " + message;
    };
    iec::Result result;
    try {
        result = page.code->size(reader, page.separator).result;
    } catch (const iec::Error& e) {
        return refused(e.field(), e.message());
    } catch (const noise::Error& e) {
        return refused(e.field(), e.message());
    } catch (const std::exception& e) {
        finding(page, "unexpected exception", e.what());
    } catch (...) {
        finding(page, "unexpected exception of unknown type");
    }
    checkResult(page, result);

    // The tool's own printing path, as --details writes it.
    std::ostringstream out, err;
    const int status = kvcli::runIecSingle(*page.code, reader, true, page.separator, out, err);
    if (status != 0) finding(page, "the tool fails where the sizing did not", err.str());
    checkLines(page, result, out.str());
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto codes = kvcli::iecCodes();
    Page page{&codes[data[0] % codes.size()], {}, kSeparators[data[0] / 3 % 3]};
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (std::size_t i = 0; i < page.code->inputs.size(); ++i) {
        const std::size_t end = rest.find('\n');
        page.texts.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const std::string first = run(page);
    if (run(page) != first) finding(page, "a second run differs", first);
    return 0;
}
