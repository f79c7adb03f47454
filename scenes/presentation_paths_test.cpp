#include "scenes/presentation_paths.h"

#include <gtest/gtest.h>

#include "platform/text/convert.h"

namespace {

TEST(PresentationPathsTest, TheBaseFolderComesFromTheBarOrTheFilesOwnFolder) {
    struct Case {
        const char16_t* text;
        const char16_t* path;
        const char16_t* base;
    };
    const Case cases[] = {
        {u"/home/u/shows/show.HPres", u"/home/u/shows/show.HPres", u"/home/u/shows/"},
        {u"/show.HPres", u"/show.HPres", u"/"},
        // Relative paths give no folder of their own.
        {u"shows/show.HPres", u"shows/show.HPres", u""},
        {u"C:\\shows\\show.HPres", u"C:\\shows\\show.HPres", u""},
        // A folder after '|' wins, with exactly one trailing separator.
        {u"/a/show.HPres|/media/base//", u"/a/show.HPres", u"/media/base/"},
        {u"show.HPres|D:\\base\\\\", u"show.HPres", u"D:\\base\\"},
        {u"/a/show.HPres|/media", u"/a/show.HPres", u"/media/"},
        {u"/a/show.HPres|", u"/a/show.HPres", u""},
        // A '|' first is part of the path.
        {u"|/media", u"|/media", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        const PresentationFileName name = SplitPresentationFileName(CString(c.text));
        EXPECT_EQ(name.path, c.path);
        EXPECT_EQ(name.baseFolder, c.base);
    }
}

TEST(PresentationPathsTest, OnlyRelativeFilesTakeTheBaseFolder) {
    struct Case {
        const char16_t* text;
        const char16_t* result;
    };
    const Case cases[] = {
        {u"clips/intro.mp4", u"/shows/clips/intro.mp4"},
        {u"clips\\intro.mp4", u"/shows/clips\\intro.mp4"},
        {u"\\\\clips\\intro.mp4", u"/shows/clips\\intro.mp4"},
        {u"intro.mp4*120*loop", u"/shows/intro.mp4*120*loop"},
        // Absolute paths, drive letters and addresses stay as they are.
        {u"/media/intro.mp4", u"/media/intro.mp4"},
        {u"C:\\clips\\intro.mp4", u"C:\\clips\\intro.mp4"},
        {u"https://example.org/a.mp4", u"https://example.org/a.mp4"},
        // Descriptions and empty files are no paths.
        {u"<src file=\"a.mp4\"/>", u"<src file=\"a.mp4\"/>"},
        {u"", u""},
        {u"*120", u"*120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        CString text(c.text);
        const bool changed = RebaseSourceText(text, CString(u"/shows/"));
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(changed, text != CString(c.text));
    }
    CString text(u"clips/intro.mp4");
    EXPECT_FALSE(RebaseSourceText(text, CString()));
    EXPECT_EQ(text, u"clips/intro.mp4");
}

}  // namespace
