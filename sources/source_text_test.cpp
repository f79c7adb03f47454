#include "sources/source_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/file_test_support.h"
#include "platform/ipc/sections.h"
#include "platform/picture/picture_test_files.h"
#include "platform/text/convert.h"
#include "sources/video_source.h"

namespace {

using haldor::files::testing::ScratchFolder;
namespace pictures = picture_test_files;

std::string Bytes(const std::vector<BYTE>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::vector<BYTE> SmallPng() {
    return pictures::EncodePng(2, 2, pictures::SolidPixels(2, 2, 10, 20, 30, 255), false);
}

std::vector<BYTE> SmallGif() {
    return pictures::EncodeGif(2, 2, {0, 1, 1, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}, -1);
}

class SourceTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScratchFolder::Write(folder / "clip.GIF", Bytes(SmallGif()));
        ScratchFolder::Write(folder / "still.png", Bytes(SmallPng()));
        ScratchFolder::Write(folder / "slides.PPTX", "not a picture");
        ScratchFolder::Write(folder / "movie.mp4", "not a picture");
    }
    CString Path(const std::string& name) const {
        return CString(ScratchFolder::ModelPath(folder / name));
    }
    ScratchFolder folder;
};

TEST_F(SourceTextTest, ClassifiesByPictureThenByRule) {
    struct Case {
        CString text;
        SourceKind kind;
        INT animated;
    };
    const Case cases[] = {
        // HTML text is a page whatever follows, without looking for a file of that name.
        {CString(u"<") + Path("still.png"), SOURCE_KIND_WEB_PAGE, 0},
        {Path("clip.GIF"), SOURCE_KIND_MEDIA_FILE, 1},
        {Path("still.png"), SOURCE_KIND_PICTURE, 0},
        {Path("still.png") + u"*extra data", SOURCE_KIND_PICTURE, 0},
        {CString(u"https://h/p?q=still.png"), SOURCE_KIND_WEB_PAGE, 0},
        {CString(u"HTTP://H/P"), SOURCE_KIND_WEB_PAGE, 0},
        {CString(u"chrome://gpu"), SOURCE_KIND_WEB_PAGE, 0},
        {CString(u"page.HTML?x=1"), SOURCE_KIND_WEB_PAGE, 0},
        {CString(u"html:plugin:clock*cfg"), SOURCE_KIND_WEB_PAGE, 0},
        {CString(u"htmlurl:base.htm*<p/>"), SOURCE_KIND_WEB_PAGE, 0},
        {Path("slides.PPTX") + u"*extra", SOURCE_KIND_PRESENTATION, 0},
        {CString(u"deck.ppt"), SOURCE_KIND_PRESENTATION, 0},
        {CString(u"model.3DS"), SOURCE_KIND_3D_FILE, 0},
        {Path("movie.mp4"), SOURCE_KIND_MEDIA_FILE, 0},
        {CString(u"no such file"), SOURCE_KIND_MEDIA_FILE, 0},
        {CString(), SOURCE_KIND_MEDIA_FILE, 0},
    };
    for (const Case& c : cases) {
        INT animated = 0;
        EXPECT_EQ(ClassifySourceText(c.text, animated), c.kind) << Utf16ToUtf8(c.text.str());
        EXPECT_EQ(animated, c.animated) << Utf16ToUtf8(c.text.str());
    }
}

TEST_F(SourceTextTest, SharedSectionHoldingAPictureIsAPicture) {
    const std::vector<BYTE> png = SmallPng();
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(png.size()), u"source-text-test-png");
    ASSERT_NE(section, nullptr);
    void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    std::copy(png.begin(), png.end(), static_cast<BYTE*>(view));
    UnmapViewOfFile(view);

    INT animated = 0;
    EXPECT_EQ(ClassifySourceText(CString(u"mmapfile:source-text-test-png"), animated),
              SOURCE_KIND_PICTURE);
    EXPECT_EQ(ClassifySourceText(CString(u"mmapfile:no-such-section"), animated),
              SOURCE_KIND_MEDIA_FILE);
    CloseHandle(section);
}

