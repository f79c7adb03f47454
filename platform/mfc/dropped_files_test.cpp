#include "platform/mfc/dropped_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/message_map.h"
#include "platform/mfc/mfc_test_support.h"

namespace {

using haldor::mfc::testing::DropFiles;
using haldor::mfc::testing::MfcTest;

// Reads every dropped path, as a drop handler does, then releases the list.
class CDropTarget : public CWnd {
public:
    std::vector<std::u16string> received;
    POINT point{};
    HDROP lastDrop = nullptr;

protected:
    afx_msg void OnDropFiles(HDROP drop) {
        lastDrop = drop;
        UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            UINT length = DragQueryFileW(drop, i, nullptr, 0);
            std::u16string path(length, u'\0');
            EXPECT_EQ(DragQueryFileW(drop, i, path.data(), length + 1), length);
            received.push_back(path);
        }
        DragQueryPoint(drop, &point);
        DragFinish(drop);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDropTarget, CWnd)
ON_WM_DROPFILES()
END_MESSAGE_MAP()

class DroppedFilesTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(target.CreateEx(0, nullptr, u"target", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200,
                                    nullptr, nullptr));
        ASSERT_TRUE(child.Create(nullptr, u"", WS_VISIBLE, CRect(10, 20, 60, 70), &target, 3));
    }

    CDropTarget target;
    CWnd child;
};

TEST_F(DroppedFilesTest, DropReachesTheAcceptingWindowWithItsPaths) {
    EXPECT_FALSE(DropFiles(target.m_hWnd, {u"C:\\a.png"})) << "not accepting yet";
    target.DragAcceptFiles();
    EXPECT_TRUE(target.GetExStyle() & WS_EX_ACCEPTFILES);
    ASSERT_TRUE(DropFiles(target.m_hWnd, {u"C:\\media\\clip.mp4", u"/home/u/ü.png"}, {5, 6}));
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(target.received,
              (std::vector<std::u16string>{u"C:\\media\\clip.mp4", u"/home/u/ü.png"}));
    EXPECT_EQ(target.point.x, 5);
    EXPECT_EQ(target.point.y, 6);
    EXPECT_EQ(DragQueryFileW(target.lastDrop, 0xFFFFFFFF, nullptr, 0), 0u) << "released";
}

TEST_F(DroppedFilesTest, DropOnAChildGoesToItsAcceptingAncestor) {
    target.DragAcceptFiles();
    ASSERT_TRUE(DropFiles(child.m_hWnd, {u"x"}, {1, 2}));
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.point.x, 11);
    EXPECT_EQ(target.point.y, 22);
    target.DragAcceptFiles(FALSE);
    EXPECT_FALSE(DropFiles(child.m_hWnd, {u"y"}));
}

TEST(DroppedFilesList, QueriesAreBoundedAndStaleHandlesFail) {
    HDROP drop = haldor::mfc::CreateDropList({u"abcdef", u""}, {});
    WCHAR small[4] = {u'?', u'?', u'?', u'?'};
    EXPECT_EQ(DragQueryFileW(drop, 0, small, 4), 3u);
    EXPECT_EQ(std::u16string(small), u"abc");
    EXPECT_EQ(DragQueryFileW(drop, 0, small, 0), 0u);
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFileW(drop, 2, small, 4), 0u) << "past the end";
    EXPECT_FALSE(DragQueryPoint(drop, nullptr));
    DragFinish(drop);
    EXPECT_EQ(DragQueryFileW(drop, 0, small, 4), 0u);
    POINT point;
    EXPECT_FALSE(DragQueryPoint(drop, &point));
    DragFinish(drop);  // twice is harmless
    EXPECT_EQ(DragQueryFileW(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
    HDROP next = haldor::mfc::CreateDropList({u"z"}, {});
    EXPECT_NE(next, drop) << "handles are never reused";
    DragFinish(next);
}

}  // namespace
