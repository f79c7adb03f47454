// Construction stopped at each step that can fail, in turn: the dialog reports the step's failure
// (or goes on where a step may be left out), and deleting it leaves nothing behind: no thread, no
// engine object, no memory (the sanitizer build checks the last), and the instance number free
// for the next dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "app/member_factory_testing.h"
#include "control/plugins/global_script_context.h"
#include "engines/render/render_engine_testing.h"
#include "platform/base/guid_testing.h"
#include "platform/kernel/threads_testing.h"
#include "scenes/haldor_view.h"
#include "special/tobii_cb.h"

namespace {

class MainDialogConstructionFailureTest : public MainDialogTest {
public:
    // Lets other users into the runtime folder, which the instance mutexes then refuse to use.
    void ExposeRuntimeFolder() {
        const std::filesystem::path exposed = RuntimeFolder() / "haldor";
        std::filesystem::create_directory(exposed);
        std::filesystem::permissions(exposed, std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::add);
    }

protected:
    void TearDown() override {
        haldor::app_testing::ClearConstructionFailures();
        guid_testing::FailNextGuids(0);
        MainDialogTest::TearDown();
    }
};

struct FailingStep {
    const char* name;
    std::function<void(MainDialogConstructionFailureTest&)> arrange;
    // What the out result holds afterwards: the step's failure, or untouched when construction
    // goes on without what the step makes.
    HRESULT result;
    std::function<void(const CHaldorDlg&)> check;
};

TEST_F(MainDialogConstructionFailureTest, EachStepFailingUnwindsCleanly) {
    using haldor::app_testing::FailConstruction;
    const FailingStep steps[] = {
        {"nothing fails", [](auto&) {}, kUntouched,
         [](const CHaldorDlg& dialog) {
             EXPECT_EQ(dialog.InstanceNumber(), 1u);
             EXPECT_NE(dialog.m_tobiiCallback.Get(), nullptr);
             EXPECT_NE(dialog.m_builtInScriptContext.Get(), nullptr);
             EXPECT_NE(dialog.m_internalScriptContext.Get(), nullptr);
             EXPECT_FALSE(dialog.m_audioProxyName.IsEmpty());
         }},
        {"the first view runs out of memory",
         [](auto&) { FailConstruction(typeid(CHaldorView), E_OUTOFMEMORY); }, E_OUTOFMEMORY,
         [](const CHaldorDlg& dialog) {
             ASSERT_EQ(dialog.m_views.size(), 2u);
             EXPECT_EQ(dialog.m_views[0], nullptr);
             EXPECT_EQ(dialog.InstanceNumber(), 0u) << "no step after the views ran";
         }},
        {"the first view reports a failure",
         [](auto&) { FailConstruction(typeid(CHaldorView), E_FAIL); }, E_FAIL,
         [](const CHaldorDlg& dialog) {
             EXPECT_NE(dialog.m_views[0], nullptr) << "a failed view is kept for the teardown";
             EXPECT_EQ(dialog.InstanceNumber(), 0u);
         }},
        {"the second view runs out of memory",
         [](auto&) { FailConstruction(typeid(CHaldorView), E_OUTOFMEMORY, 1); }, E_OUTOFMEMORY,
         [](const CHaldorDlg& dialog) {
             EXPECT_NE(dialog.m_views[0], nullptr);
             EXPECT_EQ(dialog.m_views[1], nullptr);
             EXPECT_EQ(dialog.m_itemClipboardFormat, 0u);
         }},
        {"no instance number can be had",
         [](MainDialogConstructionFailureTest& test) { test.ExposeRuntimeFolder(); },
         HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED),
         [](const CHaldorDlg& dialog) {
             EXPECT_EQ(dialog.InstanceNumber(), 0u);
             EXPECT_TRUE(dialog.m_virtualCameraChannelName.IsEmpty());
             EXPECT_EQ(dialog.m_builtInScriptContext.Get(), nullptr);
         }},
        {"no identifiers can be made", [](auto&) { guid_testing::FailNextGuids(2); }, kUntouched,
         [](const CHaldorDlg& dialog) {
             EXPECT_EQ(dialog.m_virtualCameraChannelName, u"Haldor_1_");
             EXPECT_TRUE(dialog.m_audioProxyName.IsEmpty());
         }},
        {"the eye-tracker callback runs out of memory",
         [](auto&) { FailConstruction(typeid(CTobiiCB), E_OUTOFMEMORY); }, kUntouched,
         [](const CHaldorDlg& dialog) {
             EXPECT_EQ(dialog.m_tobiiCallback.Get(), nullptr);
             EXPECT_NE(dialog.m_builtInScriptContext.Get(), nullptr);
         }},
        {"the built-in plug-in context cannot be made",
         [](auto&) { FailConstruction(typeid(CGlobalScriptContext), E_OUTOFMEMORY); }, kUntouched,
         [](const CHaldorDlg& dialog) {
             EXPECT_EQ(dialog.m_builtInScriptContext.Get(), nullptr);
             EXPECT_NE(dialog.m_internalScriptContext.Get(), nullptr);
         }},
        {"the internal plug-in context reports a failure",
         [](auto&) { FailConstruction(typeid(CGlobalScriptContext), E_FAIL, 1); }, kUntouched,
         [](const CHaldorDlg& dialog) {
             EXPECT_NE(dialog.m_builtInScriptContext.Get(), nullptr);
             EXPECT_EQ(dialog.m_internalScriptContext.Get(), nullptr)
                 << "a context that failed is not kept";
         }},
    };
    const std::size_t threadsBefore = haldor::kernel_testing::ThreadRoutinesRunning();
    for (const FailingStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.arrange(*this);
        ::testing::internal::CaptureStderr();
        std::unique_ptr<CHaldorDlg> dialog = Construct();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, step.result);
        step.check(*dialog);
        dialog.reset();

        EXPECT_EQ(haldor::kernel_testing::ThreadRoutinesRunning(), threadsBefore);
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
        haldor::app_testing::ClearConstructionFailures();
        guid_testing::FailNextGuids(0);
        std::filesystem::remove_all(RuntimeFolder() / "haldor");
        // Nothing of the failed dialog is left in the process: the next one starts as the first.
        EXPECT_EQ(Construct()->InstanceNumber(), 1u);
        EXPECT_EQ(result, kUntouched);
    }
}

}  // namespace
