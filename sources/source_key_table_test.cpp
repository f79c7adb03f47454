#include "sources/source_key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "items/item_key_listing_test_support.h"
#include "sources/source_property_test_support.h"

namespace source_key_table_test {

using haldor::items::props::ItemKeyDirections;
using haldor::items::props::ItemKeyDirectionsText;
using haldor::sources::props::FindSourceKeyRow;
using haldor::sources::props::SourceKeyListing;
using haldor::sources::props::SourceKeyMatch;
using haldor::sources::props::SourceKeyRow;
using haldor::sources::props::SourceKeyRows;
using haldor::sources::props::SourceKindsText;
using haldor::testing::KeyListingLine;
using haldor::testing::ParseKeyListing;

constexpr HRESULT kUnlistedName = kSourceNameUnknown;

// The name a caller passes for a row: a family's with a member after its prefix.
std::u16string CalledName(const SourceKeyRow& row) {
    return row.match == SourceKeyMatch::kPrefix ? row.name + u"1" : row.name;
}

class SourceKeyTableTest : public SourcePropertyTest {
protected:
    HRESULT Dispatch(const std::u16string& name, bool get) {
        CString value;
        return DispatchSourceProperty(*source, name.c_str(), value, get, 255);
    }
};

// The listing is the table: a line for each row, in its order, with the row's directions, kinds
// and values; each name once, and each found again by its name.
TEST_F(SourceKeyTableTest, TheListingHasOneLinePerRowOfTheTable) {
    const std::vector<KeyListingLine> lines = ParseKeyListing(SourceKeyListing());
    const std::span<const SourceKeyRow> rows = SourceKeyRows();
    ASSERT_EQ(lines.size(), rows.size());
    std::set<std::u16string> names;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const SourceKeyRow& row = rows[index];
        const KeyListingLine& line = lines[index];
        SCOPED_TRACE(Narrow(CString(row.name)));
        const bool family = row.match == SourceKeyMatch::kPrefix;
        EXPECT_EQ(line.name, family ? row.name + u"MEMBER" : row.name);
        EXPECT_EQ(line.directions, ItemKeyDirectionsText(row.directions));
        EXPECT_EQ(line.answerer, SourceKindsText(row.kinds).GetString());
        EXPECT_EQ(line.values, row.values);
        EXPECT_FALSE(line.values.empty()) << "every name says what it takes";
        EXPECT_EQ(line.values.find_first_of(u"\t\n"), std::u16string::npos);
        EXPECT_TRUE(names.insert(row.name).second) << "listed twice";
        if (family) {
            // A family is found at its prefix, which ends at a colon.
            EXPECT_TRUE(row.name.ends_with(u':'));
            EXPECT_EQ(FindSourceKeyRow(row.name + u"a:b"), &row);
        }
        EXPECT_EQ(FindSourceKeyRow(row.name), &row);
    }
}

// The kinds a name acts on are named in the listing; a name of every kind says "source".
TEST_F(SourceKeyTableTest, TheKindsColumnNamesTheKinds) {
    EXPECT_EQ(SourceKindsText({}), u"source");
    const std::vector<SourceKind> kinds{SOURCE_KIND_MEDIA_FILE, SOURCE_KIND_WEB_PAGE,
                                        SOURCE_KIND_OUTPUT_VIEWER};
    EXPECT_EQ(SourceKindsText(kinds), u"clip,web page,output viewer");
    const std::vector<SourceKind> unnamed{SOURCE_KIND_CAPTURE_DEVICE, 99};
    EXPECT_EQ(SourceKindsText(unnamed), u"camera,kind 99");
}

// Every listed name is answered by the source dispatcher in the directions the listing gives it,
// and refused in the other with the row's answer; no name the table lacks is answered, however
// near a listed one. Only reads are made, and writes only where the name has no write, so
// nothing changes.
TEST_F(SourceKeyTableTest, TheDispatcherAnswersExactlyTheListedNamesInTheirDirections) {
    AddItem();
    for (const SourceKeyRow& row : SourceKeyRows()) {
        const std::u16string name = CalledName(row);
        SCOPED_TRACE(Narrow(CString(name)));
        // A name that does not apply to the fixture's source answers so in both directions.
        const HRESULT applies = row.applies != nullptr ? row.applies(*source) : S_OK;
        const HRESULT refused = applies != S_OK ? applies : row.refusal;
        if (row.directions == ItemKeyDirections::kSet) {
            EXPECT_EQ(Dispatch(name, true), refused);
            continue;
        }
        const HRESULT read = Dispatch(name, true);
        EXPECT_NE(read, kUnlistedName);
        if (applies != S_OK) {
            EXPECT_EQ(read, applies);
        }
        if (row.directions == ItemKeyDirections::kGet) {
            EXPECT_EQ(Dispatch(name, false), refused);
        }
        if (row.match == SourceKeyMatch::kPrefix) {
            continue;
        }
        // Near misses: another case, the prefix taken away or added, a letter more.
        std::u16string upper = row.name;
        for (char16_t& unit : upper) {
            unit = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
        }
        const std::u16string bare =
            row.name.starts_with(u"prop:") ? row.name.substr(5) : u"prop:" + row.name;
        for (const std::u16string& near : {upper, bare, row.name + u"x"}) {
            if (FindSourceKeyRow(near) == nullptr) {
                EXPECT_EQ(Dispatch(near, true), kUnlistedName) << Narrow(CString(near));
            }
        }
    }
}

