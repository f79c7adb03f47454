#include "platform/ui/menu_resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string TextAt(HMENU menu, int position) {
    WCHAR text[32] = {};
    int count = GetMenuStringW(menu, static_cast<UINT>(position), text, 32, MF_BYPOSITION);
    return std::u16string(text, static_cast<std::size_t>(count));
}

TEST(MenuResourcesTest, LoadMenuBuildsAFreshMenuFromTheRegisteredTemplate) {
    RegisterMenuResource(148, {{u"Scene",
                                0,
                                MF_POPUP,
                                {{u"&Add", 32771, 0, {}},
                                 {u"", 0, MF_SEPARATOR, {}},
                                 {u"Remove", 32772, MF_GRAYED, {}},
                                 {u"Lock", 32773, MF_CHECKED, {}}}}});
    HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(148));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(TextAt(menu, 0), u"Scene");
    HMENU scene = GetSubMenu(menu, 0);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(GetMenuItemCount(scene), 4);
    EXPECT_EQ(GetMenuItemID(scene, 0), 32771u);
    EXPECT_EQ(TextAt(scene, 0), u"&Add");
    EXPECT_EQ(GetMenuState(scene, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(scene, 32772, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuState(scene, 32773, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

    // Each load is a menu of its own: changing one leaves the next load as registered.
    CheckMenuItem(scene, 32771, MF_CHECKED);
    HMENU again = LoadMenuW(nullptr, MAKEINTRESOURCEW(148));
    ASSERT_NE(again, menu);
    EXPECT_EQ(GetMenuState(GetSubMenu(again, 0), 32771, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_TRUE(DestroyMenu(again));
    EXPECT_FALSE(IsMenu(scene));
}

TEST(MenuResourcesTest, UnknownResourcesAreNotFound) {
    EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(9999)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadMenuW(nullptr, u"MAINMENU"), nullptr);
    RegisterMenuResource(149, {{u"Item", 1, 0, {}}});
    EXPECT_EQ(LoadMenuW(reinterpret_cast<HINSTANCE>(0x1000), MAKEINTRESOURCEW(149)), nullptr);
    HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(149));
    EXPECT_EQ(GetMenuItemCount(menu), 1);
    DestroyMenu(menu);
}

}  // namespace
