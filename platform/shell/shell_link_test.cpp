#include "platform/shell/shell_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace {

std::u16string Model(const std::filesystem::path& path) {
    return Utf8ToUtf16(path.string());
}

// The target a shortcut object reads from `path`, as a caller gets it; empty when it refuses.
std::u16string TargetOf(const std::u16string& path, int size = 260) {
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                uuidof<IShellLinkW>(), reinterpret_cast<void**>(&link)))) {
        return u"no class";
    }
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(uuidof<IPersistFile>(), reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(path.c_str(), STGM_READ))) {
        return u"";
    }
    std::u16string target(static_cast<std::size_t>(size), u'\0');
    EXPECT_TRUE(SUCCEEDED(link->GetPath(target.data(), size, nullptr, SLGP_UNCPRIORITY)));
    return target.substr(0, target.find(u'\0'));
}

TEST(ShellLinkTest, ASymbolicLinkIsAShortcutToWhereItLeads) {
    RegisterShellClasses();
    haldor::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "clip.mp4";
    std::ofstream(file) << "x";
    std::filesystem::create_symlink(file, folder.path() / "absolute.lnk");
    std::filesystem::create_symlink("clip.mp4", folder.path() / "relative.lnk");
    std::filesystem::create_symlink("gone.mp4", folder.path() / "dangling.lnk");

    EXPECT_EQ(TargetOf(Model(folder.path() / "absolute.lnk")), Model(file));
    EXPECT_EQ(TargetOf(Model(folder.path() / "relative.lnk")), Model(file));
    EXPECT_EQ(TargetOf(Model(folder.path() / "dangling.lnk")), Model(folder.path() / "gone.mp4"));
    // A plain file or nothing is no shortcut.
    EXPECT_EQ(TargetOf(Model(file)), u"");
    EXPECT_EQ(TargetOf(Model(folder.path() / "none.lnk")), u"");
    // A buffer too small gets the target cut, with its terminator.
    EXPECT_EQ(TargetOf(Model(folder.path() / "absolute.lnk"), 5), Model(file).substr(0, 4));
}

}  // namespace
