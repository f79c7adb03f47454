// The scene panel's list: files dropped on it, selected rows moved by buttons and dragged by a
// user's pointer, and check boxes that move with their rows without the owner reacting.
#include "dialogs/file_drop_list_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/dialogs_test_support.h"
#include "dialogs/dropped_path_walk.h"
#include "platform/com/com_init.h"
#include "platform/com/com_testing.h"
#include "platform/controls/controls_testing.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/shell/shell_link.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_testing.h"

namespace {

using dialogs_testing::UsePointer;
using haldor::mfc::testing::MfcTest;
using haldor::ui::testing::PointerAction;

// A row to put in the list: its name, whether it is a group's child, whether it is selected.
struct RowSpec {
    const char16_t* name;
    bool child;
    bool selected;
};

// What the owner heard.
struct DropNote {
    std::u16string path;
    int kind;
    int row;
};

class RecordingOwner : public IFileDropListCtrlCB {
public:
    int OnDropItem(CFileDropListCtrl*, CString* path, int kind, int* row) override {
        notes.push_back({path->GetString(), kind, *row});
        return answers.empty() ? 0 : TakeAnswer();
    }
    void OnListMouseMove(CFileDropListCtrl*, UINT, CPoint) override {}
    void OnListMouseLeave(CFileDropListCtrl*) override {}
    int OnListLButtonDown(CFileDropListCtrl*, UINT, CPoint) override { return 0; }
    int OnListLButtonDblClk(CFileDropListCtrl*, UINT, CPoint) override { return 0; }
    int OnListLButtonUp(CFileDropListCtrl*, UINT, CPoint) override { return 0; }

    std::vector<DropNote> Of(int kind) const {
        std::vector<DropNote> found;
        for (const DropNote& note : notes) {
            if (note.kind == kind) {
                found.push_back(note);
            }
        }
        return found;
    }

    std::vector<DropNote> notes;
    std::vector<int> answers;  // answered in order; 0 once they run out

private:
    int TakeAnswer() {
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

// A parent that counts the row changes of check boxes the list made without saying so.
class ListParent : public dialogs_testing::RecordingParent {
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (list != nullptr && change->hdr.code == LVN_ITEMCHANGED &&
            (change->uChanged & LVIF_STATE) &&
            ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) != 0 &&
            list->m_silentDepth == 0) {
            ++loudCheckChanges;
        }
        return RecordingParent::OnNotify(wParam, lParam, result);
    }
    CFileDropListCtrl* list = nullptr;
    int loudCheckChanges = 0;
};

class FileDropListTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(parent.Make());
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                                RECT{10, 10, 310, 210}, &parent, 1001));
        list.InsertColumn(0, u"Name", LVCFMT_LEFT, 280);
        list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
        list.m_dropCallback = &owner;
        parent.list = &list;
    }
    void TearDown() override {
        parent.list = nullptr;
        MfcTest::TearDown();
    }
    void Fill(const std::vector<RowSpec>& rows) {
        list.DeleteAllItems();
        for (std::size_t k = 0; k < rows.size(); ++k) {
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_INDENT;
            item.iItem = static_cast<int>(k);
            item.pszText = const_cast<LPWSTR>(rows[k].name);
            item.lParam = static_cast<LPARAM>(k);
            item.iIndent = rows[k].child ? 1 : 0;
            list.InsertItem(&item);
            list.SetItemState(static_cast<int>(k), rows[k].selected ? LVIS_SELECTED : 0,
                              LVIS_SELECTED);
        }
        names.clear();
        for (const RowSpec& row : rows) {
            names.push_back(row.name);
        }
    }
    // The rows' names in their current order, a selected one marked with '*'.
    std::vector<std::u16string> Order() const {
        std::vector<std::u16string> order;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            std::u16string name = names[static_cast<std::size_t>(list.GetItemData(row))];
            if (list.GetItemState(row, LVIS_SELECTED) != 0) {
                name += u"*";
            }
            order.push_back(name);
        }
        return order;
    }
    POINT RowPoint(int row) const {
        RECT rect{};
        list.GetItemRect(row, &rect, LVIR_BOUNDS);
        POINT point{rect.left + 20, (rect.top + rect.bottom) / 2};
        list.ClientToScreen(&point);
        return point;
    }

    ListParent parent;
    CFileDropListCtrl list;
    RecordingOwner owner;
    std::vector<std::u16string> names;
};

