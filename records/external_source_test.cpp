#include "records/external_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/xml/serialize_node_testing.h"

namespace external_source_test {
namespace {

CHaldorExtSrcXML Read(const CString& xml) {
    CHaldorExtSrcXML description;
    CXMLSerializeNode r = ReadRoot(xml, u"configuration");
    EXPECT_TRUE(description.ExchangeXml(r)) << Narrow(xml);
    return description;
}

CString Write(CHaldorExtSrcXML& description) {
    CXMLSerializeNode w = WriteRoot(u"configuration");
    EXPECT_TRUE(description.ExchangeXml(w));
    return w.GetDocumentXml();
}

TEST(ExternalSourceTest, AnIdAloneReadsTheLocalServerAndNothingElse) {
    const CHaldorExtSrcXML description = Read(u"<configuration id=\"cam1\"/>");
    EXPECT_EQ(description.id, u"cam1");
    EXPECT_EQ(description.server, u".");
    EXPECT_EQ(description.name, u"");
    EXPECT_TRUE(description.apps.empty());
    EXPECT_TRUE(description.events.empty());
}

TEST(ExternalSourceTest, ANewRecordWritesAnEmptyServerThatReadsBackEmpty) {
    CHaldorExtSrcXML description;
    const CString xml = Write(description);
    EXPECT_EQ(xml, u"<configuration id=\"\" server=\"\" name=\"\"/>");
    EXPECT_EQ(Read(xml).server, u"");
}

TEST(ExternalSourceTest, DescriptionsRoundTripWithAppsAndEventsInOrder) {
    CHaldorExtSrcXML description;
    description.id = u"feed";
    description.server = u".";
    description.name = u"Phone camera";
    description.apps = {{}, {}};
    description.apps[0].imagename = u"feeder.exe";
    description.apps[1].imagename = u"feeder64.exe";
    description.events = {{}, {}};
    description.events[0].notloaded = u"Start the feeder";
    description.events[0].noconn = u"Waiting";
    description.events[0].nosignal = u"No signal";
    description.events[0].nosignaltimeout = 4000000000u;
    description.events[1].nosignaltimeout = 7;
    const CString xml = Write(description);
    EXPECT_EQ(xml,
              u"<configuration id=\"feed\" server=\".\" name=\"Phone camera\">"
              u"<app imagename=\"feeder.exe\"/><app imagename=\"feeder64.exe\"/>"
              u"<event notloaded=\"Start the feeder\" noconn=\"Waiting\" nosignal=\"No signal\" "
              u"nosignaltimeout=\"4000000000\"/>"
              u"<event notloaded=\"\" noconn=\"\" nosignal=\"\" nosignaltimeout=\"7\"/>"
              u"</configuration>");

    const CHaldorExtSrcXML read = Read(xml);
    EXPECT_EQ(read.name, u"Phone camera");
    ASSERT_EQ(read.apps.size(), 2u);
    EXPECT_EQ(read.apps[1].imagename, u"feeder64.exe");
    ASSERT_EQ(read.events.size(), 2u);
    EXPECT_EQ(read.events[0].noconn, u"Waiting");
    EXPECT_EQ(read.events[0].nosignaltimeout, 4000000000u);
    EXPECT_EQ(read.events[1].nosignaltimeout, 7u);
}

TEST(ExternalSourceTest, ListsReadTheirChildrenWhateverTheOtherListHolds) {
    const CHaldorExtSrcXML appsOnly = Read(
        u"<configuration id=\"x\"><app imagename=\"a.exe\"/><app/><app imagename=\"c.exe\"/>"
        u"</configuration>");
    ASSERT_EQ(appsOnly.apps.size(), 3u);
    EXPECT_EQ(appsOnly.apps[0].imagename, u"a.exe");
    EXPECT_EQ(appsOnly.apps[1].imagename, u"");
    EXPECT_EQ(appsOnly.apps[2].imagename, u"c.exe");
    EXPECT_TRUE(appsOnly.events.empty());

    const CHaldorExtSrcXML eventsOnly = Read(
        u"<configuration><event nosignaltimeout=\"\"/><event nosignaltimeout=\"2s\"/>"
        u"<event nosignaltimeout=\"soon\" nosignal=\"Lost\"/></configuration>");
    EXPECT_TRUE(eventsOnly.apps.empty());
    ASSERT_EQ(eventsOnly.events.size(), 3u);
    EXPECT_EQ(eventsOnly.events[0].nosignaltimeout, 0u);
    EXPECT_EQ(eventsOnly.events[1].nosignaltimeout, 2u);
    EXPECT_EQ(eventsOnly.events[2].nosignaltimeout, 0u);
    EXPECT_EQ(eventsOnly.events[2].nosignal, u"Lost");
}

TEST(ExternalSourceTest, ADamagedFileReadsNothingButTheReadingDefaults) {
    for (const char16_t* text :
         {u"<configuration id=\"x\"><app imagename=\"a\"/>", u"<configuration id=\"x", u""}) {
        CXMLSerializeNode root(true, 0);
        EXPECT_FALSE(root.LoadDocument(text, false)) << Narrow(text);
        CXMLSerializeNode element = root.GetChild(u"configuration", NODE_ELEMENT, true);
        CHaldorExtSrcXML description;
        description.id = u"old";
        description.apps.resize(2);
        description.ExchangeXml(element);
        EXPECT_EQ(description.id, u"") << Narrow(text);
        EXPECT_EQ(description.server, u".") << Narrow(text);
        EXPECT_TRUE(description.apps.empty()) << Narrow(text);
    }
}

TEST(ExternalSourceTest, ClearEmptiesEverythingAsConstructed) {
    CHaldorExtSrcXML description =
        Read(u"<configuration id=\"x\" name=\"n\"><app imagename=\"a\"/><event/></configuration>");
    ASSERT_EQ(description.server, u".");
    description.Clear();
    EXPECT_EQ(description.id, u"");
    EXPECT_EQ(description.server, u"");
    EXPECT_EQ(description.name, u"");
    EXPECT_TRUE(description.apps.empty());
    EXPECT_TRUE(description.events.empty());
}

TEST(ExternalSourcePipeNameTest, OnlyALocalServerAndAnIdMakeAPipeName) {
    struct Case {
        const char16_t* server;
        const char16_t* id;
        HRESULT result;
        const char16_t* pipeName;
    };
    const std::vector<Case> cases{
        {u".", u"cam1", S_OK, u"\\\\.\\pipe\\Haldor_ext_cam1"},
        {u".", u"..\\..\\escape", S_OK, u"\\\\.\\pipe\\Haldor_ext_..\\..\\escape"},
        {u".", u"", E_INVALIDARG, u"unchanged"},
        {u"", u"cam1", HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), u"unchanged"},
        {u"studio-pc", u"cam1", HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), u"unchanged"},
        {u"..", u"cam1", HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), u"unchanged"},
        {u".\\pipe\\x\\..\\..\\host", u"cam1", HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), u"unchanged"},
    };
    for (const Case& c : cases) {
        const CString xml =
            CString(u"<configuration server=\"") + c.server + u"\" id=\"" + c.id + u"\"/>";
        const CHaldorExtSrcXML description = Read(xml);
        CString pipeName = u"unchanged";
        EXPECT_EQ(FormatExternalSourcePipeName(description, pipeName), c.result) << Narrow(xml);
        EXPECT_EQ(pipeName, c.pipeName) << Narrow(xml);
        EXPECT_EQ(description.server, c.server) << "the record keeps the text it read";
    }
}

}  // namespace
}  // namespace external_source_test
