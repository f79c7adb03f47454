// Files and folders dropped on the preview become items of the shown scene; the window's
// background, focus, move and size messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/com_testing.h"
#include "platform/mfc/dropped_files.h"
#include "platform/shell/shell_link.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_messages.h"
#include "scenes/preview_editing_test_support.h"

namespace {

using haldor::scenes::testing::PreviewEditingTest;

class PreviewDropTest : public PreviewEditingTest {
protected:
    std::filesystem::path Folder(const std::string& name) {
        const std::filesystem::path path = stage.folder / name;
        std::filesystem::create_directories(path);
        return path;
    }
    void Clip(const std::filesystem::path& path) {
        haldor::files::testing::ScratchFolder::Write(path, ClipDescriptor());
    }
    static std::u16string Model(const std::filesystem::path& path) {
        return haldor::files::testing::ScratchFolder::ModelPath(path);
    }
    void Drop(std::vector<std::u16string> paths) {
        const HDROP drop = haldor::mfc::CreateDropList(std::move(paths), POINT{5, 5});
        SendMessageW(window->GetSafeHwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    }
    std::vector<std::u16string> ItemFiles() const {
        std::vector<std::u16string> files;
        for (const ComPtr<CVideoItem>& item : scene->items) {
            const std::u16string text = item->source->item.GetString();
            files.push_back(text.substr(text.find_last_of(u"\\/") + 1));
        }
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(PreviewDropTest, AFolderAddsItsFilesAndThoseOfItsSubFoldersEachFolderOnce) {
    const auto top = Folder("show");
    Clip(top / "a.mp4");
    Clip(Folder("show/inner") / "b.mp4");
    Clip(Folder("elsewhere") / "c.mp4");
    // A link out of the tree and one back up to its top are not followed.
    std::filesystem::create_directory_symlink(stage.folder / "elsewhere", top / "out");
    std::filesystem::create_directory_symlink(top, top / "inner" / "loop");
    Clip(top / "d.mp4");
    std::filesystem::create_symlink(top / "d.mp4", top / "inner" / "e.mp4");

    Drop({Model(top), Model(top / "inner")});
    EXPECT_EQ(ItemFiles(), (std::vector<std::u16string>{u"a.mp4", u"b.mp4", u"d.mp4", u"e.mp4"}))
        << "the inner folder is visited once though dropped and reached";
    for (const ComPtr<CVideoItem>& item : scene->items) {
        EXPECT_EQ(item->scene, scene);
    }
    EXPECT_TRUE(haldor::ui::testing::TakeShownMessageBoxes().empty());
}

// With the shell's shortcuts, a shortcut to a file adds the file it leads to, and one to a folder
// that folder's files; a shortcut back up the tree ends there.
TEST_F(PreviewDropTest, AShortcutAddsWhatItLeadsTo) {
    RegisterShellClasses();
    const auto top = Folder("show");
    Clip(top / "a.mp4");
    Clip(Folder("elsewhere") / "c.mp4");
    std::filesystem::create_symlink(top / "a.mp4", top / "clip.lnk");
    std::filesystem::create_directory_symlink(stage.folder / "elsewhere", top / "more.lnk");
    std::filesystem::create_directory_symlink(top, top / "up.lnk");

    Drop({Model(top / "clip.lnk")});
    EXPECT_EQ(ItemFiles(), (std::vector<std::u16string>{u"a.mp4"}));
    Drop({Model(top / "more.lnk")});
    EXPECT_EQ(ItemFiles(), (std::vector<std::u16string>{u"a.mp4", u"c.mp4"}));
    scene->items.clear();
    Drop({Model(top)});
    EXPECT_EQ(ItemFiles(), (std::vector<std::u16string>{u"a.mp4", u"a.mp4", u"c.mp4"}));
    com_testing::RemoveComClass(CLSID_ShellLink);
}

TEST_F(PreviewDropTest, MissingPathsAndViewsWithoutSceneAddNothing) {
    const auto top = Folder("show");
    Clip(top / "a.mp4");
    EXPECT_EQ(window->AddDroppedPath(Model(top / "missing.mp4").c_str()), 1);
    view->m_currentSceneRef = SceneRef();
    EXPECT_EQ(window->AddDroppedPath(Model(top / "a.mp4").c_str()), 0);
    EXPECT_TRUE(scene->items.empty());
    ComPtr<CVideoItem> item;
    EXPECT_EQ(window->AddItem(ItemAddRequest(u"test"), Model(top / "a.mp4").c_str(), nullptr,
                              SOURCE_KIND_MEDIA_FILE, &item),
              E_UNEXPECTED);
}

TEST_F(PreviewDropTest, AFileThatGivesNoItemIsSaid) {
    const auto top = Folder("show");
    Clip(top / "a.mp4");
    scene->placeholder = true;  // takes no new items
    haldor::ui::testing::TakeShownMessageBoxes();
    Drop({Model(top / "a.mp4")});
    const auto boxes = haldor::ui::testing::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"a.mp4"), std::u16string::npos);
    EXPECT_LT(window->AddDroppedPath(Model(top / "a.mp4").c_str()), 0);
}

TEST_F(PreviewDropTest, ALargeFolderStopsAtTheFileLimit) {
    const auto top = Folder("many");
    for (int i = 0; i < 200; ++i) {
        Clip(top / ("f" + std::to_string(i) + ".mp4"));
        std::filesystem::create_directory(top / ("d" + std::to_string(i)));
    }
    EXPECT_EQ(window->AddDroppedPath(Model(top).c_str(), 5), 0);
    EXPECT_EQ(scene->items.size(), 5u);
}

TEST_F(PreviewDropTest, TheBackgroundIsOneBlackBrushSharedByEveryPreview) {
    const LRESULT brush = SendMessageW(window->GetSafeHwnd(), WM_CTLCOLORDLG, 0, 0);
    EXPECT_NE(brush, 0);
    AddView(1, 0);
    ASSERT_TRUE(CreateWindowOf(*dialog.m_views.back(), parent));
    EXPECT_EQ(SendMessageW(dialog.m_views.back()->m_videoDlg->GetSafeHwnd(), WM_CTLCOLORDLG, 0, 0),
              brush)
        << "shared by every preview window";
}

TEST_F(PreviewDropTest, MovingOrSizingTheWindowSendsTheWorkspaceAgain) {
    const auto updates = [this] { return EntriesOf("workspace-0").size(); };
    const size_t before = updates();
    ASSERT_TRUE(::MoveWindow(window->GetSafeHwnd(), 0, 0, 150, 80, FALSE));
    const size_t sized = updates();
    EXPECT_GT(sized, before);
    ASSERT_TRUE(::MoveWindow(window->GetSafeHwnd(), 10, 10, 150, 80, FALSE));
    EXPECT_GT(updates(), sized);
}

}  // namespace
