#include "htmlui/page_origin.h"

#include <gtest/gtest.h>

#include <string>

#include "control/properties/property_call.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_page_address.h"
#include "htmlui/page_call.h"
#include "platform/module/executable_folder_testing.h"

namespace {

constexpr const char16_t* kProgramFolder = u"/opt/haldor-origin-test";

class PageOriginTest : public ::testing::Test {
protected:
    void SetUp() override { module_testing::SetExecutableFolder(kProgramFolder); }
    void TearDown() override { module_testing::ResetExecutableFolder(); }

    // The level a call from a frame whose document is at `address` gets in `dialog`.
    static UINT LevelOf(CControlHtmlDlg& dialog, const CString& address) {
        const CString frameName;
        return PageCall(dialog, nullptr, 0, frameName, 1, address, nullptr).TrustLevel();
    }
};

// Only the program's own pages speak with the dialog's level; a frame of any other origin inside
// one of them, or a page that merely looks like the program's folder, gets a web page's level.
TEST_F(PageOriginTest, OnlyTheProgramsOwnPagesGetTheDialogsLevel) {
    const struct {
        const char16_t* address;
        bool programPage;
    } cases[] = {
        {u"html:panel.html", true},
        {u"/opt/haldor-origin-test/pages/panel.html", true},
        {u"file:///opt/haldor-origin-test/pages/panel.html?x=1#top", true},
        {u"file:///opt/haldor-origin-test/pages/a%20b.html", true},
        {u"", false},
        {u"https://elsewhere.test/frame.html", false},
        {u"about:blank", false},
        {u"file:///opt/haldor-origin-test/../etc/page.html", false},
        {u"file:///opt/haldor-origin-test/%2e%2e/etc/page.html", false},
        {u"/opt/haldor-origin-test-other/page.html", false},
        {u"/opt/haldor-origin-test", false},
        {u"file://host/opt/haldor-origin-test/page.html", false},
        {u"//host/opt/haldor-origin-test/page.html", false},
        {u"pages/panel.html", false},
        {u"https://elsewhere.test/html:panel.html", false},
    };
    const struct {
        const char16_t* group;
        UINT level;
        UINT programLevel;
        UINT otherLevel;
    } dialogs[] = {
        {u"", 20, kTrustFull, kTrustBrowser},  // outside a script group: full trust
        {u"scripts", 20, 20, kTrustBrowser},
        {u"scripts", 5, 5, 5},  // a web page never gets more than the dialog
    };
    for (const auto& d : dialogs) {
        CControlHtmlDlg dialog;
        dialog.m_groupName = d.group;
        dialog.m_trustLevel = d.level;
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(std::u16string(c.address)));
            EXPECT_EQ(IsProgramPageAddress(dialog, c.address), c.programPage);
            EXPECT_EQ(LevelOf(dialog, c.address), c.programPage ? d.programLevel : d.otherLevel);
        }
    }
}

// Markup the dialog loaded itself is its own page at its base address (the loopback address
// without one); the same address is a web page's while the dialog shows an address instead.
TEST_F(PageOriginTest, TheDialogsOwnMarkupIsTheProgramsAtItsBaseAddress) {
    CControlHtmlDlg dialog;
    dialog.m_page = u"<html><body>own</body></html>";
    EXPECT_TRUE(IsProgramPageAddress(dialog, kLoopbackPageAddress));
    dialog.m_baseUrl = u"https://base.test/";
    EXPECT_TRUE(IsProgramPageAddress(dialog, u"https://base.test/"));
    EXPECT_FALSE(IsProgramPageAddress(dialog, kLoopbackPageAddress));

    dialog.m_page = u"https://base.test/";
    EXPECT_FALSE(IsProgramPageAddress(dialog, u"https://base.test/"));
}

}  // namespace
