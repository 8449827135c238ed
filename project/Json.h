#pragma once
// The project file's JSON inside this library: nlohmann's ordered_json, whose
// objects keep their keys in the file's order, and the place in the text of
// every value, for the messages of the reading.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace project::detail {

using Json = nlohmann::ordered_json;

// Deeper nesting is refused: writing and copying a value recurse.
inline constexpr int kMaxDepth = 64;

// 1-based; the column counts characters of UTF-8 (bytes that do not
// continue a sequence), tabs as one.
struct TextPlace {
    int line = 1;
    int column = 1;
};
TextPlace placeOf(std::string_view text, std::size_t byteOffset);

// A value's address among the offsets: RFC 6901's JSON pointer ("/tags/2/p1"),
// which no key can make ambiguous.
std::string pointerChild(const std::string& parent, std::string_view key);
std::string pointerChild(const std::string& parent, std::size_t index);

struct ParsedJson {
    Json root;
    // The byte offset where each value's text starts, by JSON pointer.
    std::unordered_map<std::string, std::size_t> offsets;
};

// The JSON text, strictly (RFC 8259, UTF-8, no comments, a key once per
// object). Throws FileError Syntax at the place of the first fault.
ParsedJson parseJson(std::string_view text);

// A path as UTF-8 text, for the messages, on every system.
std::string utf8Path(const std::filesystem::path& path);

}  // namespace project::detail
