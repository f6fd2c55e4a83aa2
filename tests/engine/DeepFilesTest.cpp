// Files nested far deeper than any real one (a few hundred thousand levels, a megabyte or two)
// are refused with a reason, never a stack overflow, by every reader of nested text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ArmatureData.h"
#include "engine/ParticleDefinition.h"
#include "engine/UILayoutReader.h"
#include "engine/XmlNesting.h"

namespace engine::test {
namespace {

std::string repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

constexpr int kDeep = 200000;

using DeepFiles = EngineTest;

TEST_F(DeepFiles, JsonReadersRefuseWhatNestsDeeperThanTheyRead) {
    const std::string deepArray = repeat("[", kDeep) + repeat("]", kDeep);
    EXPECT_EQ(ui::UILayoutReader::widgetFromJsonString("{\"root\": " + deepArray + "}", "deep.json"), nullptr);
    // Deep widgets: the tree is cut at 64 levels, the rest skipped.
    const std::string widgets = "{\"root\": " + repeat("{\"type\": \"Panel\", \"children\": [", 5000) + "{}" +
                                repeat("]}", 5000) + "}";
    EXPECT_NE(ui::UILayoutReader::widgetFromJsonString(widgets, "widgets.json"), nullptr);

    std::vector<ArmatureData> armatures;
    std::string error;
    EXPECT_FALSE(parseArmatureFile("{\"armatures\": " + deepArray + "}", "deep.ExportJson", armatures, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(DeepFiles, XmlReadersRefuseWhatNestsDeeperThanTheyRead) {
    const std::string deep = repeat("<a>", kDeep) + repeat("</a>", kDeep);
    ParticleDefinition particle;
    std::string error;
    EXPECT_FALSE(parseParticlePlist("<plist><dict>" + deep + "</dict></plist>", "deep.plist", particle, error));

    // The quick scan the recursive XML readers are guarded by.
    EXPECT_FALSE(isXmlNestingWithin(deep));
    EXPECT_TRUE(isXmlNestingWithin(repeat("<a>", 256) + repeat("</a>", 256)));
    EXPECT_FALSE(isXmlNestingWithin(repeat("<a>", 257)));
    // Siblings, empty elements, comments, CDATA, declarations and quoted '>' do not nest.
    EXPECT_TRUE(isXmlNestingWithin("<?xml version=\"1.0\"?><!DOCTYPE x><r>" + repeat("<e/><b x=\"a>b\"></b>", 1000) +
                                       "<!-- " + repeat("<c>", 500) + " --><![CDATA[" + repeat("<d>", 500) + "]]></r>",
                                   4));
}

}  // namespace
}  // namespace engine::test
