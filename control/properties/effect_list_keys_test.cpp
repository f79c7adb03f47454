#include <gtest/gtest.h>

#include <string>

#include "control/properties/property_test_support.h"
#include "scenes/effect_list_shaders.h"

namespace {

class EffectListKeysTest : public PropertyTestWithEngine {
protected:
    static std::u16string List(const char16_t* element, const char16_t* ids) {
        std::u16string xml = u"<configuration>";
        for (const char16_t* id = ids; *id != 0; ++id) {
            xml += u"<" + std::u16string(element) + u" id=\"" + std::u16string(1, *id) +
                   u"\"><pixelshader>float4 CustomPS() { return " + std::u16string(1, *id) +
                   u"; }</pixelshader></" + element + u">";
        }
        return xml + u"</configuration>";
    }
    bool HasShader(const char16_t* id) { return hooks->Description(id).has_value(); }
};

TEST_F(EffectListKeysTest, AListReplacesRecordAndTextAndRegistersItsShaders) {
    const struct {
        const char16_t* key;
        const char16_t* element;
        CJXEffectTransitionList CHaldorDlg::*list;
        const CString CSettings::*text;
    } lists[] = {
        {u"transition", u"transition", &CHaldorDlg::m_transitionsList,
         &CSettings::m_transitionsText},
        {u"edgeeffect", u"edgeeffect", &CHaldorDlg::m_edgeEffectsList,
         &CSettings::m_edgeEffectsText},
        {u"effects", u"effect", &CHaldorDlg::m_effectsList, &CSettings::m_effectsText},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(
            std::string(l.element, l.element + std::char_traits<char16_t>::length(l.element)));
        ASSERT_EQ(Write(l.key, List(l.element, u"ab").c_str()), S_OK);
        const CJXEffectTransitionList& list = dialog.*l.list;
        ASSERT_EQ(list.entries.size(), 2u);
        // The text is the document as the XML layer writes it back.
        EXPECT_EQ(Read(l.key).value, (dialog.m_settings.*l.text).str());
        EXPECT_NE(Read(l.key).value.find(u"return a;"), std::u16string::npos);
        const std::u16string prefix = u"pixshader-" + std::u16string(l.element) + u"-";
        ASSERT_TRUE(HasShader((prefix + u"a").c_str()));
        EXPECT_EQ(hooks->Value(prefix + u"a", u"type"), u"pixshader");
        EXPECT_EQ(hooks->Value(prefix + u"b", u"data\\value"), u"float4 CustomPS() { return b; }");
        EXPECT_TRUE(list.entries.at(u"a").engine_object);

        // A new list releases the shaders of the old one before registering its own.
        ASSERT_EQ(Write(l.key, List(l.element, u"c").c_str()), S_OK);
        EXPECT_FALSE(HasShader((prefix + u"a").c_str()));
        EXPECT_TRUE(HasShader((prefix + u"c").c_str()));
    }
    EXPECT_EQ(hooks->Journal().EntriesOf("CreateObject").size(), 9u);
}

TEST_F(EffectListKeysTest, AListThatDoesNotReadWholeIsRefusedAndChangesNothing) {
    ASSERT_EQ(Write(u"transition", List(u"transition", u"ab").c_str()), S_OK);
    const std::u16string before = Read(u"transition").value;
    const std::size_t created = hooks->Journal().CountOf("CreateObject");
    page.scripts.clear();
    const char16_t* refused[] = {
        u"not xml at all",
        u"<configuration><transition id=\"c\">",
        u"<effects><transition id=\"c\"/></effects>",
        u"",
    };
    for (const char16_t* text : refused) {
        EXPECT_EQ(Write(u"transition", text), E_INVALIDARG);
        EXPECT_EQ(Read(u"transition").value, before);
        ASSERT_EQ(dialog.m_transitionsList.entries.size(), 2u);
        EXPECT_TRUE(dialog.m_transitionsList.entries.at(u"a").engine_object);
    }
    EXPECT_TRUE(HasShader(u"pixshader-transition-a"));
    EXPECT_EQ(hooks->Journal().CountOf("CreateObject"), created);
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(EffectListKeysTest, AShaderTheEngineRefusesLeavesOnlyThatEffectWithoutAnObject) {
    hooks->Failures().Add("CreateObject", E_OUTOFMEMORY, 1);
    ASSERT_EQ(Write(u"effects", List(u"effect", u"xyz").c_str()), S_OK);
    EXPECT_FALSE(dialog.m_effectsList.entries.at(u"x").engine_object);
    EXPECT_TRUE(dialog.m_effectsList.entries.at(u"y").engine_object);
    EXPECT_TRUE(dialog.m_effectsList.entries.at(u"z").engine_object);
}

TEST_F(EffectListKeysTest, WithoutAnEngineTheListIsKeptForLater) {
    dialog.m_renderEngine.Reset();
    ASSERT_EQ(Write(u"edgeeffect", List(u"edgeeffect", u"q").c_str()), S_OK);
    ASSERT_EQ(dialog.m_edgeEffectsList.entries.size(), 1u);
    EXPECT_FALSE(dialog.m_edgeEffectsList.entries.at(u"q").engine_object);
    EXPECT_EQ(RegisterWithEngine(dialog.m_edgeEffectsList, nullptr), E_POINTER);
}

TEST_F(EffectListKeysTest, TransitionIdTakesParametersAfterABar) {
    const struct {
        const char16_t* written;
        const char16_t* id;
        const char16_t* params;
    } cases[] = {
        {u"slide|1,2", u"slide", u"1,2"},
        {u"fade", u"fade", u""},
        {u"luma:C:\\m.png|a|b", u"luma:C:\\m.png", u"a|b"},
        {u"|x", u"", u"x"},
    };
    for (const auto& c : cases) {
        dialog.m_transitionParams = u"old";
        ASSERT_EQ(Write(u"transitionid", c.written, kTrustBrowser), S_OK);
        EXPECT_EQ(dialog.m_settings.m_currentTransition, c.id);
        EXPECT_EQ(dialog.m_transitionParams, c.params);
        EXPECT_EQ(Read(u"transitionid", 0).value, c.id);
    }
}

TEST_F(EffectListKeysTest, TransitionTimeFavouriteAndHighlight) {
    ASSERT_EQ(Write(u"transitiontime", u"750", kTrustBrowser), S_OK);
    EXPECT_EQ(Read(u"transitiontime", 0).value, u"750");
    EXPECT_EQ(Write(u"transitiontime", u"10", kTrustBrowser - 1), E_ACCESSDENIED);
    EXPECT_EQ(dialog.m_settings.m_transitionTime, 750);

    ASSERT_EQ(Write(u"transitionfavadded", u"7", kTrustBrowser), S_OK);
    EXPECT_EQ(Read(u"transitionfavadded", 0).value, u"1");
    ASSERT_EQ(Write(u"transitionfavadded", u"0", kTrustBrowser), S_OK);
    EXPECT_EQ(Read(u"transitionfavadded", 0).value, u"0");

    ASSERT_EQ(Write(u"highlight", u"0"), S_OK);
    EXPECT_EQ(dialog.m_settings.m_highlightSources, 0);
    ASSERT_EQ(Write(u"highlight", u"-3"), S_OK);
    EXPECT_EQ(Read(u"highlight").value, u"1");
    EXPECT_EQ(Read(u"highlight", kTrustFull - 1).result, E_ACCESSDENIED);

    EXPECT_EQ(Read(u"transitionx").result, E_NOTIMPL);
    EXPECT_EQ(Write(u"transitionx", u"1"), E_NOTIMPL);
    EXPECT_EQ(Write(u"transitions", u"<configuration/>"), E_NOTIMPL);
}

TEST_F(EffectListKeysTest, AHugeListIsRead) {
    std::u16string xml = u"<configuration>";
    for (int i = 0; i < 20000; ++i) {
        const std::string number = std::to_string(i);
        xml += u"<effect id=\"e" + std::u16string(number.begin(), number.end()) + u"\"/>";
    }
    xml += u"</configuration>";
    dialog.m_renderEngine.Reset();
    ASSERT_EQ(Write(u"effects", xml.c_str()), S_OK);
    EXPECT_EQ(dialog.m_effectsList.entries.size(), 20000u);
}

}  // namespace
