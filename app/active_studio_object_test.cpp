#include "app/active_studio_object.h"

#include <gtest/gtest.h>

#include "app/server_registration.h"
#include "control/automation/haldor_proxy_test_support.h"
#include "platform/automation/automation_server.h"

namespace haldor::testing {
namespace {

using ActiveStudioObjectTest = AutomationObjectTest;

ComPtr<IUnknown> ActiveObject(HRESULT* hr) {
    ComPtr<IUnknown> object;
    *hr = haldor::automation::GetActiveObject(haldor::app::kHaldorClassId, object.GetAddressOf());
    return object;
}

TEST_F(ActiveStudioObjectTest, TheStudioOnScreenAnswersClientsUntilWithdrawn) {
    HRESULT constructed = S_OK;
    NotingDialog dialog(nullptr, kInitialOptionWord | kOptionNoRegistry, nullptr, &constructed,
                        nullptr);
    ASSERT_TRUE(SUCCEEDED(constructed));
    ASSERT_TRUE(dialog.Create(kMainDialogTemplate, nullptr));
    HRESULT hr = S_OK;
    EXPECT_EQ(ActiveObject(&hr), nullptr);
    EXPECT_EQ(hr, MK_E_UNAVAILABLE);

    ComPtr<IHaldor> held;
    {
        ActiveStudioObject active;
        ASSERT_EQ(active.Publish(dialog), S_OK);
        const ComPtr<IUnknown> found = ActiveObject(&hr);
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(found->QueryInterface(IHaldor::iid.value,
                                        reinterpret_cast<void**>(held.GetAddressOf())),
                  S_OK);
        const TestBstr key(u"version");
        TestBstr value;
        EXPECT_EQ(held->get_Property(key, value.Out()), S_OK);
        EXPECT_EQ(value.Text(), u"answer");
        EXPECT_EQ(dialog.gets, (std::vector<NotedCall>{{u"version", std::nullopt, 255}}));
    }
    // Withdrawn with its owner: no longer found, and a client that still holds it reaches no
    // dialog.
    EXPECT_EQ(ActiveObject(&hr), nullptr);
    EXPECT_EQ(hr, MK_E_UNAVAILABLE);
    const TestBstr key(u"version");
    TestBstr value;
    EXPECT_EQ(held->get_Property(key, value.Out()), E_UNEXPECTED);
    EXPECT_EQ(dialog.gets.size(), 1u);
    EXPECT_TRUE(IsWindow(dialog.m_hWnd));
    held.Reset();
    dialog.DestroyWindow();
}

}  // namespace
}  // namespace haldor::testing