using RowNames = std::vector<std::u16string>;

TEST_F(FileDropListTest, ButtonsMoveChildrenInsideTheirGroupAndGroupsPastEachOther) {
    struct Case {
        const char* what;
        std::vector<RowSpec> rows;
        bool down;
        int moved;
        RowNames after;
    };
    const std::vector<RowSpec> groups{{u"A", false, false}, {u"a1", true, false},
                                      {u"a2", true, false}, {u"B", false, false},
                                      {u"b1", true, false}, {u"C", false, false}};
    auto with = [&groups](std::initializer_list<int> selected) {
        std::vector<RowSpec> rows = groups;
        for (int row : selected) {
            rows[static_cast<std::size_t>(row)].selected = true;
        }
        return rows;
    };
    const Case cases[] = {
        {"a child down", with({1}), true, 1, {u"A", u"a2", u"a1*", u"B", u"b1", u"C"}},
        {"the last child down", with({2}), true, 0, {u"A", u"a1", u"a2*", u"B", u"b1", u"C"}},
        {"the first child up", with({1}), false, 0, {u"A", u"a1*", u"a2", u"B", u"b1", u"C"}},
        {"a child up", with({2}), false, 1, {u"A", u"a2*", u"a1", u"B", u"b1", u"C"}},
        {"a group down past the next",
         with({0}),
         true,
         1,
         {u"B", u"b1", u"A*", u"a1", u"a2", u"C"}},
        {"a selected head and another group's child move both groups",
         with({0, 4}),
         true,
         1,
         {u"C", u"A*", u"a1", u"a2", u"B", u"b1*"}},
        {"a group's only child stays",
         with({4}),
         true,
         0,
         {u"A", u"a1", u"a2", u"B", u"b1*", u"C"}},
        {"the lowest group down", with({5}), true, 0, {u"A", u"a1", u"a2", u"B", u"b1", u"C*"}},
        {"two groups up", with({3, 5}), false, 1, {u"B*", u"b1", u"C*", u"A", u"a1", u"a2"}},
        {"the top group up", with({0}), false, 0, {u"A*", u"a1", u"a2", u"B", u"b1", u"C"}},
        {"nothing selected", with({}), true, 0, {u"A", u"a1", u"a2", u"B", u"b1", u"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.rows);
        EXPECT_EQ(c.down ? list.MoveSelectionDown() : list.MoveSelectionUp(), c.moved);
        EXPECT_EQ(Order(), c.after);
    }
}

// A swap moves a row's check box with it, and only while the list says it is its own change.
TEST_F(FileDropListTest, CheckBoxesMoveWithTheirRowsSilently) {
    Fill({{u"A", false, true}, {u"B", false, false}});
    list.SetItemStateSilently(0, TRUE);
    list.SetItemStateSilently(1, FALSE);
    ASSERT_EQ(list.MoveSelectionDown(), 1);
    EXPECT_EQ(Order(), (RowNames{u"B", u"A*"}));
    EXPECT_EQ(list.GetItemState(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(list.GetItemState(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(parent.loudCheckChanges, 0);
    EXPECT_EQ(list.m_silentDepth, 0);
    // The user's own click on a check box is no silent change.
    list.SetItemState(0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
    EXPECT_EQ(parent.loudCheckChanges, 1);
}

// With one child selected, a drag two rows down moves it to its group's end and no further; a
// dragged group passes the next group only once the pointer is that group's size below.
TEST_F(FileDropListTest, DraggingMovesTheSelectedRowsWithThePointer) {
    Fill({{u"A", false, false},
          {u"a1", true, true},
          {u"a2", true, false},
          {u"B", false, false},
          {u"b1", true, false},
          {u"b2", true, false},
          {u"C", false, false}});
    UsePointer(PointerAction::kMove, RowPoint(1));
    UsePointer(PointerAction::kLeftDown, RowPoint(1));
    UsePointer(PointerAction::kMove, RowPoint(3));  // two rows down: begins the drag
    ASSERT_EQ(list.m_dragging, 1);
    UsePointer(PointerAction::kMove, RowPoint(4));
    UsePointer(PointerAction::kLeftUp, RowPoint(4));
    EXPECT_EQ(list.m_dragging, 0);
    EXPECT_EQ(Order(), (RowNames{u"A", u"a2", u"a1*", u"B", u"b1", u"b2", u"C"}));
    const std::vector<DropNote> moves = owner.Of(CFileDropListCtrl::kRowsMoved);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().row, 2);

    Fill({{u"A", false, true},
          {u"a1", true, false},
          {u"B", false, false},
          {u"b1", true, false},
          {u"b2", true, false},
          {u"C", false, false}});
    owner.notes.clear();
    UsePointer(PointerAction::kMove, RowPoint(0));
    UsePointer(PointerAction::kLeftDown, RowPoint(0));
    UsePointer(PointerAction::kMove, RowPoint(2));  // B's group has three rows: not yet
    ASSERT_EQ(list.m_dragging, 1);
    EXPECT_EQ(Order(), (RowNames{u"A*", u"a1", u"B", u"b1", u"b2", u"C"}));
    UsePointer(PointerAction::kMove, RowPoint(3));  // three below the grabbed row: past it
    UsePointer(PointerAction::kLeftUp, RowPoint(3));
    EXPECT_EQ(Order(), (RowNames{u"B", u"b1", u"b2", u"A*", u"a1", u"C"}));
    EXPECT_EQ(owner.Of(CFileDropListCtrl::kRowsMoved).back().row, 3);
}

class FileDropListDropTest : public FileDropListTest {
protected:
    void SetUp() override {
        FileDropListTest::SetUp();
        RegisterShellClasses();
    }
    void TearDown() override {
        com_testing::RemoveComClass(CLSID_ShellLink);
        FileDropListTest::TearDown();
    }
    std::u16string File(const std::string& name) {
        const std::filesystem::path path = folder.path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return Model(path);
    }
    std::u16string Model(const std::filesystem::path& path) const {
        return Utf8ToUtf16(path.string());
    }
    // Drops `paths` with the pointer at `screen`, as the desktop does.
    void Drop(std::vector<std::u16string> paths, POINT screen) {
        UsePointer(PointerAction::kMove, screen);
        POINT client = screen;
        list.ScreenToClient(&client);
        ASSERT_TRUE(haldor::mfc::testing::DropFiles(list.m_hWnd, std::move(paths), client));
        haldor::ui::testing::PumpUntilIdle();
    }
    POINT BelowTheRows() const {
        POINT point{50, 180};
        list.ClientToScreen(&point);
        return point;
    }
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> texts;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            std::u16string text = list.GetItemText(row, 0).GetString();
            texts.push_back(text.substr(text.find_last_of(u"\\/") + 1));
        }
        return texts;
    }

    haldor::testing::TemporaryFolder folder;
};

TEST_F(FileDropListDropTest, FilesGoWhereTheyAreDroppedInTheirOrder) {
    Fill({{u"r0", false, false},
          {u"r1", false, false},
          {u"r2", false, false},
          {u"r3", false, false},
          {u"r4", false, false}});
    Drop({File("one.mp4"), File("two.mp4")}, BelowTheRows());
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"r0", u"r1", u"r2", u"r3", u"r4", u"one.mp4",
                                                    u"two.mp4"}));
    Drop({File("three.mp4"), File("four.mp4")}, RowPoint(3));
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"r0", u"r1", u"r2", u"three.mp4", u"four.mp4",
                                                    u"r3", u"r4", u"one.mp4", u"two.mp4"}));
    const std::vector<DropNote> ends = owner.Of(CFileDropListCtrl::kDropFinished);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].row, -1);
    EXPECT_TRUE(ends[0].path.empty());
}

