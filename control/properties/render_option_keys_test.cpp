#include "control/properties/render_option_keys.h"

#include <gtest/gtest.h>

#include "control/properties/key_handler_test_support.h"
#include "scenes/preview_window_test_support.h"

namespace {

using haldor::scenes::testing::PreviewWindowTest;

class RenderOptionKeysTest : public PreviewWindowTest {
protected:
    HRESULT Write(const CString& key, const CString& value, UINT level = kTrustFull) {
        return WriteKey(DispatchRenderOptionKeys, dialog, key, value, level);
    }
    CString Read(const CString& key) { return ReadBack(DispatchRenderOptionKeys, dialog, key); }
    std::u16string WorkspaceValue(const char16_t* path) {
        return hooks->Value(u"workspace-0", path).value_or(u"none");
    }
};

TEST_F(RenderOptionKeysTest, ValuesAreWrittenAndReadInTheirFormats) {
    const struct {
        const char16_t* key;
        const char16_t* written;
        const char16_t* read;
    } cases[] = {
        {u"mixpreview:scale", u"0.5", u"0.500000"},
        {u"mixpreview:alpha", u"abc", u"0.000000"},
        {u"mixpreview:border", u"4294967297", u"1"},  // 64-bit decimal, low 32 bits kept
        {u"mixpreview:border", u"-1", u"4294967295"},
        {u"srcmouseeventrate", u"12.5", u"12.500000"},
        {u"remembercams", u"7", u"1"},
        {u"remembercams", u"0", u"0"},
        {u"copypastetext", u"-2", u"1"},
        {u"snapenable", u"1", u"1"},
        {u"mlaa", u"<mlaa edge=\"2\"/>", u"<mlaa edge=\"2\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.key).GetString() + std::string(" = ") +
                     CStringA(c.written).GetString());
        ASSERT_EQ(Write(c.key, c.written), S_OK);
        EXPECT_EQ(Read(c.key), c.read);
    }
    EXPECT_EQ(dialog.m_settings.m_copyPasteAsText, 1u);
    EXPECT_EQ(dialog.m_settings.m_sourceMouseEventRate, 12.5f);
}

TEST_F(RenderOptionKeysTest, ThePreviewedViewIsOneThatExists) {
    AddView(0, 1);
    AddView(1, 1);
    const struct {
        const char16_t* written;
        const char16_t* read;
    } cases[] = {{u"1", u"1"}, {u"9", u"0"}, {u"2", u"0"}, {u"-1", u"0"}, {u"0", u"0"}};
    for (const auto& c : cases) {
        ASSERT_EQ(Write(u"mixpreview:enable", c.written), S_OK);
        EXPECT_EQ(Read(u"mixpreview:enable"), c.read) << CStringA(c.written).GetString();
    }
    EXPECT_EQ(Read(u"mixpreview:other"), u"failed 0x80004001");
}

TEST_F(RenderOptionKeysTest, MultisamplingNeedsBothNumbersAndRebuildsTheWorkspaces) {
    CHaldorView& view = AddView(0, 1);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    EXPECT_EQ(Read(u"msaa"), u"1,0");

    EXPECT_EQ(Write(u"msaa", u"4"), S_OK);
    EXPECT_EQ(Read(u"msaa"), u"1,0") << "one number changes nothing";
    EXPECT_EQ(WorkspaceValue(u"params\\msaasample"), u"1");

    ASSERT_EQ(Write(u"msaa", u"4,2,9"), S_OK);
    EXPECT_EQ(Read(u"msaa"), u"4,2");
    EXPECT_EQ(WorkspaceValue(u"params\\msaasample"), u"4");
    EXPECT_EQ(WorkspaceValue(u"params\\msaaquality"), u"2");

    ASSERT_EQ(Write(u"mlaa", u"on"), S_OK);
    EXPECT_EQ(WorkspaceValue(u"params\\mlaa"), u"on");
}

TEST_F(RenderOptionKeysTest, RandomNoiseFollowsTheProgramView) {
    EXPECT_EQ(Read(u"randomnoise"), u"0");
    EXPECT_EQ(Write(u"randomnoise", u"1"), E_UNEXPECTED) << "no program view";
    CHaldorView& view = AddView(0, 1);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    ASSERT_EQ(Write(u"randomnoise", u"1"), S_OK);
    EXPECT_EQ(Read(u"randomnoise"), u"1");
    EXPECT_TRUE(hooks->Description(u"obj-randomnoise-0").has_value());
    ASSERT_EQ(Write(u"randomnoise", u"0"), S_OK);
    EXPECT_EQ(Read(u"randomnoise"), u"0");
    EXPECT_FALSE(hooks->Description(u"obj-randomnoise-0").has_value());
}

TEST_F(RenderOptionKeysTest, ReadOnlyKeysAndLevels) {
    dialog.m_softwareGraphics = 1;
    dialog.m_msaaCapabilities = u"2,4,8";
    EXPECT_EQ(Read(u"swgfx"), u"1");
    EXPECT_EQ(Read(u"msaacaps"), u"2,4,8");
    for (const char16_t* key : {u"swgfx", u"msaacaps"}) {
        EXPECT_EQ(Write(key, u"0"), E_NOTIMPL);
    }
    for (const char16_t* key :
         {u"swgfx", u"mixpreview:enable", u"randomnoise", u"hosthwnd", u"srcmouseeventrate",
          u"remembercams", u"copypastetext", u"msaa", u"msaacaps", u"mlaa", u"snapenable"}) {
        CString value;
        EXPECT_EQ(ReadKey(DispatchRenderOptionKeys, dialog, key, value, kTrustFull - 1),
                  E_ACCESSDENIED)
            << CStringA(key).GetString();
    }
    EXPECT_EQ(Write(u"remembercams", u"1", kTrustFull - 1), E_ACCESSDENIED);
    EXPECT_EQ(dialog.m_settings.m_rememberCameras, 0u);
}

}  // namespace
