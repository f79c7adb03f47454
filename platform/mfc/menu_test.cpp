#include "platform/mfc/menu.h"

#include <gtest/gtest.h>

#include "platform/mfc/message_map.h"
#include "platform/mfc/mfc_test_support.h"

namespace {

using haldor::mfc::testing::MfcTest;

constexpr UINT kFirstCommand = 32771;

class CMenuOwner : public CWnd {
public:
    std::vector<UINT> chosen;

protected:
    afx_msg void OnChoice(UINT id) { chosen.push_back(id); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
ON_COMMAND_RANGE(kFirstCommand, kFirstCommand + 10, &CMenuOwner::OnChoice)
END_MESSAGE_MAP()

class MenuTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(bar.CreateMenu());
        CMenu popup;
        ASSERT_TRUE(popup.CreatePopupMenu());
        popup.AppendMenu(MF_STRING, kFirstCommand, u"First");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING | MF_CHECKED, kFirstCommand + 1, u"Second");
        // The bar owns the submenu from here on.
        ASSERT_TRUE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), u"File"));
    }

    CMenu bar;
};

TEST_F(MenuTest, SubMenuIsReadThroughATemporaryObject) {
    CMenu* file = bar.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemCount(), 3);
    EXPECT_EQ(file->GetMenuItemID(2), kFirstCommand + 1);
    EXPECT_EQ(file->GetMenuState(kFirstCommand + 1, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    file->CheckMenuItem(kFirstCommand + 1, MF_UNCHECKED);
    EXPECT_EQ(file->GetMenuState(kFirstCommand + 1, MF_BYCOMMAND) & MF_CHECKED, 0u);
    CString text;
    EXPECT_EQ(file->GetMenuString(kFirstCommand, text, MF_BYCOMMAND), 5);
    EXPECT_EQ(text, CString(u"First"));
    EXPECT_EQ(bar.GetSubMenu(1), nullptr);
    HMENU handle = file->m_hMenu;
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsMenu(handle)) << "a temporary object never destroys its menu";
}

TEST_F(MenuTest, LoadsARegisteredMenuResource) {
    RegisterMenuResource(148, {{u"Sources", 0, MF_POPUP, {{u"Add", kFirstCommand, 0, {}}}}});
    CMenu loaded;
    ASSERT_TRUE(loaded.LoadMenu(148));
    EXPECT_FALSE(loaded.LoadMenu(148)) << "already holds a menu";
    ASSERT_NE(loaded.GetSubMenu(0), nullptr);
    EXPECT_EQ(loaded.GetSubMenu(0)->GetMenuItemID(0), kFirstCommand);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(4321));
}

TEST_F(MenuTest, DestroyedWithItsObject) {
    HMENU handle;
    {
        CMenu scoped;
        scoped.CreatePopupMenu();
        handle = scoped.m_hMenu;
    }
    EXPECT_FALSE(IsMenu(handle));
}

TEST_F(MenuTest, ScriptedChoiceReachesTheOwnersCommandHandler) {
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CMenu* file = bar.GetSubMenu(0);
    haldor::ui::testing::ScriptMenuChoice(kFirstCommand + 1);
    EXPECT_TRUE(file->TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &owner));
    haldor::ui::testing::ScriptMenuChoice(kFirstCommand);
    EXPECT_EQ(file->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), static_cast<BOOL>(kFirstCommand));
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(owner.chosen, std::vector<UINT>({kFirstCommand + 1}));
}

}  // namespace
