#include "platform/files/native_path.h"

#include <gtest/gtest.h>

#include "platform/text/convert.h"

namespace {

TEST(NativePathTest, BackslashesBecomeSlashesAndNothingElseChanges) {
    const struct {
        std::u16string_view model;
        std::u16string_view native;
    } cases[] = {
        {u"", u""},
        {u"/opt/haldor\\Haldor\\HaldorData.xml", u"/opt/haldor/Haldor/HaldorData.xml"},
        {u"/already/native.xml", u"/already/native.xml"},
        {u"\\Haldor\\effects.re3", u"/Haldor/effects.re3"},
        {u"a\\\\b\\", u"a//b/"},
        {u"/home/\u00e9l\u00e8ve\\file name.re3", u"/home/\u00e9l\u00e8ve/file name.re3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NativePath(c.model), c.native) << Utf16ToUtf8(c.model);
    }
}

TEST(NativePathTest, FileSystemPathRefusesPathsThatNameNothingHere) {
    const struct {
        std::u16string path;
        HRESULT result;
        std::string native;
    } cases[] = {
        {u"/opt/haldor\\Haldor\\x.xml", S_OK, "/opt/haldor/Haldor/x.xml"},
        {u"relative\\x", S_OK, "relative/x"},
        {u"//home/u/x", S_OK, "//home/u/x"},
        {u"/home/\u00e9l\u00e8ve/x", S_OK, "/home/\xc3\xa9l\xc3\xa8ve/x"},
        {u"1:/x", S_OK, "1:/x"},
        {u"C:\\x.xml", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), ""},
        {u"z:", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), ""},
        {u"", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), ""},
        {u"\\\\server\\share\\x", HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), ""},
        {u"/\\server/share", HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), ""},
        {u"\\\\?\\C:\\x", HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), ""},
        {std::u16string(u"/a\0b", 4), HRESULT_FROM_WIN32(ERROR_INVALID_NAME), ""},
    };
    for (const auto& c : cases) {
        std::string native = "stale";
        EXPECT_EQ(haldor::files::FileSystemPath(c.path, &native), c.result) << Utf16ToUtf8(c.path);
        EXPECT_EQ(native, c.native) << Utf16ToUtf8(c.path);
    }
}

}  // namespace
