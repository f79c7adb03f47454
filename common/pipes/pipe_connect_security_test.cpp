#include "common/pipes/pipe_connect_security.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PipeSecurity, SidTextForms) {
    struct Case {
        const WCHAR* text;
        bool isSid;
    };
    const Case cases[] = {
        {u"S-1-1-0", true},
        {u"S-1-5-21-3623811015-3361044348-30300820-1013", true},
        {u"S-1-15-2-1", true},
        {u"S-1-4294967295-4294967295", true},
        {u"S-1-0x0000000000FF-1", true},
        {u"S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15", true},
        {u"S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16", false},  // 16 sub-authorities
        {u"S-1-4294967296-1", false},
        {u"S-1-5-4294967296", false},
        {u"S-1-0x1234567890ABC-1", false},  // 13 hex digits
        {u"S-1-0x-1", false},
        {u"S-1-5", false},  // no sub-authority
        {u"S-1-5-", false},
        {u"S-1--5", false},
        {u"S-2-1-0", false},
        {u"s-1-1-0", false},
        {u"S-1-1-0 ", false},
        {u"S-1-+1-0", false},
        {u"WD", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSidText(CString(c.text)), c.isSid) << CStringA(CString(c.text)).GetString();
    }
}

TEST(PipeSecurity, ModesBuildTheirRequests) {
    PipeSecurity everyone;
    EXPECT_TRUE(everyone.InitEveryone());
    EXPECT_EQ(everyone.Request().entries, (std::vector<PipeAccessEntry>{{u"S-1-1-0", 0xC0000000}}));

    PipeSecurity sid;
    EXPECT_TRUE(sid.InitSidText(u"S-1-5-21-1-2-3-1001"));
    EXPECT_EQ(sid.Request().entries,
              (std::vector<PipeAccessEntry>{{u"S-1-1-0", GENERIC_ALL},
                                            {u"S-1-5-21-1-2-3-1001", GENERIC_ALL}}));
    LPSECURITY_ATTRIBUTES attributes = sid.Attributes();
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->nLength, sizeof(SECURITY_ATTRIBUTES));
    EXPECT_EQ(attributes->lpSecurityDescriptor, &sid.Request());
    EXPECT_FALSE(attributes->bInheritHandle);
}

TEST(PipeSecurity, FailedBuildsGiveTheDefaultSecurity) {
    PipeSecurity logon;
    EXPECT_FALSE(logon.InitLogonSid());
    EXPECT_EQ(logon.Attributes(), nullptr);
    PipeSecurity capability;
    EXPECT_FALSE(capability.InitCapability(u"gameOverlay"));
    EXPECT_EQ(capability.Attributes(), nullptr);
    PipeSecurity malformed;
    EXPECT_FALSE(malformed.InitSidText(u"S-1-nonsense"));
    EXPECT_EQ(malformed.Attributes(), nullptr);
    EXPECT_TRUE(malformed.Request().entries.empty());
    PipeSecurity unbuilt;
    EXPECT_EQ(unbuilt.Attributes(), nullptr);
}

TEST(PipeSecurity, OnlyTheFirstInitBuilds) {
    PipeSecurity failed;
    EXPECT_FALSE(failed.InitSidText(u""));
    EXPECT_FALSE(failed.InitEveryone()) << "the first result stands";
    EXPECT_EQ(failed.Attributes(), nullptr);

    PipeSecurity built;
    EXPECT_TRUE(built.InitEveryone());
    EXPECT_TRUE(built.InitSidText(u"S-1-5-18"));
    EXPECT_EQ(built.Request().entries.size(), 1u);
}

}  // namespace
