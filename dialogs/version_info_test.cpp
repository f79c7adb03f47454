#include "dialogs/version_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_write.h"
#include "platform/kernel/system_version_testing.h"
#include "platform/module/elf_notes_test_support.h"
#include "platform/module/modules.h"
#include "platform/picture/version_block_test_support.h"
#include "platform/text/convert.h"

namespace {

TEST(VersionInfoTest, TheFileVersionIsTheProjectVersionInResourceForm) {
    std::string expected = HALDOR_PROJECT_VERSION;
    for (std::size_t dot = expected.find('.'); dot != std::string::npos;
         dot = expected.find('.', dot)) {
        expected.replace(dot, 1, ", ");
    }
    EXPECT_EQ(std::string(CStringA(GetVersionInfoString(nullptr, u"FileVersion")).GetString()),
              expected);
    EXPECT_EQ(GetVersionInfoString(nullptr, u"fileversion"),
              GetVersionInfoString(nullptr, u"FileVersion"));
    EXPECT_EQ(GetVersionInfoString(nullptr, u"ProductName"), CString(u"Haldor"));
}

TEST(VersionInfoTest, NamesTheResourceLacksHaveNoText) {
    EXPECT_TRUE(GetVersionInfoString(nullptr, u"CompanyName").IsEmpty());
    EXPECT_TRUE(GetVersionInfoString(nullptr, nullptr).IsEmpty());
}

// The text is read in the resource's first translation; without one, in the user's language
// with Unicode text; a module without a version resource has none.
TEST(VersionInfoTest, TheTranslationOrTheUsersLanguageChoosesTheTable) {
    haldor::testing::TemporaryFolder folder;
    const auto module = [&folder](const char* name, const std::vector<BYTE>& resource) {
        const std::vector<BYTE> file = haldor::module::testing::ElfWithNotes(
            resource.empty() ? std::vector<BYTE>{}
                             : haldor::module::testing::ResourceNote(16, 1, resource));
        const std::u16string path = Utf8ToUtf16((folder.path() / name).string());
        EXPECT_EQ(
            haldor::files::WriteFileInPlace(
                path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size())),
            S_OK);
        return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    };
    const std::vector<std::pair<std::u16string, std::u16string>> tables{
        {u"040904B0", u"10, 0, 1, 7"}, {u"040704B0", u"German"}};
    const HMODULE translated =
        module("translated.dll", haldor::picture::testing::VersionResource(tables, true));
    const HMODULE untranslated =
        module("untranslated.dll", haldor::picture::testing::VersionResource(tables, false));
    const HMODULE bare = module("bare.dll", {});
    haldor::kernel::testing::SetUserDefaultLanguage(0x0407);
    EXPECT_EQ(GetVersionInfoString(translated, u"FileVersion"), CString(u"10, 0, 1, 7"));
    EXPECT_EQ(GetVersionInfoString(untranslated, u"FileVersion"), CString(u"German"));
    EXPECT_TRUE(GetVersionInfoString(bare, u"FileVersion").IsEmpty());
    haldor::kernel::testing::SetUserDefaultLanguage(0x0409);
    EXPECT_EQ(GetVersionInfoString(untranslated, u"FileVersion"), CString(u"10, 0, 1, 7"));
    haldor::kernel::testing::ResetSystemVersion();
    for (HMODULE loaded : {translated, untranslated, bare}) {
        FreeLibrary(loaded);
    }
}

}  // namespace