// Names that act on some kinds only refuse the others, and the listing names exactly the kinds
// they take.
TEST_F(SourceKeyTableTest, NamesThatRefuseOtherKindsListTheKindsTheyTake) {
    const struct {
        const char16_t* name;
        HRESULT otherKinds;
    } cases[] = {
        {u"FileInfo", E_NOTIMPL},
        {u"prop:ReplayActive", E_UNEXPECTED},
        {u"prop:ReplaySounddev", E_UNEXPECTED},
        {u"LiveSrcFormats", E_UNEXPECTED},
    };
    for (const auto& c : cases) {
        const SourceKeyRow* row = FindSourceKeyRow(c.name);
        ASSERT_NE(row, nullptr) << Narrow(CString(c.name));
        ASSERT_FALSE(row->kinds.empty());
        for (SourceKind kind = 0; kind <= SOURCE_KIND_BACK_BUFFER; ++kind) {
            source->type = kind;
            const bool taken =
                std::find(row->kinds.begin(), row->kinds.end(), kind) != row->kinds.end();
            const HRESULT read = Dispatch(c.name, true);
            EXPECT_EQ(read == c.otherKinds, !taken)
                << Narrow(CString(c.name)) << " of kind " << kind << ": " << std::hex << read;
        }
    }
}

// A family is found by its prefix whatever follows it, and a long name full of colons is looked
// at no further than the longest prefix.
TEST_F(SourceKeyTableTest, FamiliesAreFoundByTheirPrefixAlone) {
    const SourceKeyRow* crossbar = FindSourceKeyRow(u"IAMCrossbar_1:route:1:2");
    ASSERT_NE(crossbar, nullptr);
    EXPECT_EQ(crossbar->name, u"IAMCrossbar_1:");
    EXPECT_EQ(FindSourceKeyRow(u"IAMCrossbar_1"), nullptr);
    EXPECT_EQ(FindSourceKeyRow(u"IAMCrossbar_3:pincounts"), nullptr);
    EXPECT_EQ(FindSourceKeyRow(u"prop:IAMCrossbar_1:pincounts"), nullptr);
    ASSERT_NE(FindSourceKeyRow(u"prop:presproperty:a:b"), nullptr);
    EXPECT_EQ(FindSourceKeyRow(u"prop:presproperty:a:b")->name, u"prop:presproperty:");

    const std::u16string colons(1 << 20, u':');
    EXPECT_EQ(FindSourceKeyRow(colons), nullptr);
    const SourceKeyRow* member = FindSourceKeyRow(u"dlgsupported:" + colons);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->name, u"dlgsupported:");
    // A stored member of any length reads back whole.
    const std::u16string key = u"prop:presproperty:" + std::u16string(100000, u'k');
    ASSERT_EQ(Set(key.c_str(), u"kept"), S_OK);
    EXPECT_EQ(Get(key.c_str()), u"kept");
}

