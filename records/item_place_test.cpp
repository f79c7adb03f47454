#include "records/item_place.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/util/text_helpers.h"
#include "common/xml/serialize_node_testing.h"
#include "platform/base/guid_text.h"
#include "records/record_exchange_test_support.h"

namespace item_place_test {
namespace {

using P = CVideoItemPlace;
using Row = FieldRow<P>;
using W = Written;
using namespace record_exchange;

std::vector<float> Bounds(const P& record) {
    return {record.pos_bounds.left,   record.pos_bounds.top, record.pos_bounds.right,
            record.pos_bounds.bottom, record.size_bounds.x,  record.size_bounds.y};
}

std::vector<std::string> EffectIds(const P& record) {
    std::vector<std::string> ids;
    for (const CVideoItemEffectPlace& effect : record.effects.effects) {
        ids.push_back(Narrow(effect.id));
    }
    return ids;
}

// The exchange, row by row in its order. Packed attributes and "id" have no member here; the
// panorama values have no attribute of their own.
struct ItemExchange {
    using Record = P;
    static const std::vector<Row>& Rows();

    static std::vector<std::string> Extras(const P& record) {
        CString id;
        GuidToString(id, record.id);
        std::vector<std::string> extras{"id=" + Narrow(id)};
        for (const CVideoItemEffectPlace& effect : record.effects.effects) {
            extras.push_back("effect=" + Narrow(effect.id) + " " + Narrow(effect.cfg));
        }
        for (const float bound : Bounds(record)) {
            extras.push_back("bound=" + FloatText(bound));
        }
        return extras;
    }

