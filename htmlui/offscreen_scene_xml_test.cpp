#include "htmlui/offscreen_scene_xml.h"

#include <gtest/gtest.h>

#include <string>

#include "common/xml/xml_dom.h"

namespace {

OffscreenSceneParts Parts(const WCHAR* before, const WCHAR* after) {
    OffscreenSceneParts parts;
    parts.sceneId = u"mix-1";
    parts.browserObjectId = u"cef-2";
    parts.client = RECT{0, 0, 640, 360};
    parts.window = reinterpret_cast<HWND>(static_cast<INT_PTR>(4660));
    parts.before = before;
    parts.after = after;
    return parts;
}

constexpr const char16_t* kSceneHead =
    u"<object id=\"mix-1\" type=\"scene\">\r\n"
    u"\t<render left=\"0\" top=\"0\" right=\"640\" bottom=\"360\" hwnd=\"4660\"/>\r\n";
constexpr const char16_t* kBrowserObject =
    u"\t<object id=\"cef-2\" pos=\"9\" minfilter=\"1\" magfilter=\"1\" color=\"4294967295\">\r\n"
    u"\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/>\r\n"
    u"\t</object>\r\n";
constexpr const char16_t* kSceneTail =
    u"\t<bitmapinfoheader biWidth=\"640\" biHeight=\"360\" biCompression=\"0\" "
    u"biBitCount=\"32\"/>\r\n"
    u"\t<params composition=\"1\"/>\r\n"
    u"</object>";

std::u16string Scene(const std::u16string& before, const std::u16string& after) {
    return kSceneHead + before + kBrowserObject + after + kSceneTail;
}

TEST(OffscreenSceneXmlTest, TheSceneHoldsThePageBetweenItsTwoParts) {
    struct Case {
        const char* label;
        const WCHAR* before;
        const WCHAR* after;
        std::u16string expected;
    };
    const Case cases[] = {
        {"no page parts", u"", u"", Scene(u"", u"")},
        {"a part under the page", u"<object id=\"bg\" type=\"bitmap\"/>", u"",
         Scene(u"<object id=\"bg\" type=\"bitmap\"/>", u"")},
        {"a part over the page", u"", u"<object id=\"a\"/><object id=\"b\"/>",
         Scene(u"", u"<object id=\"a\"/><object id=\"b\"/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BuildOffscreenSceneXml(Parts(c.before, c.after)).str(), c.expected);
    }
}

TEST(OffscreenSceneXmlTest, TheSceneSizesFollowTheClientRectangle) {
    OffscreenSceneParts parts = Parts(u"", u"");
    parts.client = RECT{10, 20, 110, 70};
    const haldor::xml::DocumentPtr scene = haldor::xml::Document::Create();
    ASSERT_EQ(scene->LoadXml(BuildOffscreenSceneXml(parts).str()), S_OK);
    const haldor::xml::Node root = scene->DocumentElement();
    const haldor::xml::Node header = root.ChildElement(u"bitmapinfoheader");
    EXPECT_EQ(header.Attribute(u"biWidth").Text(), CString(u"100"));
    EXPECT_EQ(header.Attribute(u"biHeight").Text(), CString(u"50"));
    EXPECT_EQ(root.ChildElement(u"render").Attribute(u"left").Text(), CString(u"10"));
    EXPECT_EQ(root.ChildElement(u"render").Attribute(u"bottom").Text(), CString(u"70"));
}

TEST(OffscreenSceneXmlTest, PageXmlCannotBreakOutOfTheScene) {
    // Each of these would, pasted as it is, close the scene early, add objects or attributes of
    // its own choosing outside the page's place, or bring a document type along.
    const WCHAR* const hostile[] = {
        u"</object><object id=\"evil\" type=\"screen\">",
        u"<a>",
        u"</fragment><fragment>",
        u"<!DOCTYPE x [<!ENTITY e \"boom\">]><a>&e;</a>",
        u"<?xml version=\"1.0\"?><a/>",
    };
    for (const WCHAR* text : hostile) {
        SCOPED_TRACE(testing::PrintToString(CStringA(text).GetString()));
        CString parsed = u"stale";
        EXPECT_EQ(ParsedSceneFragment(text, parsed), E_INVALIDARG);
        EXPECT_TRUE(parsed.IsEmpty());
        // The page still shows, without the part.
        EXPECT_EQ(BuildOffscreenSceneXml(Parts(text, text)).str(), Scene(u"", u""));
    }
}

TEST(OffscreenSceneXmlTest, AFragmentIsWrittenAgainFromItsParsedNodes) {
    struct Case {
        const WCHAR* page;
        const WCHAR* written;
    };
    const Case cases[] = {
        {u"  <a x='1'>t &amp; &lt;u&gt;</a>\r\n\t<b/>", u"<a x=\"1\">t &amp; &lt;u&gt;</a><b/>"},
        {u"text &amp; more", u"text &amp; more"},
        {u"<a/><!-- note --><b/>", u"<a/><!-- note --><b/>"},
        {u"<a><![CDATA[</object>]]></a>", u"<a><![CDATA[</object>]]></a>"},
        // White space made by character references reads back as literal white space does.
        {u"&#x020;", u""},
        {u">&#x020;", u"&gt; "},
        {u"<a>&#x20;<b/>&#9;</a>", u"<a><b/></a>"},
        {u"a&#xD;b", u"a\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(CStringA(c.page).GetString()));
        CString parsed;
        ASSERT_EQ(ParsedSceneFragment(c.page, parsed), S_OK);
        EXPECT_EQ(parsed, CString(c.written));
        CString again;
        ASSERT_EQ(ParsedSceneFragment(parsed, again), S_OK);
        EXPECT_EQ(again, parsed) << "the written fragment parses back as itself";
    }
}

TEST(OffscreenSceneXmlTest, LargeAndDeepPageXmlStaysBounded) {
    // A megabyte of sibling objects is taken in one pass.
    std::u16string many;
    for (int index = 0; index < 40000; ++index) {
        many += u"<object id=\"o\" pos=\"1\"/>";
    }
    CString parsed;
    ASSERT_EQ(ParsedSceneFragment(CString(many), parsed), S_OK);
    EXPECT_EQ(parsed.str(), many);

    // Nesting deeper than the document model takes is refused, not recursed into.
    std::u16string deep;
    for (int level = 0; level < 5000; ++level) {
        deep += u"<a>";
    }
    for (int level = 0; level < 5000; ++level) {
        deep += u"</a>";
    }
    EXPECT_EQ(ParsedSceneFragment(CString(deep), parsed), E_INVALIDARG);
}

TEST(OffscreenSceneXmlTest, TheBrowserObjectReportsToTheDialogsWindow) {
    const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(77));
    EXPECT_EQ(BuildOffscreenBrowserXml(u"cef-9", window).str(),
              u"<object id=\"cef-9\" type=\"cef\">\r\n"
              u"\t<bitmapinfoheader/>\r\n"
              u"\t<event hWnd=\"77\" Msg=\"1049\" wParam=\"0\"/>\r\n"
              u"\t<data>77</data>\r\n"
              u"</object>");
}

}  // namespace