// The names a source answered before its names became one table: none may go missing from it,
// and the table has no other.
TEST_F(SourceKeyTableTest, EveryNameTheSourceHasIsARowOfTheTable) {
    const char16_t* const names[] = {
        // Commands and whole-name queries.
        u"reconnect",
        u"noreconnect",
        u"refresh",
        u"itemlist",
        u"FileInfo",
        u"mixerresolution",
        u"screenresolution",
        // Identity.
        u"prop:srctype",
        u"prop:name",
        u"prop:cname",
        u"prop:srcitem",
        u"prop:itemavail",
        u"prop:activestate",
        u"prop:custom",
        u"prop:presproperty:",
        u"prop:srcid",
        u"prop:srcactive",
        // Sound.
        u"prop:itemaudio",
        u"prop:audioavail",
        u"prop:volume",
        u"prop:mute",
        u"prop:mutespk",
        u"prop:keepaudio",
        u"prop:sounddev",
        u"prop:AudioDelay",
        u"prop:AudioGainEnable",
        u"prop:AudioGain",
        u"prop:AudioGainLatency",
        // Live stream.
        u"prop:hwencoder",
        u"prop:StreamDelay",
        u"prop:ReduceDelay",
        u"prop:StreamPause",
        u"prop:StreamActive",
        u"prop:LiveClockSync",
        u"prop:LiveDetectSignal",
        u"prop:LiveSrcMode",
        u"prop:FrametimeLimit",
        // Effects.
        u"prop:key_smartcamenable",
        u"prop:key_smartcamconfig",
        u"prop:key_rssmartcamconfig",
        u"prop:key_xssmartcamconfig",
        u"prop:tobii",
        u"prop:tobiiconfig",
        // Picture.
        u"prop:fdeinterlace",
        u"prop:hdr",
        u"prop:yuvtorgb",
        u"prop:mipmaps",
        u"prop:autoresdet",
        u"prop:keeploaded",
        u"prop:RefreshOnScnLoad",
        u"prop:RefreshOnSrcShow",
        u"prop:zoom",
        u"prop:LowPower",
        u"prop:or_enable",
        u"prop:or_mode",
        u"prop:or_angle",
        // Playback.
        u"prop:InPoint",
        u"prop:OutPoint",
        u"prop:CuePoints",
        u"prop:FilePlaylist",
        u"prop:OpWhenFinished",
        u"prop:StartOnLoad",
        u"prop:StartOnSrcShow",
        u"prop:RememberPosition",
        u"prop:LastPosition",
        u"prop:DumpOnStart",
        // Screen capture.
        u"prop:ScrCapMethod",
        u"prop:ScrCapMethodCurrent",
        u"prop:ScrCapDcCapDisabled",
        u"prop:ScrCapLayered",
        u"prop:ScrCapOptCapture1",
        u"prop:ScrCapShowMouse",
        u"prop:ScrCapShowClicks",
        u"prop:ScrCapTrackWindowTitle",
        // Game capture, the five flags with and without "prop:".
        u"prop:GameCapSurfSharingCurrent",
        u"prop:GameCapLastInst",
        u"prop:GameCapAlpha",
        u"prop:GameCapPlSmooth",
        u"prop:GameCapFrameTimeLimit",
        u"prop:GameCapEnc",
        u"prop:GameCapFormat",
        u"prop:GameCapShowMouse",
        u"GameCapShowMouse",
        u"prop:GameCapSurfSharing",
        u"GameCapSurfSharing",
        u"prop:GameCapTrackActive",
        u"GameCapTrackActive",
        u"prop:GameCapTrackActiveFullscreen",
        u"GameCapTrackActiveFullscreen",
        u"prop:GameCapHideInactive",
        u"GameCapHideInactive",
        // Plug-in pages.
        u"prop:ConfigurationPage",
        u"prop:SwfParams",
        u"prop:SwfWrapper",
        u"prop:dllgrant",
        u"prop:dlldogrant",
        // Web pages.
        u"prop:BrowserConfiguration",
        u"prop:BrowserProp:",
        u"prop:BrowserType",
        u"prop:BrowserJs",
        u"prop:BrowserSize",
        u"prop:BrowserTransparent",
        u"prop:BrowserRightClick",
        u"prop:BrowserInteraction",
        u"prop:Browser60fps",
        u"prop:BrowserZoom",
        u"BrowserRenderPID",
        u"BrowserLoadStatus",
        // Replay viewers.
        u"prop:ReplayActive",
        u"prop:ReplaySounddev",
        // Device questions.
        u"dlgsupported:",
        u"elgatoactualdelay",
        u"elgato:devname",
        u"elgato:devcaps",
        u"checkrealsenseavailable",
        u"LiveSrcFormats",
        u"utils:detectassocaud",
        u"utils:detectbuiltinaud",
        u"utils:detectcamactiveprocess",
        u"utils:detectusbspeed",
        // Device controls and the camera record.
        u"IAMCameraControl:",
        u"IAMVideoProcAmp:",
        u"IAMCrossbar_1:",
        u"IAMCrossbar_2:",
        u"LiveSrcExt:",
        u"global:camerror",
        u"global:camerror2",
        u"global:width",
        u"global:height",
        u"global:frametime",
        u"global:subtype",
        u"global:interlaceflags",
        u"global:xbarroute1",
        u"global:xbarroute2",
        u"global:",
        // Statistics and the synchronisation group.
        u"stats:frames",
        u"sync:syncable",
        u"sync:list",
        u"sync:position",
        u"sync:state",
        u"sync:duration",
        u"sync:count",
    };
    for (const char16_t* name : names) {
        const SourceKeyRow* row = FindSourceKeyRow(name);
        ASSERT_NE(row, nullptr) << Narrow(CString(name));
        EXPECT_EQ(row->name, name);
    }
    EXPECT_EQ(SourceKeyRows().size(), std::size(names)) << "a row no name above has";
}

}  // namespace source_key_table_test
