#include "platform/ui/file_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_test_support.h"

namespace haldor::ui::testing {
namespace {

class FileDialogsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        TakeShownFileDialogs();
    }
};

struct Request {
    WCHAR file[64] = u"start.png";
    WCHAR title[16] = {};
    OPENFILENAMEW record{};
    Request() {
        record.lStructSize = sizeof record;
        record.lpstrFile = file;
        record.nMaxFile = 64;
        record.lpstrFileTitle = title;
        record.nMaxFileTitle = 16;
        record.lpstrFilter = u"Pictures\0*.png;*.jpg\0All\0*.*\0";
        record.lpstrDefExt = u"png";
    }
};

// A literal with the nulls inside it, without the one that ends it.
template <std::size_t N>
std::u16string Literal(const char16_t (&text)[N]) {
    return std::u16string(text, N - 1);
}

// The first units of a buffer, nulls included, as long as the expected literal.
std::u16string Prefix(const WCHAR* buffer, const std::u16string& expected) {
    return std::u16string(buffer, expected.size());
}

TEST_F(FileDialogsTest, OpenAnswersTheScriptedPathWithItsOffsets) {
    ScriptFileDialogAnswer({true, {u"C:\\media\\logo.png"}});
    Request request;
    request.record.lpstrTitle = u"Choose";
    ASSERT_TRUE(GetOpenFileNameW(&request.record));
    EXPECT_EQ(std::u16string(request.file), u"C:\\media\\logo.png");
    EXPECT_EQ(request.record.nFileOffset, 9);
    EXPECT_EQ(request.record.nFileExtension, 14);
    EXPECT_EQ(std::u16string(request.title), u"logo.png");
    auto shown = TakeShownFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, FileDialogKind::kOpen);
    EXPECT_EQ(shown[0].initialName, u"start.png");
    EXPECT_EQ(shown[0].title, u"Choose");
    EXPECT_EQ(shown[0].filter, Literal(u"Pictures\0*.png;*.jpg\0All\0*.*\0"));
}

TEST_F(FileDialogsTest, MultiSelectListsTheFolderThenTheNames) {
    ScriptFileDialogAnswer({true, {u"C:\\clips\\a.mp4", u"C:\\clips\\b.mp4"}});
    Request request;
    request.record.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    ASSERT_TRUE(GetOpenFileNameW(&request.record));
    const std::u16string list = Literal(u"C:\\clips\0a.mp4\0b.mp4\0\0");
    EXPECT_EQ(Prefix(request.file, list), list);
    EXPECT_EQ(request.record.nFileOffset, 9);

    // Without the flag only the first file is taken.
    ScriptFileDialogAnswer({true, {u"C:\\clips\\a.mp4", u"C:\\clips\\b.mp4"}});
    request.record.Flags = 0;
    ASSERT_TRUE(GetOpenFileNameW(&request.record));
    const std::u16string single = Literal(u"C:\\clips\\a.mp4\0\0");
    EXPECT_EQ(Prefix(request.file, single), single);
}

TEST_F(FileDialogsTest, SaveAddsTheDefaultExtensionToABareName) {
    ScriptFileDialogAnswer({true, {u"D:\\out\\shot"}});
    ScriptFileDialogAnswer({true, {u"D:\\out.d\\shot.jpg"}});
    Request request;
    ASSERT_TRUE(GetSaveFileNameW(&request.record));
    EXPECT_EQ(std::u16string(request.file), u"D:\\out\\shot.png");
    ASSERT_TRUE(GetSaveFileNameW(&request.record));
    EXPECT_EQ(std::u16string(request.file), u"D:\\out.d\\shot.jpg");
    EXPECT_EQ(TakeShownFileDialogs()[1].kind, FileDialogKind::kSave);
}

TEST_F(FileDialogsTest, CancelsAndFailuresLeaveTheBufferAlone) {
    Request request;
    EXPECT_FALSE(GetOpenFileNameW(&request.record));  // nothing scripted: cancelled
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ScriptFileDialogAnswer({false, {u"C:\\x.png"}});
    EXPECT_FALSE(GetOpenFileNameW(&request.record));
    EXPECT_EQ(std::u16string(request.file), u"start.png");

    ScriptFileDialogAnswer({true, {u"C:\\a\\much-longer-name.png"}});
    request.record.nMaxFile = 10;
    EXPECT_FALSE(GetOpenFileNameW(&request.record));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(request.file[0], 27);  // the units needed, terminators included
    EXPECT_EQ(std::u16string(request.file + 1), u"tart.png");

    request.record.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameW(&request.record));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    EXPECT_FALSE(GetOpenFileNameW(nullptr));
    Request noBuffer;
    noBuffer.record.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileNameW(&noBuffer.record));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

TEST_F(FileDialogsTest, FolderPickersTakeTheScriptedFolderAsItIs) {
    ScriptFileDialogAnswer({true, {u"E:\\recordings"}});
    FileDialogRequest picker;
    picker.kind = FileDialogKind::kFolder;
    picker.initialName = u"E:\\";
    picker.defaultExtension = u"png";
    std::vector<std::u16string> chosen;
    ASSERT_TRUE(RunFileDialog(picker, &chosen));
    EXPECT_EQ(chosen, (std::vector<std::u16string>{u"E:\\recordings"}));
    EXPECT_FALSE(RunFileDialog(picker, &chosen));
    EXPECT_EQ(TakeShownFileDialogs().size(), 2u);
}

}  // namespace
}  // namespace haldor::ui::testing
