#include "sources/game_source_description.h"

#include <gtest/gtest.h>

namespace game_source_description_test {

// The two options a rewritten game source keeps are written when they are not empty, "replace"
// first; a node that cannot take an attribute fails at the first one it is given.
TEST(GameSourceEntryTest, RenderFlagsAreWrittenWhenTheyAreNotEmpty) {
    struct Case {
        const WCHAR* replace;
        const WCHAR* renderFix;
        const WCHAR* written;
    };
    const Case cases[] = {
        {u"", u"", u"<src/>"},
        {u"away.png", u"", u"<src replace=\"away.png\"/>"},
        {u"", u"3", u"<src gsrenderfix=\"3\"/>"},
        {u"away.png", u"3", u"<src replace=\"away.png\" gsrenderfix=\"3\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.written)));
        CXMLSerializeNode document(false, 0);
        ASSERT_EQ(document.NewDocument(), S_OK);
        CXMLSerializeNode root = document.GetChild(u"src", NODE_ELEMENT, false);
        GameSourceEntry entry;
        entry.replace = c.replace;
        entry.renderFix = c.renderFix;
        EXPECT_EQ(entry.SetRenderFlags(root), S_OK);
        EXPECT_EQ(document.GetDocumentXml(), CString(c.written));
    }
    GameSourceEntry entry;
    entry.renderFix = u"3";
    CXMLSerializeNode nowhere(false, 0);
    EXPECT_EQ(entry.SetRenderFlags(nowhere), E_FAIL);
    entry.renderFix.Empty();
    EXPECT_EQ(entry.SetRenderFlags(nowhere), S_OK) << "nothing to write";
}

}  // namespace game_source_description_test
