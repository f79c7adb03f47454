#include "records/item_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/xml/serialize_node_testing.h"

namespace item_effects_test {
namespace {

// Each effect as "id;cfg;file,file".
std::vector<std::string> Describe(const CVideoItemEffectsPlace& chain) {
    std::vector<std::string> effects;
    for (const CVideoItemEffectPlace& effect : chain.effects) {
        std::string text = Narrow(effect.id) + ";" + Narrow(effect.cfg) + ";";
        for (const CVideoItemEffectPlaceResource& resource : effect.resources) {
            text += Narrow(resource.file) + ",";
        }
        effects.push_back(text);
    }
    return effects;
}

CVideoItemEffectPlace Effect(const char16_t* id, const char16_t* cfg,
                             std::vector<const char16_t*> files) {
    CVideoItemEffectPlace effect;
    effect.id = id;
    effect.cfg = cfg;
    for (const char16_t* file : files) {
        effect.resources.emplace_back();
        effect.resources.back().file = file;
    }
    return effect;
}

CString Write(CVideoItemEffectsPlace& chain) {
    CXMLSerializeNode w = WriteRoot(u"effects");
    EXPECT_TRUE(chain.ExchangeXml(w));
    return w.GetDocumentXml();
}

TEST(ItemEffectsTest, AChainIsWrittenAsEffectElementsWithTheirResources) {
    CVideoItemEffectsPlace chain;
    chain.effects.push_back(Effect(u"internal:blur", u"r=2", {u"C:\\a.png", u"b.png"}));
    chain.effects.push_back(Effect(u"glow", u"", {}));
    EXPECT_EQ(Write(chain),
              u"<effects><effect id=\"internal:blur\" cfg=\"r=2\"><resource file=\"C:\\a.png\"/>"
              u"<resource file=\"b.png\"/></effect><effect id=\"glow\" cfg=\"\"/></effects>");
}

TEST(ItemEffectsTest, ReadingReplacesTheChainKeepingTheWrittenOrder) {
    struct Case {
        const char16_t* xml;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {u"<effects/>", {}},
        {u"<effects><effect/></effects>", {";;"}},
        {u"<effects><effect id=\"b\"><resource file=\"2\"/><resource/><resource file=\"1\"/>"
         u"</effect><other id=\"x\"/><effect cfg=\"c\" id=\"a\"/></effects>",
         {"b;;2,,1,", "a;c;"}},
        {u"<effects><effect id=\"outer\"><effect id=\"inner\"/></effect></effects>", {"outer;;"}},
    };
    for (const Case& c : cases) {
        CVideoItemEffectsPlace chain;
        chain.effects.push_back(Effect(u"old", u"old", {u"old"}));
        CXMLSerializeNode r = ReadRoot(c.xml, u"effects");
        EXPECT_TRUE(chain.ExchangeXml(r)) << Narrow(c.xml);
        EXPECT_EQ(Describe(chain), c.expected) << Narrow(c.xml);
    }
}

TEST(ItemEffectsTest, ConfigurationTextsRoundTripUnchanged) {
    CVideoItemEffectsPlace chain;
    for (const char16_t* cfg : {u"a|b", u"x&y", u"1,2,3", u"<&\"'> é:|&,", u"  spaced  "}) {
        chain.effects.push_back(Effect(u"e", cfg, {u"f|&,.png"}));
    }
    const std::vector<std::string> written = Describe(chain);
    CVideoItemEffectsPlace read;
    CXMLSerializeNode r = ReadRoot(Write(chain), u"effects");
    EXPECT_TRUE(read.ExchangeXml(r));
    EXPECT_EQ(Describe(read), written);
}

TEST(ItemEffectsTest, SwapTakesTheOtherChainAndLeavesItEmpty) {
    CVideoItemEffectsPlace chain;
    chain.effects.push_back(Effect(u"mine", u"", {}));
    CVideoItemEffectsPlace other;
    other.effects.push_back(Effect(u"theirs", u"1", {u"r"}));
    other.effects.push_back(Effect(u"theirs too", u"2", {}));

    chain.Swap(other);
    EXPECT_EQ(Describe(chain), (std::vector<std::string>{"theirs;1;r,", "theirs too;2;"}));
    EXPECT_TRUE(other.effects.empty()) << "its own former effects are dropped, not handed over";

    chain.Swap(chain);
    EXPECT_EQ(Describe(chain), (std::vector<std::string>{"theirs;1;r,", "theirs too;2;"}));

    CVideoItemEffectsPlace none;
    chain.Swap(none);
    EXPECT_TRUE(chain.effects.empty());
    EXPECT_TRUE(none.effects.empty());
}

}  // namespace
}  // namespace item_effects_test
