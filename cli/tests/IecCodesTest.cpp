// The tool's table of the standard's sizings: their codes and fields. Their
// result texts are NumberText's, tested beside it.

#include <gtest/gtest.h>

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

}  // namespace