    static void SampleExtras(P& record) {
        record.group_expanded = 0;
        record.id = kSampleGuid;
        record.pos_bounds = {0.25f, 0.5f, 0.75f, 1.5f};
        record.size_bounds = {100, 200.5f};
        CVideoItemEffectPlace effect;
        effect.id = u"internal:blur";
        effect.cfg = u"a|b&c,d";
        record.effects.effects.push_back(effect);
        effect.id = u"glow";
        record.effects.effects.push_back(effect);
    }
};

const std::vector<Row>& ItemExchange::Rows() {
    static const std::vector<Row> rows{
        {u"pos_left", &P::pos_left, W::Mode0, 0},
        {u"pos_top", &P::pos_top, W::Mode0, 0},
        {u"pos_right", &P::pos_right, W::Mode0, 1},
        {u"pos_bottom", &P::pos_bottom, W::Mode0, 1},
        {u"pos", {}, W::Packed, 0},
        {u"pos_an", &P::pos_an, W::Always, 1},
        {u"crop_left", &P::crop_left, W::Mode0, 0},
        {u"crop_top", &P::crop_top, W::Mode0, 0},
        {u"crop_right", &P::crop_right, W::Mode0, 0},
        {u"crop_bottom", &P::crop_bottom, W::Mode0, 0},
        {u"crop_an", &P::crop_an, W::Always, 1},
        {u"crop", {}, W::Packed, 0},
        {u"pixalign", &P::pixalign, W::Always, 0},
        {u"zorder", &P::zorder, W::Always, 0},
        {u"lockmove", &P::lockmove, W::Always, 0},
        {u"keep_ar", &P::keep_ar, W::Always, 1},
        {u"visible", &P::visible, W::Always, 1},
        {u"visible_an", &P::visible_an, W::Always, 1},
        {u"alpha", &P::alpha, W::Always, 255},
        {u"alpha_an", &P::alpha_an, W::Always, 1},
        {u"border", &P::border, W::Always, 0},
        {u"cc_brightness", &P::cc_brightness, W::Mode0, 0},
        {u"cc_contrast", &P::cc_contrast, W::Mode0, 0},
        {u"cc_hue", &P::cc_hue, W::Mode0, 0},
        {u"cc_saturation", &P::cc_saturation, W::Mode0, 0},
        {u"cc_dynamicrange", &P::cc_dynamicrange, W::Mode0, 0},
        {u"cc", {}, W::Packed, 0},
        {u"cc_brightness_an", &P::cc_brightness_an, W::Always, 1},
        {u"cc_contrast_an", &P::cc_contrast_an, W::Always, 1},
        {u"cc_hue_an", &P::cc_hue_an, W::Always, 1},
        {u"cc_saturation_an", &P::cc_saturation_an, W::Always, 1},
        {u"key_antialiasing", &P::key_antialiasing, W::Always, 2},
        {u"key_chromakey", &P::key_chromakey, W::Always, 0},
        {u"key_chromakeytype", &P::key_chromakeytype, W::Always, 0},
        {u"key_chromahue", &P::key_chromahue, W::Mode0, 0},
        {u"key_chromarang", &P::key_chromarang, W::Mode0, 25},
        {u"key_chromaranga", &P::key_chromaranga, W::Mode0, 0},
        {u"key_chromabr", &P::key_chromabr, W::Mode0, 50, 25},
        {u"key_chromasat", &P::key_chromasat, W::Mode0, 50, 25},
        {u"key_chromacfg", {}, W::Packed, 0},
        {u"key_colorrgb", &P::key_colorrgb, W::Mode0, 0},
        {u"key_colorrang", &P::key_colorrang, W::Mode0, 25},
        {u"key_colorranga", &P::key_colorranga, W::Mode0, 0},
        {u"key_colorcfg", {}, W::Packed, 0},
        {u"key_chromargbkeyprimary", &P::key_chromargbkeyprimary, W::Mode0, 1},
        {u"key_chromargbkeythresh", &P::key_chromargbkeythresh, W::Mode0, 50},
        {u"key_chromargbkeybalance", &P::key_chromargbkeybalance, W::Mode0, 0},
        {u"key_chromargbcfg", {}, W::Packed, 0},
        {u"pan", &P::pan, W::Always, 0},
        {u"pan_config", {}, W::Always, 0},
        {nullptr, &P::R, W::Never, 1},
        {nullptr, &P::la, W::Never, 0},
        {nullptr, &P::fi, W::Never, 0},
        {u"rotate_x", &P::rotate_x, W::Mode0, 0},
        {u"rotate_y", &P::rotate_y, W::Mode0, 0},
        {u"rotate_z", &P::rotate_z, W::Mode0, 0},
        {u"rotate_canvas", &P::rotate_canvas, W::Mode0, 0},
        {u"rotate", {}, W::Packed, 0},
        {u"rotate_x_an", &P::rotate_x_an, W::Always, 1},
        {u"rotate_y_an", &P::rotate_y_an, W::Always, 1},
        {u"rotate_z_an", &P::rotate_z_an, W::Always, 1},
        {u"offset_x", &P::offset_x, W::Mode0, 0},
        {u"offset_y", &P::offset_y, W::Mode0, 0},
        {u"offset", {}, W::Packed, 0},
        {u"ShowPosition", &P::ShowPosition, W::Always, 0},
        {u"OverlayURL", &P::OverlayURL, W::Always, 0},
        {u"OverlayConfig", &P::OverlayConfig, W::Always, 0},
        {u"transitionid", &P::transitionid, W::Always, 0},
        {u"transitiontime", &P::transitiontime, W::Always, 300},
        {u"trscenter", &P::trscenter, W::Always, 0},
        {u"trscexit", &P::trscexit, W::Always, 0},
        {u"edgeeffectid", &P::edgeeffectid, W::Always, 0},
        {u"edgeeffectcfg", &P::edgeeffectcfg, W::Always, 0},
        {u"edgeeffectmask", &P::edgeeffectmask, W::Always, 0},
        {u"edgeeffectmaskmode", &P::edgeeffectmaskmode, W::Always, 0},
        {u"id", {}, W::Always, 0},
    };
    return rows;
}

INSTANTIATE_TYPED_TEST_SUITE_P(Item, RecordExchangeTest, ItemExchange);

P Sampled() {
    return record_exchange::Sampled<ItemExchange>();
}

std::vector<std::string> Values(const P& record) {
    return record_exchange::Values(record, ItemExchange::Rows());
}

// ---- Construction, copying ----

TEST(ItemPlaceTest, ANewRecordHasAFreshIdAndNoEffectsOrBounds) {
    const P record;
    const P other;
    EXPECT_EQ(record.group_expanded, 1);
    EXPECT_NE(record.id, GUID_NULL);
    EXPECT_NE(record.id, other.id);
    EXPECT_TRUE(record.effects.effects.empty());
    EXPECT_EQ(Bounds(record), (std::vector<float>{0, 0, 0, 0, 0, 0}));
}

TEST(ItemPlaceTest, CopyingTakesEveryFieldTheEffectsAndTheId) {
    const P source = Sampled();
    const P copy(source);
    P assigned;
    assigned = source;
    for (const P* record : std::vector<const P*>{&copy, &assigned}) {
        EXPECT_EQ(Values(*record), Values(source));
        EXPECT_EQ(record->group_expanded, 0);
        EXPECT_EQ(record->id, kSampleGuid);
        EXPECT_EQ(EffectIds(*record), (std::vector<std::string>{"internal:blur", "glow"}));
        EXPECT_EQ(Bounds(*record), Bounds(source));
    }
    P& self = assigned;
    assigned = self;
    EXPECT_EQ(EffectIds(assigned), (std::vector<std::string>{"internal:blur", "glow"}));
}

TEST(ItemPlaceTest, SwappingExchangesEveryFieldTheEffectsAndTheId) {
    const P sampled = Sampled();
    const P fresh;
    P a = sampled;
    P b = fresh;
    SwapItemPlaces(a, b);
    for (const auto& [record, expected] :
         {std::pair<const P*, const P*>{&a, &fresh}, std::pair<const P*, const P*>{&b, &sampled}}) {
        EXPECT_EQ(Values(*record), Values(*expected));
        EXPECT_EQ(record->group_expanded, expected->group_expanded);
        EXPECT_EQ(record->id, expected->id);
        EXPECT_EQ(EffectIds(*record), EffectIds(*expected));
        EXPECT_EQ(Bounds(*record), Bounds(*expected));
    }
}

// ---- Writing ----

TEST(ItemPlaceTest, ANewRecordIsWrittenInTheTextFormsOfItsFields) {
    P record;
    CString id;
    GuidToString(id, record.id);
    struct Case {
        int mode;
        const char16_t* attribute;
        CString text;
    };
    const std::vector<Case> cases{
        {0, u"pos_left", u"0.000000000e+00"},
        {0, u"pos_right", u"1.000000000e+00"},
        {0, u"alpha", u"255"},
        {0, u"transitiontime", u"300"},
        {0, u"key_chromabr", u"25"},
        {0, u"OverlayURL", u""},
        {0, u"pan_config", u"R:1.000000000e+00&la:0.000000000e+00&fi:0.000000000e+00"},
        {0, u"id", id},
        {1, u"pos", u"l:0.000000000e+00|t:0.000000000e+00|r:1.000000000e+00|b:1.000000000e+00"},
        {1, u"crop", u"l:0.000000000e+00|t:0.000000000e+00|r:0.000000000e+00|b:0.000000000e+00"},
        {1, u"cc", u"br:0|c:0|hue:0|sat:0|dr:0"},
        {1, u"key_chromacfg", u"hue:0|rang:25|ranga:0|br:25|sat:25"},
        {1, u"key_colorcfg", u"rgb:0|rang:25|ranga:0"},
        {1, u"key_chromargbcfg", u"primary:1|thresh:50|balance:0"},
        {1, u"rotate", u"x:0|y:0|z:0|canvas:0"},
        {1, u"offset", u"x:0.000000000e+00|y:0.000000000e+00"},
        {1, u"pan_config", u"R:1.000000000e+00&la:0.000000000e+00&fi:0.000000000e+00"},
    };
    const CString written[] = {Write(record, 0), Write(record, 1)};
    for (const Case& c : cases) {
        EXPECT_EQ(AttributeOf(written[c.mode], c.attribute), c.text)
            << "mode " << c.mode << " " << Narrow(c.attribute);
    }
    for (const CString& xml : written) {
        EXPECT_EQ(xml.Find(u"<effects"), -1);
        EXPECT_FALSE(AttributeOf(xml, u"pos_bounds"));
        EXPECT_FALSE(AttributeOf(xml, u"size_bounds"));
    }
}

TEST(ItemPlaceTest, BoundsAreWrittenOnlyWhenNotZero) {
    struct Case {
        RectF posBounds;
        PointF sizeBounds;
        std::optional<CString> posText;
        std::optional<CString> sizeText;
    };
    const std::vector<Case> cases{
        {{}, {}, std::nullopt, std::nullopt},
        {{0, 0, 0, 0.5f},
         {},
         u"l:0.000000000e+00|t:0.000000000e+00|r:0.000000000e+00|b:5.000000000e-01",
         std::nullopt},
        {{}, {0, 2}, std::nullopt, u"x:0.000000000e+00|y:2.000000000e+00"},
    };
    for (const int mode : {0, 1, 2}) {
        for (const Case& c : cases) {
            P record;
            record.pos_bounds = c.posBounds;
            record.size_bounds = c.sizeBounds;
            const CString xml = Write(record, mode);
            EXPECT_EQ(AttributeOf(xml, u"pos_bounds"), c.posText) << Narrow(xml);
            EXPECT_EQ(AttributeOf(xml, u"size_bounds"), c.sizeText) << Narrow(xml);
            P read = Sampled();
            Read(xml, read);
            EXPECT_EQ(Bounds(read), Bounds(record)) << Narrow(xml);
        }
    }
}

// ---- Reading ----

TEST(ItemPlaceTest, TheGroupExpandedFlagIsNeverPersisted) {
    for (const int mode : {0, 1}) {
        P source = Sampled();
        P read;
        Read(Write(source, mode), read);
        EXPECT_EQ(read.group_expanded, 1) << "mode " << mode;
    }
}

TEST(ItemPlaceTest, AnElementWithoutAttributesKeepsTheIdAndDropsEffectsAndBounds) {
    // The second reader stands for no element at all: a wrapper without a node.
    for (CXMLSerializeNode node : {ReadRoot(u"<item/>", u"item"), CXMLSerializeNode(true, 0)}) {
        P record = Sampled();
        EXPECT_TRUE(record.ExchangeXml(node));
        EXPECT_EQ(record.key_chromabr, 50);
        EXPECT_EQ(record.key_chromasat, 50);
        EXPECT_EQ(record.id, kSampleGuid) << "a missing id keeps the id";
        EXPECT_TRUE(record.effects.effects.empty());
        EXPECT_EQ(Bounds(record), (std::vector<float>{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(record.group_expanded, 0) << "never read";
    }
}

TEST(ItemPlaceTest, SingleAttributesReadTheirLeadingNumberOrTheirDefaultWhenEmpty) {
    struct Case {
        const char16_t* attributes;
        FieldMember<P> member;
        double expected;
    };
    const std::vector<Case> cases{
        {u"alpha=\"\"", &P::alpha, 255},
        {u"alpha=\"abc\"", &P::alpha, 0},
        {u"alpha=\"12ab\"", &P::alpha, 12},
        {u"alpha=\" -7\"", &P::alpha, -7},
        {u"alpha=\"99999999999\"", &P::alpha, std::numeric_limits<INT>::max()},
        {u"alpha=\"-99999999999\"", &P::alpha, std::numeric_limits<INT>::min()},
        {u"key_chromasat=\"\"", &P::key_chromasat, 50},
        {u"transitiontime=\"\"", &P::transitiontime, 300},
        {u"pos_right=\"\"", &P::pos_right, 1},
        {u"pos_right=\"x\"", &P::pos_right, 0},
        {u"pos_right=\"0.5e1px\"", &P::pos_right, 5},
        {u"offset_y=\"-0.125\"", &P::offset_y, -0.125},
    };
    for (const Case& c : cases) {
        P record = Sampled();
        Read(Element(c.attributes), record);
        const Row row{u"v", c.member, W::Always, 0};
        EXPECT_EQ(ValueOf(record, row), ExpectedOf(row, c.expected)) << Narrow(c.attributes);
    }
    P record = Sampled();
    Read(Element(u"OverlayURL=\"\" edgeeffectcfg=\"a|b\""), record);
    EXPECT_EQ(record.OverlayURL, u"");
    EXPECT_EQ(record.edgeeffectcfg, u"a|b");
}

TEST(ItemPlaceTest, APackedAttributeDecidesItsWholeGroupAfterTheSingleAttributes) {
    struct Case {
        const char16_t* attributes;
        std::vector<std::pair<FieldMember<P>, double>> expected;
    };
    const std::vector<Case> cases{
        {u"pos_left=\"0.2\" pos=\"l:0.5|t:0.5\"",
         {{&P::pos_left, 0.5}, {&P::pos_top, 0.5}, {&P::pos_right, 0}, {&P::pos_bottom, 0}}},
        {u"pos=\"l:0.5|t:0.5\" pos_left=\"0.2\"",
         {{&P::pos_left, 0.5}, {&P::pos_top, 0.5}, {&P::pos_right, 0}, {&P::pos_bottom, 0}}},
        {u"pos_left=\"0.2\" pos_right=\"0.7\"",
         {{&P::pos_left, 0.2}, {&P::pos_top, 0}, {&P::pos_right, 0.7}, {&P::pos_bottom, 1}}},
        {u"pos_left=\"0.2\" pos=\"\"",
         {{&P::pos_left, 0}, {&P::pos_top, 0}, {&P::pos_right, 0}, {&P::pos_bottom, 0}}},
        {u"crop_right=\"0.1\" crop=\"b:0.3\"",
         {{&P::crop_left, 0}, {&P::crop_right, 0}, {&P::crop_bottom, 0.3}}},
        {u"cc_brightness=\"5\" cc_hue=\"9\" cc=\"c:7\"",
         {{&P::cc_brightness, 0}, {&P::cc_contrast, 7}, {&P::cc_hue, 0}}},
        {u"cc_brightness=\"5\"", {{&P::cc_brightness, 5}, {&P::cc_contrast, 0}}},
        {u"key_chromabr=\"10\" key_chromacfg=\"hue:120\"",
         {{&P::key_chromahue, 120},
          {&P::key_chromarang, 25},
          {&P::key_chromaranga, 0},
          {&P::key_chromabr, 50},
          {&P::key_chromasat, 50}}},
        {u"key_chromabr=\"10\"", {{&P::key_chromabr, 10}, {&P::key_chromasat, 50}}},
        {u"key_colorrang=\"3\" key_colorcfg=\"rgb:5\"",
         {{&P::key_colorrgb, 5}, {&P::key_colorrang, 25}, {&P::key_colorranga, 0}}},
        {u"key_chromargbkeythresh=\"1\" key_chromargbcfg=\"\"",
         {{&P::key_chromargbkeyprimary, 1},
          {&P::key_chromargbkeythresh, 50},
          {&P::key_chromargbkeybalance, 0}}},
        {u"rotate_x=\"10\" rotate=\"canvas:90\"",
         {{&P::rotate_x, 0}, {&P::rotate_y, 0}, {&P::rotate_z, 0}, {&P::rotate_canvas, 90}}},
        {u"offset_x=\"0.5\" offset_y=\"0.25\" offset=\"y:1\"",
         {{&P::offset_x, 0}, {&P::offset_y, 1}}},
        {u"pan_config=\"R:2|la:3\"", {{&P::R, 2}, {&P::la, 0}, {&P::fi, 0}}},
        {u"pan_config=\"\"", {{&P::R, 1}, {&P::la, 0}, {&P::fi, 0}}},
        {u"pan_config=\"fi:3&amp;la:2\"", {{&P::R, 1}, {&P::la, 2}, {&P::fi, 3}}},
    };
    for (const Case& c : cases) {
        P record = Sampled();
        Read(Element(c.attributes), record);
        for (const auto& [member, value] : c.expected) {
            const Row row{u"v", member, W::Always, 0};
            EXPECT_EQ(ValueOf(record, row), ExpectedOf(row, value)) << Narrow(c.attributes);
        }
    }
}

// Each group reads the same whichever of its forms the element holds, whatever form the group
// before it had: a packed attribute decides its whole group, single attributes count only
// without it.
TEST(ItemPlaceTest, EachGroupReadsTheSameWhicheverFormTheGroupBeforeItHad) {
    struct Case {
        const char16_t* attributes;
        float posLeft;
        float cropLeft;
        INT rotateX;
    };
    const std::vector<Case> cases{
        {u"pos=\"l:0.5\" crop_left=\"0.25\" rotate=\"x:3\"", 0.5f, 0.25f, 3},
        {u"pos_left=\"0.5\" pos=\"t:1\" crop=\"l:0.25\" rotate_x=\"3\"", 0, 0.25f, 3},
        {u"pos_left=\"0.5\" crop_left=\"0.25\" rotate_x=\"3\"", 0.5f, 0.25f, 3},
        {u"pos=\"\" crop_left=\"\" rotate_x=\"2\" rotate=\"y:1\"", 0, 0, 0},
        {u"crop_left=\"0.25\" crop_top=\"0.5\" crop=\"t:0.75\"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        P record = Sampled();
        Read(Element(c.attributes), record);
        EXPECT_EQ(record.pos_left, c.posLeft) << Narrow(c.attributes);
        EXPECT_EQ(record.crop_left, c.cropLeft) << Narrow(c.attributes);
        EXPECT_EQ(record.rotate_x, c.rotateX) << Narrow(c.attributes);
    }
    // The singles of a group without either form take their load defaults.
    P record = Sampled();
    Read(Element(u"pos=\"l:1\" crop=\"l:1\""), record);
    EXPECT_EQ(record.key_chromarang, 25);
    EXPECT_EQ(record.key_chromabr, 50);
}

TEST(ItemPlaceTest, TheShowPositionKeyOfTheFileTextWinsOverTheAttribute) {
    struct Case {
        const char16_t* attributes;
        INT expected;
    };
    const std::vector<Case> cases{
        {u"ShowPosition=\"0\" File=\"in:7|shwpos:1|out:9\"", 1},
        {u"ShowPosition=\"4\"", 4},
        {u"ShowPosition=\"4\" File=\"in:7\"", 4},
        {u"ShowPosition=\"4\" File=\"\"", 4},
        {u"ShowPosition=\"4\" File=\"SHWPOS:3| shwpos:3|shwpos :3\"", 4},
        {u"ShowPosition=\"4\" File=\"shwpos\"", 0},
        {u"ShowPosition=\"4\" File=\"shwpos:1|shwpos:2x\"", 2},
        {u"File=\"shwpos:99999999999\"", std::numeric_limits<INT>::max()},
    };
    for (const Case& c : cases) {
        P record = Sampled();
        Read(Element(c.attributes), record);
        EXPECT_EQ(record.ShowPosition, c.expected) << Narrow(c.attributes);
    }
}

TEST(ItemPlaceTest, TheEffectsChildIsWrittenOnlyWhenThereAreEffectsAndReadInEveryCase) {
    for (const int mode : {0, 1, 2}) {
        P withEffects = Sampled();
        const CString xml = Write(withEffects, mode);
        EXPECT_NE(xml.Find(u"<effects><effect id=\"internal:blur\""), -1) << Narrow(xml);
        P read;
        Read(xml, read);
        EXPECT_EQ(EffectIds(read), (std::vector<std::string>{"internal:blur", "glow"}));

        P none;
        EXPECT_EQ(Write(none, mode).Find(u"effects"), -1);
    }
    for (const char16_t* xml :
         {u"<item/>", u"<item><effects/></item>",
          u"<item><other><effects><effect id=\"x\"/></effects></other></item>"}) {
        P record = Sampled();
        Read(xml, record);
        EXPECT_TRUE(record.effects.effects.empty()) << Narrow(xml);
    }
}

TEST(ItemPlaceTest, TheIdIsReplacedOnlyByABracedGuid) {
    struct Case {
        const char16_t* attributes;
        GUID expected;
    };
    const GUID kept{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const std::vector<Case> cases{
        {u"", kept},
        {u"id=\"\"", kept},
        {u"id=\"{0A1B2C3D-4E5F-6071-8293\"", kept},
        {u"id=\"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9\"", kept},
        {u"id=\"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9\"", kept},
        {u"id=\"not a guid at all, but just as long!\"", kept},
        {u"id=\"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\"", kSampleGuid},
        {u"id=\"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}\"", kSampleGuid},
    };
    for (const Case& c : cases) {
        P record;
        record.id = kept;
        Read(Element(c.attributes), record);
        EXPECT_EQ(record.id, c.expected) << Narrow(c.attributes);
    }
}

TEST(ItemPlaceTest, PartialBoundsTextsReadFromZeros) {
    P record = Sampled();
    Read(Element(u"pos_bounds=\"r:1|B:5\" size_bounds=\"y:2\""), record);
    EXPECT_EQ(Bounds(record), (std::vector<float>{0, 0, 1, 0, 0, 2}));
}

// A record's first group is guessed to have the form of the group read last; whichever form
// that was, an element reads the same.
TEST(ItemPlaceTest, AnElementReadsTheSameWhicheverFormTheRecordReadBeforeItHad) {
    const std::vector<const char16_t*> elements{
        u"pos_left=\"0.5\" pos_top=\"0.25\" crop_left=\"0.125\" offset_x=\"2\"",
        u"pos=\"l:0.5|t:0.25\" crop=\"l:0.125\" offset=\"x:2\"",
        u"pos_left=\"0.75\" pos=\"t:0.25\" crop_left=\"0.125\"",
        u"pos=\"t:0.25\" pos_left=\"0.75\" crop=\"\" offset_x=\"3\"",
        u"crop_left=\"0.125\" rotate=\"z:4\"",
        u"",
    };
    const std::vector<const char16_t*> before{u"pos_left=\"1\" offset_x=\"1\"",
                                              u"pos=\"l:1\" offset=\"x:1\""};
    for (const char16_t* element : elements) {
        std::vector<std::vector<std::string>> reads;
        for (const char16_t* earlier : before) {
            P previous = Sampled();
            Read(Element(earlier), previous);
            P record = Sampled();
            Read(Element(element), record);
            reads.push_back(Values(record));
        }
        EXPECT_EQ(reads[0], reads[1]) << Narrow(element);
    }
}

// Packed attributes are parsed from the document's own text: characters beyond ASCII, written
// as themselves or as references, read as the UTF-16 text of the attribute does, wherever the
// attribute stands in the element and whichever form the group before it had.
TEST(ItemPlaceTest, APackedAttributeReadsAsTheParseOfItsText) {
    struct Case {
        const char16_t* attributes;
        const char16_t* posText;  // what the pos group parses from, as UTF-16
        const char16_t* boundsText;
    };
    const std::vector<Case> cases{
        {u"pos=\"l:0.5\u00e9|t:&#x20ac;1|r:1e1|b:\U0001F6002\"",
         u"l:0.5\u00e9|t:\u20ac1|r:1e1|b:\U0001F6002", u""},
        {u"pos_bounds=\"r:1|b:2\" pos_left=\"0.1\" pos=\"t:0.25&#233;|\u00e9:3\"",
         u"t:0.25\u00e9|\u00e9:3", u"r:1|b:2"},
        {u"pos_left=\"0.1\" crop_left=\"1\" pos=\"r:3\" pos_bounds=\"l:\u00e97|t:7\"", u"r:3",
         u"l:\u00e97|t:7"},
    };
    for (const Case& c : cases) {
        P record = Sampled();
        Read(Element(c.attributes), record);
        P expected = Sampled();
        expected.ParsePosition(c.posText);
        ParseRectF(expected.pos_bounds, c.boundsText);
        EXPECT_EQ(
            (std::vector<float>{record.pos_left, record.pos_top, record.pos_right,
                                record.pos_bottom, record.pos_bounds.left, record.pos_bounds.top,
                                record.pos_bounds.right, record.pos_bounds.bottom}),
            (std::vector<float>{expected.pos_left, expected.pos_top, expected.pos_right,
                                expected.pos_bottom, expected.pos_bounds.left,
                                expected.pos_bounds.top, expected.pos_bounds.right,
                                expected.pos_bounds.bottom}))
            << Narrow(c.attributes);
    }
}

}  // namespace
}  // namespace item_place_test