// A folder is offered before what it holds, a sub-folder before its own files; a shortcut offers
// where it leads; a link back up the tree ends the walk there.
TEST_F(FileDropListDropTest, FoldersAreOfferedBeforeTheirEntriesAndALoopEnds) {
    const std::u16string top = Model(folder.path() / "show");
    File("show/a.mp4");
    File("show/inner/b.mp4");
    std::filesystem::create_directory_symlink(folder.path() / "show",
                                              folder.path() / "show" / "inner" / "loop");
    const std::u16string target = File("elsewhere/c.mp4");
    std::filesystem::create_symlink(folder.path() / "elsewhere" / "c.mp4",
                                    folder.path() / "show" / "c.lnk");
    Drop({top}, BelowTheRows());

    auto offered = [&](const std::u16string& path, int kind) {
        for (std::size_t k = 0; k < owner.notes.size(); ++k) {
            if (owner.notes[k].path == path && owner.notes[k].kind == kind) {
                return static_cast<int>(k);
            }
        }
        return -1;
    };
    // The walk names entries as the folder's path, '\' and the entry's name.
    EXPECT_EQ(offered(top, CFileDropListCtrl::kDroppedFolder), 0);
    const int innerAt = offered(top + u"\\inner", CFileDropListCtrl::kDroppedFolder);
    ASSERT_GT(innerAt, 0);
    EXPECT_GT(offered(top + u"\\inner\\b.mp4", CFileDropListCtrl::kDroppedFile), innerAt);
    EXPECT_GE(offered(target, CFileDropListCtrl::kDroppedFile), 0);
    // Each folder once, the loop back to the top included.
    EXPECT_EQ(owner.Of(CFileDropListCtrl::kDroppedFolder).size(), 2u);
    EXPECT_EQ(owner.Of(CFileDropListCtrl::kDropFinished).size(), 1u);
    std::vector<std::u16string> texts = Texts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"a.mp4", u"b.mp4", u"c.mp4"}));
}

