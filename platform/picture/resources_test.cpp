#include "platform/picture/resources.h"

#include <gtest/gtest.h>

#include "platform/picture/picture_decoders.h"

namespace {

// This test program embeds testdata/two_by_one.png as PNG "TESTPICTURE" and as PNG 7.

TEST(ResourcesTest, FindsByTextIgnoringCaseAndByNumber) {
    for (LPCWSTR name : {u"TESTPICTURE", u"TestPicture", MAKEINTRESOURCEW(7)}) {
        for (LPCWSTR type : {u"PNG", u"png"}) {
            HRSRC resource = FindResourceW(nullptr, name, type);
            ASSERT_NE(resource, nullptr);
            HGLOBAL loaded = LoadResource(nullptr, resource);
            ASSERT_NE(loaded, nullptr);
            const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
            const DWORD size = SizeofResource(nullptr, resource);
            haldor::picture::DecodedPicture picture;
            ASSERT_EQ(haldor::picture::DecodePng(bytes, size, &picture), S_OK);
            EXPECT_EQ(picture.width, 2);
            EXPECT_EQ(picture.height, 1);
            EXPECT_EQ(FreeResource(loaded), FALSE);
        }
    }
}

TEST(ResourcesTest, MissingResourcesAndForeignHandles) {
    struct Case {
        HMODULE module;
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    };
    HMODULE other = reinterpret_cast<HMODULE>(0x1234);
    const Case cases[] = {
        {nullptr, u"OTHER", u"PNG", ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEW(8), u"PNG", ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, u"TESTPICTURE", u"JPG", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {nullptr, u"TESTPICTURE", MAKEINTRESOURCEW(10), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {nullptr, u"TESTPICTURE", u"PNGX", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {other, u"TESTPICTURE", u"PNG", ERROR_RESOURCE_DATA_NOT_FOUND},
        {nullptr, nullptr, u"PNG", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr) << c.error;
        EXPECT_EQ(GetLastError(), c.error);
    }

    // A handle FindResourceW never gave is refused, not followed.
    int notAResource = 0;
    HRSRC forged = reinterpret_cast<HRSRC>(&notAResource);
    EXPECT_EQ(LoadResource(nullptr, forged), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SizeofResource(nullptr, forged), 0u);
    HRSRC real = FindResourceW(nullptr, u"TESTPICTURE", u"PNG");
    EXPECT_EQ(LoadResource(other, real), nullptr);
}

}  // namespace
