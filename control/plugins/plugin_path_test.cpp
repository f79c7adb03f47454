#include "control/plugins/plugin_path.h"

#include <gtest/gtest.h>

namespace {

TEST(PluginPathTest, RelativePathsLieBelowTheFolder) {
    const struct {
        const WCHAR* path;
        const WCHAR* folder;
        const WCHAR* resolved;
    } cases[] = {
        {u"plugin.dll", u"/opt/haldor/plugins", u"/opt/haldor/plugins/plugin.dll"},
        {u"sub\\..\\.\\plugin.dll", u"/opt/haldor/plugins\\", u"/opt/haldor/plugins/plugin.dll"},
        {u"../../../../x.dll", u"/opt/haldor", u"/x.dll"},
        {u"/usr/lib/x.dll", u"/opt/haldor", u"/usr/lib/x.dll"},
        // Only '/' begins an absolute path; a leading backslash stays below the folder.
        {u"\\x.so", u"/opt/haldor/plugins", u"/opt/haldor/plugins/x.so"},
        {u"\\\\host\\x.so", u"/opt/haldor", u"/opt/haldor/host/x.so"},
        // An absolute path and a path without a folder stay exactly as written.
        {u"/usr//lib/./x.dll", u"/opt/haldor", u"/usr//lib/./x.dll"},
        {u"sub/../x.dll", u"", u"sub/../x.dll"},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolvePluginPath(c.path, c.folder), c.resolved)
            << CStringA(c.path) << " below " << CStringA(c.folder);
    }
}

}  // namespace