TEST_F(FileDropListDropTest, AFolderChainStopsAtTheStatedDepth) {
    std::filesystem::path deep = folder.path() / "d";
    for (int level = 0; level < DroppedPathWalk::kMaxDepth + 8; ++level) {
        deep /= "d";
    }
    std::filesystem::create_directories(deep);
    Drop({Model(folder.path() / "d")}, BelowTheRows());
    EXPECT_EQ(owner.Of(CFileDropListCtrl::kDroppedFolder).size(),
              static_cast<std::size_t>(DroppedPathWalk::kMaxDepth + 1));
}

// An owner's answer below 0 ends the drop; above 0 takes the item from the list.
TEST_F(FileDropListDropTest, TheOwnersAnswerStopsOrTakesTheItems) {
    owner.answers = {-1};
    Drop({File("one.mp4"), File("two.mp4"), File("three.mp4")}, BelowTheRows());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(owner.Of(CFileDropListCtrl::kDroppedFile).size(), 1u);
    EXPECT_EQ(owner.Of(CFileDropListCtrl::kDropFinished).size(), 1u);

    owner.notes.clear();
    owner.answers = {1, 0};
    Drop({File("one.mp4"), File("two.mp4"), Model(folder.path() / "missing.mp4")}, BelowTheRows());
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"two.mp4"}));
}

// The list is built whatever the thread's object model is; a failure only goes to the log.
TEST(FileDropListOleTest, AListOnAThreadOfAnotherModelShowsNoBox) {
    haldor::ui::testing::TakeShownMessageBoxes();
    int failedList = -1;
    int initialisingList = -1;
    std::thread other([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
            return;
        }
        {
            CFileDropListCtrl list;
            failedList = list.m_oleInitialised;
        }
        CoUninitialize();
        CFileDropListCtrl list;
        initialisingList = list.m_oleInitialised;
    });
    other.join();
    EXPECT_EQ(failedList, 0);
    EXPECT_EQ(initialisingList, 1);
    EXPECT_TRUE(haldor::ui::testing::TakeShownMessageBoxes().empty());
}

}  // namespace
