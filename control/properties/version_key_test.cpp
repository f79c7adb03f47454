#include "control/properties/version_key.h"

#include <gtest/gtest.h>

#include "app/main_dialog.h"
#include "control/properties/key_handler_test_support.h"

namespace {

constexpr KeyGroupHandler kVersionKeyGroup = DispatchVersionKey;

TEST(VersionKeyTest, TheFileVersionBecomesDotted) {
    struct Case {
        const char16_t* fileVersion;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"2, 5, 1, 7", u"2.5.1.7"},
        {u"2,5,1,7", u"2.5.1.7"},
        {u" 10 , 0 ,  3, 1200 ", u"10.0.3.1200"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CStringA(VersionKeyText(c.fileVersion)), CStringA(CString(c.text)));
    }
}

TEST(VersionKeyTest, EveryLevelReadsTheProgramVersionAndNoneWritesIt) {
    CHaldorDlg dialog;
    for (UINT level : {0u, kTrustBrowser, kTrustFull}) {
        CString value;
        EXPECT_EQ(ReadKey(kVersionKeyGroup, dialog, u"VERSION", value, level), S_OK);
        EXPECT_EQ(CStringA(value), CStringA(HALDOR_PROJECT_VERSION));
        EXPECT_EQ(WriteKey(kVersionKeyGroup, dialog, u"version", u"9.9.9.9", level), E_NOTIMPL);
    }
    CString value;
    EXPECT_EQ(ReadKey(kVersionKeyGroup, dialog, u"version", value), S_OK);
    EXPECT_EQ(CStringA(value), CStringA(HALDOR_PROJECT_VERSION));
}

}  // namespace
