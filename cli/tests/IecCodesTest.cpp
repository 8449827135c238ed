// The tool's table of the standard's sizings: their codes and fields. Their
// result texts are NumberText's, tested beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "IecCodes.h"

namespace {

TEST(IecCodes, EveryFieldOfEveryCodeIsAColumnTheToolKnows) {
    ASSERT_EQ(kvcli::iecCodes().size(), 3u);
    for (const kvcli::IecCode& code : kvcli::iecCodes()) {
        EXPECT_EQ(kvcli::findIecCode(code.code), &code);
        // The sizing's fields, then the noise's.
        std::vector<iec::Field> fields(code.fields.begin(), code.fields.end());
        fields.insert(fields.end(), code.noiseFields.begin(), code.noiseFields.end());
        ASSERT_EQ(code.inputs.size(), fields.size()) << code.code;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(code.inputs[i], fields[i].suffix) << code.code;
            const int index = kvcli::toolFieldIndex(fields[i].suffix);
            ASSERT_GE(index, 0) << code.code << " " << fields[i].suffix;
            EXPECT_EQ(kvcli::kToolSuffixes[static_cast<std::size_t>(index)], fields[i].suffix);
        }
        EXPECT_EQ(code.noiseFields.front().suffix, "tp") << code.code;
    }
    // The eight's suffixes keep the core's own indices.
    for (std::size_t i = 0; i < kv::kFieldSuffixes.size(); ++i)
        EXPECT_EQ(kvcli::toolFieldIndex(kv::kFieldSuffixes[i]), static_cast<int>(i));
    EXPECT_EQ(kvcli::findIecCode("iec"), nullptr);
    EXPECT_EQ(kvcli::findIecCode("olkv"), nullptr);
    EXPECT_EQ(kvcli::toolFieldIndex("result"), -1);
}

// Every suffix is found at its own index, and nothing else is found: the
// header cells a batch may hold beside them, and the near misses of a hash
// (one byte more, less or changed, a NUL inside, the case changed).
TEST(IecCodes, ToolFieldIndexFindsEverySuffixAndNothingElse) {
    for (std::size_t i = 0; i < kvcli::kToolSuffixes.size(); ++i) {
        const std::string_view suffix = kvcli::kToolSuffixes[i];
        EXPECT_EQ(kvcli::toolFieldIndex(suffix), static_cast<int>(i)) << suffix;
        const std::string misses[] = {std::string(suffix) + "x", std::string(suffix) + '\0', "x" + std::string(suffix),
            std::string(suffix.substr(1)), std::string(suffix.substr(0, suffix.size() - 1)),
            std::string(suffix.substr(0, suffix.size() - 1)) + char(suffix.back() + 1),
            std::string(1, char(suffix.front() ^ 0x20)) + std::string(suffix.substr(1))};
        for (const std::string& miss : misses) {
            const auto known = std::find(kvcli::kToolSuffixes.begin(), kvcli::kToolSuffixes.end(), miss);
            if (known == kvcli::kToolSuffixes.end()) {
                EXPECT_EQ(kvcli::toolFieldIndex(miss), -1) << "'" << miss << "'";
            }
        }
    }
    for (const char* other : {"", "code", "result", "error", "state", "cv", "lpae", "note", "gammas", "p1 ", " p1"})
        EXPECT_EQ(kvcli::toolFieldIndex(other), -1) << "'" << other << "'";
}

}  // namespace
