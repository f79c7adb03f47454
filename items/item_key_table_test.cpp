#include "items/item_key_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/xml/serialize_node_testing.h"
#include "items/item_key_listing_test_support.h"
#include "items/item_properties.h"
#include "items/item_property_values.h"
#include "items/video_item.h"

namespace {

using haldor::items::props::FindItemKeyRow;
using haldor::items::props::IntText;
using haldor::items::props::ItemKeyDirections;
using haldor::items::props::ItemKeyListing;
using haldor::items::props::ItemKeyRow;
using haldor::items::props::ItemKeyRows;
using haldor::items::props::ReadFloat;
using haldor::testing::KeyListingLine;
using haldor::testing::ParseKeyListing;

constexpr HRESULT kUnlistedName = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// An item of a listed scene, with its own source (type 0, no text) and no engine.
class ItemKeyTableTest : public ::testing::Test {
protected:
    ItemKeyTableTest() {
        EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        scene->SetOwnerDialog(&dialog);
        dialog.presentation.placements.push_back(scene);
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        scene->items.push_back(item);
        item->SetSceneConfig(scene.Get());
    }

    HRESULT Dispatch(const std::u16string& name, bool get) {
        CString value;
        return DispatchItemProperty(item.Get(), name.c_str(), value, get, 255);
    }

    CHaldorDlg dialog;
    ComPtr<CVideoPlaceConfig> scene;
    ComPtr<CVideoItem> item;
};

// The listing is the table: a line for each row, in its order, with the row's directions and
// values, and each name once.
TEST_F(ItemKeyTableTest, TheListingHasOneLinePerRowOfTheTable) {
    const std::vector<KeyListingLine> lines = ParseKeyListing(ItemKeyListing());
    const std::span<const ItemKeyRow> rows = ItemKeyRows();
    ASSERT_EQ(lines.size(), rows.size());
    std::set<std::u16string> names;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ItemKeyRow& row = rows[index];
        const KeyListingLine& line = lines[index];
        SCOPED_TRACE(Narrow(CString(row.name)));
        EXPECT_EQ(line.name, row.name);
        const std::u16string directions = row.directions == ItemKeyDirections::kGet   ? u"get"
                                          : row.directions == ItemKeyDirections::kSet ? u"set"
                                                                                      : u"get,set";
        EXPECT_EQ(line.directions, directions);
        EXPECT_EQ(line.answerer, u"item");
        EXPECT_EQ(line.values, row.values);
        EXPECT_FALSE(line.values.empty()) << "every name says what it takes";
        EXPECT_EQ(line.values.find_first_of(u"\t\n"), std::u16string::npos);
        EXPECT_TRUE(names.insert(line.name).second) << "listed twice";
        EXPECT_EQ(FindItemKeyRow(row.name), &row);
    }
}

// Every listed name is answered by the item dispatcher in the directions the listing gives it,
// and refused in the other; no name the listing lacks is answered, however near a listed one.
// Only reads are made, and writes only where the name has no write, so nothing changes.
TEST_F(ItemKeyTableTest, TheDispatcherAnswersExactlyTheListedNamesInTheirDirections) {
    const std::vector<KeyListingLine> lines = ParseKeyListing(ItemKeyListing());
    ASSERT_FALSE(lines.empty());
    std::set<std::u16string> listed;
    for (const KeyListingLine& line : lines) {
        listed.insert(line.name);
    }
    for (const KeyListingLine& line : lines) {
        SCOPED_TRACE(Narrow(CString(line.name)));
        if (line.directions == u"set") {
            EXPECT_EQ(Dispatch(line.name, true), E_INVALIDARG);
            continue;
        }
        const HRESULT read = Dispatch(line.name, true);
        EXPECT_TRUE(SUCCEEDED(read)) << std::hex << read;
        if (line.directions == u"get") {
            EXPECT_EQ(Dispatch(line.name, false), E_INVALIDARG);
        } else {
            EXPECT_EQ(line.directions, u"get,set");
        }
        // Near misses: another case, the prefix taken away or added, a letter more.
        std::u16string upper = line.name;
        for (char16_t& unit : upper) {
            unit = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
        }
        const std::u16string bare =
            line.name.starts_with(u"prop:") ? line.name.substr(5) : u"prop:" + line.name;
        for (const std::u16string& near : {upper, bare, line.name + u"x", line.name + u":1"}) {
            if (listed.count(near) == 0) {
                EXPECT_EQ(Dispatch(near, true), kUnlistedName) << Narrow(CString(near));
            }
        }
    }
}