TEST(CheckPictureData, DecodesPicturesOnly) {
    const std::vector<BYTE> png = SmallPng();
    const BYTE junk[] = {1, 2, 3, 4};
    EXPECT_EQ(CheckPictureData(png.data(), png.size()), 0);
    EXPECT_EQ(CheckPictureData(junk, sizeof junk), 1);
    EXPECT_EQ(CheckPictureData(nullptr, 10), 1);
    EXPECT_EQ(CheckPictureData(png.data(), 0), 1);
    EXPECT_EQ(CheckPictureFile(nullptr), 1);
}

TEST(SplitSourceText, SplitsAtTheFirstStarUnlessContentOwnsIt) {
    struct Case {
        const WCHAR* text;
        const WCHAR* main;
        const WCHAR* extra;
    };
    const Case cases[] = {
        {u"page.htm*a*b", u"page.htm", u"a*b"},
        {u"*config", u"", u"config"},
        {u"plain", u"plain", u""},
        {u"<p>*</p>", u"<p>*</p>", u""},
        {u"htmlurl:base*<p/>", u"htmlurl:base*<p/>", u""},
    };
    for (const Case& c : cases) {
        CString main(u"old");
        CString extra(u"old");
        SplitSourceText(main, extra, CString(c.text));
        EXPECT_EQ(main, CString(c.main)) << Utf16ToUtf8(c.text);
        EXPECT_EQ(extra, CString(c.extra)) << Utf16ToUtf8(c.text);
    }
}

TEST(ClassifySourceText, MegabyteTextsStayCheap) {
    const std::u16string long_(1 << 20, u'a');
    INT animated = 0;
    EXPECT_EQ(ClassifySourceText(CString(long_ + u".pptx"), animated), SOURCE_KIND_PRESENTATION);
    EXPECT_EQ(ClassifySourceText(CString(u"<" + long_), animated), SOURCE_KIND_WEB_PAGE);
    EXPECT_EQ(ClassifySourceText(CString(long_ + u"*" + long_ + u".htm"), animated),
              SOURCE_KIND_MEDIA_FILE);
    CString main;
    CString extra;
    SplitSourceText(main, extra, CString(long_ + u"*" + long_));
    EXPECT_EQ(main.GetLength(), 1 << 20);
    EXPECT_EQ(extra.GetLength(), 1 << 20);
}

TEST_F(SourceTextTest, ResolveKindReclassifiesFileLikeKindsOnly) {
    struct Case {
        SourceKind stored;
        CString text;
        SourceKind resolved;
    };
    const Case cases[] = {
        {SOURCE_KIND_MEDIA_FILE, Path("still.png"), SOURCE_KIND_PICTURE},
        {SOURCE_KIND_PICTURE, CString(u"https://h/"), SOURCE_KIND_WEB_PAGE},
        {SOURCE_KIND_WEB_PAGE, CString(u"deck.pptx"), SOURCE_KIND_PRESENTATION},
        {SOURCE_KIND_CAPTURE_DEVICE, Path("still.png"), SOURCE_KIND_CAPTURE_DEVICE},
        {SOURCE_KIND_SCREEN, CString(u"https://h/"), SOURCE_KIND_SCREEN},
        {SOURCE_KIND_GAME, Path("still.png"), SOURCE_KIND_GAME},
        {SOURCE_KIND_GROUP, CString(u"x.htm"), SOURCE_KIND_GROUP},
    };
    for (const Case& c : cases) {
        ComPtr<CVideoSource> source;
        ASSERT_EQ(CreateVideoSource(source), S_OK);
        source->type = c.stored;
        source->item = c.text;
        INT animated = 0;
        EXPECT_EQ(source->ResolveKind(animated), c.resolved) << c.stored;
    }
}

}  // namespace
