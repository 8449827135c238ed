#include "Json.h"

#include <iterator>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Project.h"

namespace project::detail {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool continuesSequence(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Walks the text for nlohmann's lexer and marks how far it has read, so that
// each SAX event knows where its token ended. The lexer reads one byte at a
// time, and one beyond a number (a ',', a blank, or the '}' or ']' whose own
// event follows at once), so a key or value starts at the first byte after
// the previous event's mark that is neither blank nor ',' nor ':'.
class MarkingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    MarkingIterator(const char* at, const char** reached) : at_(at), reached_(reached) {}
    reference operator*() const { return *at_; }
    MarkingIterator& operator++() {
        *reached_ = ++at_;
        return *this;
    }
    MarkingIterator operator++(int) {
        MarkingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const MarkingIterator& a, const MarkingIterator& b) { return a.at_ == b.at_; }

private:
    const char* at_;
    const char** reached_;
};

// nlohmann's message without its prefixes ("[json.exception.parse_error.101]
// parse error at line 1, column 5: ", whose column counts bytes) and without
// the bytes it last read, which may be the very bytes that are not UTF-8.
std::string syntaxReason(const std::string& what) {
    std::string reason = what;
    if (reason.starts_with("[json.exception.")) reason.erase(0, reason.find("] ") + 2);
    if (reason.starts_with("parse error")) reason.erase(0, reason.find(": ") + 2);
    if (const std::size_t lastRead = reason.find("; last read:"); lastRead != std::string::npos) reason.erase(lastRead);
    return reason;
}

// Builds the value as nlohmann's own DOM parser would, and beside it the
// offsets; refuses a key given twice in one object and nesting beyond
// kMaxDepth.
class Builder {
public:
    Builder(std::string_view text, const char** reached, ParsedJson& out) : text_(text), reached_(reached), out_(out) {}

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(v); }
    bool string(Json::string_t& v) { return value(std::move(v)); }
    bool binary(Json::binary_t& v) { return value(std::move(v)); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key) {
        const std::size_t start = tokenStart();
        Frame& frame = frames_.back();
        frame.key = std::move(key);
        if (!frame.keys.insert(frame.key).second) {
            fail(start, displayChild(frame.path, frame.key), "the key is given twice in its object");
            return false;
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const Json::exception& e) {
        // position counts the bytes read, the one at fault (or the end) last.
        const std::size_t offset = position == 0 ? 0 : std::min(position - 1, text_.size());
        fail(offset, "", syntaxReason(e.what()));
        return false;
    }

    const std::optional<FileError>& error() const { return error_; }

private:
    struct Frame {
        Json* node;
        std::string pointer;
        std::string path;
        std::size_t count = 0;
        std::string key{};
        std::unordered_set<std::string> keys{};
    };

    static std::string displayChild(const std::string& parent, std::string_view key) {
        return parent.empty() ? std::string(key) : parent + "." + std::string(key);
    }

    std::size_t tokenStart() {
        std::size_t at = mark_;
        if (at == 0 && text_.starts_with(kByteOrderMark)) at = kByteOrderMark.size();
        while (at < text_.size() && std::string_view(" \t\r\n,:").find(text_[at]) != std::string_view::npos) ++at;
        mark_ = static_cast<std::size_t>(*reached_ - text_.data());
        return at;
    }

    // Where the next value goes: its slot, pointer and path.
    std::pair<Json*, std::pair<std::string, std::string>> slot() {
        if (frames_.empty()) return {&out_.root, {"", ""}};
        Frame& frame = frames_.back();
        if (frame.node->is_array()) {
            frame.node->push_back(nullptr);
            const std::size_t index = frame.count++;
            return {&frame.node->back(),
                {pointerChild(frame.pointer, index), frame.path + "[" + std::to_string(index) + "]"}};
        }
        return {
            &(*frame.node)[frame.key], {pointerChild(frame.pointer, frame.key), displayChild(frame.path, frame.key)}};
    }

    template <class V>
    bool value(V&& v) {
        const std::size_t start = tokenStart();
        auto [node, where] = slot();
        *node = Json(std::forward<V>(v));
        out_.offsets.emplace(std::move(where.first), start);
        return true;
    }

    bool open(Json empty) {
        const std::size_t start = tokenStart();
        auto [node, where] = slot();
        if (static_cast<int>(frames_.size()) >= kMaxDepth) {
            fail(start, "", "nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return false;
        }
        *node = std::move(empty);
        out_.offsets.emplace(where.first, start);
        frames_.push_back(Frame{node, std::move(where.first), std::move(where.second)});
        return true;
    }

    bool close() {
        mark_ = static_cast<std::size_t>(*reached_ - text_.data());
        frames_.pop_back();
        return true;
    }

    void fail(std::size_t offset, std::string path, std::string reason) {
        const TextPlace place = placeOf(text_, offset);
        error_.emplace(FileErrorKind::Syntax, std::move(path), std::move(reason), place.line, place.column);
    }

    std::string_view text_;
    const char** reached_;
    ParsedJson& out_;
    std::size_t mark_ = 0;
    std::vector<Frame> frames_;
    std::optional<FileError> error_;
};

}  // namespace

TextPlace placeOf(std::string_view text, std::size_t byteOffset) {
    TextPlace place;
    std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    byteOffset = std::min(byteOffset, text.size());
    for (std::size_t at = start; at < byteOffset; ++at) {
        if (text[at] == '\n') {
            ++place.line;
            place.column = 1;
        } else if (!continuesSequence(text[at])) {
            ++place.column;
        }
    }
    return place;
}

std::string pointerChild(const std::string& parent, std::string_view key) {
    std::string pointer = parent + "/";
    for (const char c : key) {
        if (c == '~')
            pointer += "~0";
        else if (c == '/')
            pointer += "~1";
        else
            pointer += c;
    }
    return pointer;
}

std::string pointerChild(const std::string& parent, std::size_t index) { return parent + "/" + std::to_string(index); }

std::string utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

ParsedJson parseJson(std::string_view text) {
    ParsedJson parsed;
    const char* reached = text.data();
    Builder builder(text, &reached, parsed);
    const MarkingIterator first(text.data(), &reached);
    const MarkingIterator last(text.data() + text.size(), &reached);
    if (!Json::sax_parse(first, last, &builder)) throw *builder.error();
    return parsed;
}

}  // namespace project::detail
