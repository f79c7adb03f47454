#include "records/game_source_list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/xml/serialize_node_testing.h"

namespace {

CZorvicGameSourceXML ReadGames(const CString& xml) {
    CZorvicGameSourceXML list;
    CXMLSerializeNode r = ReadRoot(xml, u"configuration");
    EXPECT_TRUE(list.ExchangeXml(r)) << Narrow(xml);
    return list;
}

CZorvicGameSourceXML_src FullEntry() {
    CZorvicGameSourceXML_src game;
    game.pid = 4242;
    game.handle = 18446744073709551615u;
    game.hwnd = 0x10000000A;
    game.GapiType = u"D3D11";
    game.width = 1920;
    game.height = 1080;
    game.flags = 0x80000001u;
    game.wndname = u"Game <1> & \"2\"";
    game.lastframets = 4000000000u;
    game.mods = u"overlay";
    game.fpsRender = 144.0f;
    game.fpsCapture = 59.94f;
    game.GPU_VendorId = 0x10DE;
    game.GPU_DeviceId = 0x2484;
    game.GPU_Luid = -5;
    game.params = {{}, {}};
    game.params[0].name = u"vsync";
    game.params[0].value = u"1";
    return game;
}

TEST(GameSourceListTest, WritesEveryAttributeInOrderWithTheParamsAsChildren) {
    CZorvicGameSourceXML list;
    list.sources.push_back(FullEntry());
    CXMLSerializeNode w = WriteRoot(u"configuration");
    ASSERT_TRUE(list.ExchangeXml(w));
    EXPECT_EQ(w.GetDocumentXml(),
              u"<configuration><src pid=\"4242\" handle=\"18446744073709551615\" "
              u"hwnd=\"4294967306\" GapiType=\"D3D11\" width=\"1920\" height=\"1080\" "
              u"flags=\"2147483649\" wndname=\"Game &lt;1> &amp; &quot;2&quot;\" "
              u"lastframets=\"4000000000\" fpsRender=\"1.440000000e+02\" "
              u"fpsCapture=\"5.993999863e+01\" GPU_VendorId=\"4318\" GPU_DeviceId=\"9348\" "
              u"GPU_Luid=\"-5\" mods=\"overlay\">"
              u"<param name=\"vsync\" value=\"1\"/><param name=\"\" value=\"\"/>"
              u"</src></configuration>");
}

TEST(GameSourceListTest, ANewEntryIsAllZeroOrEmpty) {
    CZorvicGameSourceXML list;
    list.sources.emplace_back();
    CXMLSerializeNode w = WriteRoot(u"configuration");
    ASSERT_TRUE(list.ExchangeXml(w));
    EXPECT_EQ(w.GetDocumentXml(),
              u"<configuration><src pid=\"0\" handle=\"0\" hwnd=\"0\" GapiType=\"\" "
              u"width=\"0\" height=\"0\" flags=\"0\" wndname=\"\" lastframets=\"0\" "
              u"fpsRender=\"0.000000000e+00\" fpsCapture=\"0.000000000e+00\" "
              u"GPU_VendorId=\"0\" GPU_DeviceId=\"0\" GPU_Luid=\"0\"/></configuration>");
}

TEST(GameSourceListTest, EntriesRoundTripUnchanged) {
    CZorvicGameSourceXML written;
    written.sources = {FullEntry(), CZorvicGameSourceXML_src()};
    CXMLSerializeNode w = WriteRoot(u"configuration");
    ASSERT_TRUE(written.ExchangeXml(w));
    const CString xml = w.GetDocumentXml();
    EXPECT_EQ(xml.Find(u"mods=\"\""), -1) << "an empty mods is not written";

    const CZorvicGameSourceXML read = ReadGames(xml);
    ASSERT_EQ(read.sources.size(), 2u);
    const CZorvicGameSourceXML_src& game = read.sources[0];
    const CZorvicGameSourceXML_src expected = FullEntry();
    EXPECT_EQ(game.pid, expected.pid);
    EXPECT_EQ(game.handle, 18446744073709551615u);
    EXPECT_EQ(game.hwnd, expected.hwnd);
    EXPECT_EQ(game.GapiType, expected.GapiType);
    EXPECT_EQ(game.width, expected.width);
    EXPECT_EQ(game.height, expected.height);
    EXPECT_EQ(game.flags, expected.flags);
    EXPECT_EQ(game.wndname, expected.wndname);
    EXPECT_EQ(game.lastframets, expected.lastframets);
    EXPECT_EQ(game.mods, expected.mods);
    EXPECT_EQ(game.fpsRender, expected.fpsRender);
    EXPECT_EQ(game.fpsCapture, expected.fpsCapture);
    EXPECT_EQ(game.GPU_VendorId, expected.GPU_VendorId);
    EXPECT_EQ(game.GPU_DeviceId, expected.GPU_DeviceId);
    EXPECT_EQ(game.GPU_Luid, expected.GPU_Luid);
    ASSERT_EQ(game.params.size(), 2u);
    EXPECT_EQ(game.params[0].name, u"vsync");
    EXPECT_EQ(game.params[0].value, u"1");
    EXPECT_EQ(read.sources[1].mods, u"");
    EXPECT_TRUE(read.sources[1].params.empty());
}

TEST(GameSourceListTest, MissingAndMalformedAttributesReadAsZeroOrEmpty) {
    const CZorvicGameSourceXML list = ReadGames(
        u"<configuration><src pid=\"12abc\" handle=\"-1\" width=\"\" fpsRender=\"60fps\" "
        u"fpsCapture=\"0,5\" GPU_Luid=\"x\"/><src/></configuration>");
    ASSERT_EQ(list.sources.size(), 2u);
    const CZorvicGameSourceXML_src& game = list.sources[0];
    EXPECT_EQ(game.pid, 12u);
    EXPECT_EQ(game.handle, 18446744073709551615u);
    EXPECT_EQ(game.width, 0u);
    EXPECT_EQ(game.fpsRender, 60.0f);
    EXPECT_EQ(game.fpsCapture, 0.0f);
    EXPECT_EQ(game.GPU_Luid, 0);
    EXPECT_EQ(game.wndname, u"");
    EXPECT_EQ(list.sources[1].hwnd, 0u);
    EXPECT_EQ(list.sources[1].mods, u"");
}

TEST(GameSourceListTest, AConfigurationWithoutSourcesEmptiesTheList) {
    CZorvicGameSourceXML list;
    list.sources.resize(3);
    CXMLSerializeNode r =
        ReadRoot(u"<configuration><game pid=\"1\"/></configuration>", u"configuration");
    ASSERT_TRUE(list.ExchangeXml(r));
    EXPECT_TRUE(list.sources.empty());
}

TEST(GameSourceListTest, CopiesCarryTheParameters) {
    const CZorvicGameSourceXML_src original = FullEntry();
    CZorvicGameSourceXML_src copy;
    copy = original;
    const CZorvicGameSourceXML_src constructed(original);
    for (const CZorvicGameSourceXML_src* game : {&std::as_const(copy), &constructed}) {
        EXPECT_EQ(game->handle, original.handle);
        EXPECT_EQ(game->wndname, original.wndname);
        ASSERT_EQ(game->params.size(), 2u);
        EXPECT_EQ(game->params[0].value, u"1");
    }
    CZorvicGameSourceXML_src& self = copy;
    copy = self;
    ASSERT_EQ(copy.params.size(), 2u);
    EXPECT_EQ(copy.params[0].name, u"vsync");
}

// ---- Flash parameters ----

CHaldorSwfXML ReadSwf(const CString& params) {
    CHaldorSwfXML swf;
    CXMLSerializeNode r = ReadRoot(u"<config>" + params + u"</config>", u"config");
    EXPECT_TRUE(swf.ExchangeXml(r));
    return swf;
}

TEST(FlashParametersTest, TheFirstNonEmptyFlashvarsWinsAndOnlyAnExactNameCounts) {
    struct Case {
        const char16_t* params;
        const char16_t* sourceVariables;
        const char16_t* result;
    };
    const std::vector<Case> cases{
        {u"<param name=\"flashvars\" value=\"a=1\"/><param name=\"flashvars\" value=\"b=2\"/>", u"",
         u"a=1"},
        {u"<param name=\"flashvars\" value=\"\"/><param name=\"flashvars\" value=\"b=2\"/>", u"",
         u"b=2"},
        {u"<param name=\"FlashVars\" value=\"a=1\"/><param name=\"flashvars \" value=\"c\"/>", u"",
         u""},
        {u"<param name=\"quality\" value=\"high\"/><param name=\"flashvars\" value=\"d=4\"/>", u"",
         u"d=4"},
        {u"<param name=\"flashvars\" value=\"a=1\"/>", u"fromsource=1", u"fromsource=1"},
        {u"<param value=\"a=1\"/>", u"", u""},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        CString variables = c.sourceVariables;
        ReadSwf(c.params).ApplyFlashVars(variables);
        EXPECT_EQ(variables, c.result) << Narrow(c.params);
    }
}

TEST(FlashParametersTest, ParametersRoundTripInOrder) {
    CHaldorSwfXML swf;
    swf.params.resize(2);
    swf.params[0].name = u"flashvars";
    swf.params[0].value = u"x=1&y=2";
    swf.params[1].name = u"wmode";
    CXMLSerializeNode w = WriteRoot(u"config");
    ASSERT_TRUE(swf.ExchangeXml(w));
    const CString xml = w.GetDocumentXml();
    EXPECT_EQ(xml,
              u"<config><param name=\"flashvars\" value=\"x=1&amp;y=2\"/>"
              u"<param name=\"wmode\" value=\"\"/></config>");

    CHaldorSwfXML read;
    CXMLSerializeNode r = ReadRoot(xml, u"config");
    ASSERT_TRUE(read.ExchangeXml(r));
    ASSERT_EQ(read.params.size(), 2u);
    EXPECT_EQ(read.params[0].value, u"x=1&y=2");
    EXPECT_EQ(read.params[1].name, u"wmode");
}

}  // namespace
