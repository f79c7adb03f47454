#include "control/plugins/plugin_version.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(PluginVersionTest, TheVersionIsReadFromTheLibraryFile) {
    const std::filesystem::path alpha(HALDOR_TEST_PLUGIN_alpha);
    const struct {
        CString library;
        CString folder;
        BOOL found;
        const WCHAR* text;
    } cases[] = {
        {CString(alpha.string().c_str()), u"", TRUE, u"1.2.3.4"},
        // Relative to the plug-in folder.
        {CString(alpha.filename().string().c_str()), CString(alpha.parent_path().string().c_str()),
         TRUE, u"1.2.3.4"},
        // A library without a version note.
        {CString(HALDOR_TEST_PLUGIN_beta), u"", FALSE, u"load error 126"},
        {u"missing.dll", CString(alpha.parent_path().string().c_str()), FALSE, u"load error 126"},
        {u"", u"", FALSE, u"load error 126"},
    };
    for (const auto& c : cases) {
        CString text;
        EXPECT_EQ(GetScriptPluginVersion(c.library, c.folder, &text), c.found)
            << CStringA(c.library);
        EXPECT_EQ(text, c.text) << CStringA(c.library);
    }
}

}  // namespace
