#include "platform/ui/shell_execute.h"

#include <gtest/gtest.h>

#include "platform/base/hresult.h"
#include "platform/ui/shell_execute_testing.h"
#include "platform/ui/window_position.h"

namespace {

using haldor::ui::testing::TakeShellExecuteRequests;

TEST(ShellExecuteTest, RecordsEachRequestAndOpensNothing) {
    TakeShellExecuteRequests();
    const HWND window = reinterpret_cast<HWND>(0x10);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(window, u"open", u"\"C:\\a b\\guide.pdf\"",
                                                      nullptr, u"C:\\a b", SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
    ShellExecuteW(nullptr, nullptr, u"second", u"-x", nullptr, 0);

    const auto requests = TakeShellExecuteRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].window, window);
    EXPECT_EQ(requests[0].verb, u"open");
    EXPECT_EQ(requests[0].file, u"\"C:\\a b\\guide.pdf\"");
    EXPECT_EQ(requests[0].parameters, u"");
    EXPECT_EQ(requests[0].directory, u"C:\\a b");
    EXPECT_EQ(requests[0].show, SW_SHOWNORMAL);
    EXPECT_EQ(requests[1].verb, u"");
    EXPECT_EQ(requests[1].file, u"second");
    EXPECT_EQ(requests[1].parameters, u"-x");
    EXPECT_TRUE(TakeShellExecuteRequests().empty());
}

TEST(ShellExecuteTest, ExtendedRequestIsRecordedAndDeclinedUnlessATestLetsItStart) {
    TakeShellExecuteRequests();
    SHELLEXECUTEINFOW info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = u"runas";
    info.lpFile = u"/opt/haldor/haldor";
    info.lpParameters = u"waitpid:7:haldor x";
    info.nShow = SW_SHOWNORMAL;
    SetLastError(0);
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_CANCELLED);

    haldor::ui::testing::SetShellExecuteExStarts(true);
    EXPECT_TRUE(ShellExecuteExW(&info));
    EXPECT_GT(reinterpret_cast<INT_PTR>(info.hInstApp), 32);
    haldor::ui::testing::SetShellExecuteExStarts(false);

    const auto requests = TakeShellExecuteRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].verb, u"runas");
    EXPECT_EQ(requests[1].file, u"/opt/haldor/haldor");
    EXPECT_EQ(requests[1].parameters, u"waitpid:7:haldor x");

    SHELLEXECUTEINFOW wrongSize;
    wrongSize.cbSize = 0;
    EXPECT_FALSE(ShellExecuteExW(&wrongSize));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(ShellExecuteExW(nullptr));
    EXPECT_TRUE(TakeShellExecuteRequests().empty());
}

}  // namespace