// The names the item answered before its names became one table: none may go missing from it.
TEST_F(ItemKeyTableTest, EveryNameTheItemHasIsARowOfTheTable) {
    const char16_t* const names[] = {
        u"config",
        u"remove",
        u"copy",
        u"copy+",
        u"+copy",
        u"NewDialog",
        u"NewAutoDialog",
        u"OpenPropertiesDialog",
        u"groupitemlist",
        u"prop:type",
        u"prop:name",
        u"prop:cname",
        u"prop:item",
        u"prop:viewid",
        u"prop:scene",
        u"prop:zorder",
        u"prop:lockmove",
        u"prop:id",
        u"prop:active",
        u"prop:globalsrc",
        u"prop:resolution",
        u"prop:resolutionaspect",
        u"prop:resolutionideal",
        u"prop:posaspect",
        u"prop:pos_bounds",
        u"prop:size_bounds",
        u"prop:pos_an",
        u"prop:crop_an",
        u"prop:pixalign",
        u"prop:keep_ar",
        u"prop:visible_an",
        u"prop:alpha_an",
        u"prop:cc_brightness_an",
        u"prop:cc_contrast_an",
        u"prop:cc_hue_an",
        u"prop:cc_saturation_an",
        u"prop:rotate_x_an",
        u"prop:rotate_y_an",
        u"prop:rotate_z_an",
        u"prop:key_antialiasing",
        u"prop:key_chromakey",
        u"prop:key_chromakeytype",
        u"prop:key_chromahue",
        u"prop:key_chromarang",
        u"prop:key_chromaranga",
        u"prop:key_chromabr",
        u"prop:key_chromasat",
        u"prop:key_colorrgb",
        u"prop:key_colorrang",
        u"prop:key_colorranga",
        u"prop:key_chromargbkeyprimary",
        u"prop:key_chromargbkeythresh",
        u"prop:key_chromargbkeybalance",
        u"prop:transitiontime",
        u"prop:trscenter",
        u"prop:trscexit",
        u"prop:edgeeffectmaskmode",
        u"prop:OverlayURL",
        u"prop:OverlayConfig",
        u"prop:transitionid",
        u"prop:edgeeffectid",
        u"prop:edgeeffectcfg",
        u"prop:edgeeffectmask",
        u"prop:cc_brightness",
        u"prop:cc_contrast",
        u"prop:cc_hue",
        u"prop:cc_saturation",
        u"prop:cc_dynamicrange",
        u"prop:alpha",
        u"prop:pan",
        u"prop:pan_config",
        u"prop:rotate_x",
        u"prop:rotate_y",
        u"prop:rotate_z",
        u"prop:rotate_canvas",
        u"prop:offset_x",
        u"prop:offset_y",
        u"prop:cc_pin",
        u"prop:key_pin",
        u"prop:edgeeffect_pin",
        u"prop:effects_pin",
        u"prop:pos",
        u"prop:crop",
        u"prop:visible",
        u"prop:border",
        u"prop:ShowPosition",
        u"prop:effects",
    };
    for (const char16_t* name : names) {
        EXPECT_NE(FindItemKeyRow(name), nullptr) << Narrow(CString(name));
    }
    EXPECT_EQ(ItemKeyRows().size(), std::size(names)) << "a row no name above has";
}

// A row that serves a family of names by its entry reaches the entry of its own name: each
// written value reads back under its name and no other.
TEST_F(ItemKeyTableTest, FamilyRowsReachTheirOwnEntry) {
    const char16_t* const names[] = {
        u"prop:key_chromahue", u"prop:key_chromasat", u"prop:cc_hue",   u"prop:cc_contrast",
        u"prop:rotate_y",      u"prop:rotate_canvas", u"prop:offset_y", u"prop:OverlayConfig"};
    int written = 0;
    for (const char16_t* name : names) {
        ++written;
        ASSERT_EQ(SetItemProperty(item.Get(), name, IntText(written).GetString(), 255), S_OK)
            << Narrow(CString(name));
    }
    int expected = 0;
    for (const char16_t* name : names) {
        ++expected;
        CString value;
        ASSERT_EQ(DispatchItemProperty(item.Get(), name, value, true, 255), S_OK);
        EXPECT_EQ(ReadFloat(value), static_cast<float>(expected)) << Narrow(CString(name));
    }
}

}  // namespace
