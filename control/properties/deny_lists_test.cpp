#include "control/properties/deny_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/app_config.h"
#include "app/app_config_test_support.h"
#include "control/properties/property_test_support.h"

namespace {

using Parameters = ConfigParameters;

class DenyListsTest : public PropertyTest {
protected:
    void Load(const Parameters& parameters) {
        CHaldorAppXML configuration;
        LoadConfigParameters(configuration, parameters);
        LoadDenyLists(dialog, configuration);
    }
};

std::vector<std::u16string> Texts(const std::vector<CString>& list) {
    std::vector<std::u16string> texts;
    for (const CString& entry : list) {
        texts.push_back(entry.str());
    }
    return texts;
}

TEST_F(DenyListsTest, ListsAreSplitLowerCasedAndSharedByBothDirections) {
    Load({{u"blacklist_appprop_get", u"Version|view:"},
          {u"blacklist_appprop", u"Resolution||a"},
          {u"blacklist_appprop_put", u""},
          {u"blacklist_appfunc", u"AddFile:|x|"}});
    using Texts_ = std::vector<std::u16string>;
    EXPECT_EQ(Texts(dialog.m_propertyReadDenyList),
              (Texts_{u"resolution", u"", u"a", u"version", u"view:"}));
    // An empty parameter adds nothing; a missing one neither.
    EXPECT_EQ(Texts(dialog.m_propertyWriteDenyList), (Texts_{u"resolution", u"", u"a"}));
    EXPECT_EQ(Texts(dialog.m_functionDenyList), (Texts_{u"addfile:", u"x", u""}));
    // Loading again replaces the lists.
    Load({});
    EXPECT_TRUE(dialog.m_propertyReadDenyList.empty());
    EXPECT_TRUE(dialog.m_propertyWriteDenyList.empty());
    EXPECT_TRUE(dialog.m_functionDenyList.empty());
}

TEST_F(DenyListsTest, EntriesDenyEqualKeysAndPrefixesEndingInAColon) {
    const std::vector<CString> list{u"frametime", u"view:", u"enable", u""};
    const struct {
        const char16_t* name;
        bool denied;
    } cases[] = {
        {u"frametime", true}, {u"frametimex", false}, {u"view:1", true},
        {u"view:", true},     {u"viewscount", false}, {u"view", false},
        {u"enable", true},    {u"enablegs", false},   {u"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDenied(list, c.name), c.denied)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
    EXPECT_FALSE(IsDenied({}, u""));
}

TEST_F(DenyListsTest, TheDispatcherDeniesByDirection) {
    Load({{u"blacklist_appprop_get", u"FrameTime|view:"},
          {u"blacklist_appprop", u"enablegs"},
          {u"blacklist_appprop_put", u"transitiontime||scenename:"}});
    const struct {
        const char16_t* key;
        bool read;
        HRESULT expected;
    } cases[] = {
        // An entry written with capitals denies the key in any case.
        {u"frametime", true, E_ACCESSDENIED},
        {u"FRAMETIME", true, E_ACCESSDENIED},
        {u"frametime", false, S_OK},
        // Modifiers are not part of the key the lists see.
        {u"tr:x|frametime", true, E_ACCESSDENIED},
        // "view:" denies keys that begin with it, not "viewscount".
        {u"view:1", true, E_ACCESSDENIED},
        {u"viewscount", true, S_OK},
        // "blacklist_appprop" feeds both lists.
        {u"enablegs", true, E_ACCESSDENIED},
        {u"enablegs", false, E_ACCESSDENIED},
        {u"enablegsself", false, S_OK},
        {u"transitiontime", false, E_ACCESSDENIED},
        {u"transitiontime", true, S_OK},
        // The empty entry denies only the empty key.
        {u"tr:x", false, E_ACCESSDENIED},
        {u"tr:x", true, E_NOTIMPL},
        // The older "preset" names of scene keys are denied with them.
        {u"presetname:2", false, E_ACCESSDENIED},
        {u"tr:a|PresetName:2", false, E_ACCESSDENIED},
        // Read, it passes the lists and names no scene of the bare dialog.
        {u"presetname:2", true, E_INVALIDARG},
        {u"presetcount", false, E_NOTIMPL},
    };
    for (const auto& c : cases) {
        const std::u16string key = c.key;
        SCOPED_TRACE(std::string(key.begin(), key.end()) + (c.read ? " read" : " write"));
        CString value = c.read ? u"" : u"1";
        EXPECT_EQ(dialog.DispatchProperty(key, value, c.read, kTrustFull), c.expected);
    }
}

}  // namespace
