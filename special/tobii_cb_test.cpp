#include "special/tobii_cb.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/wait.h"

namespace {

struct CallbackCase {
    const char* what;
    const WCHAR* function;
    std::vector<const WCHAR*> texts;
    UINT64 position;  // what the record holds afterwards
    INT positionChanged;
    const WCHAR* status;
    INT enabled;
    const WCHAR* token;
};

class TobiiCallbackTest : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(TobiiCallbackTest, StoresOnlyWellFormedReports) {
    const CallbackCase& c = GetParam();
    CHaldorDlg dialog;
    ComPtr<CTobiiCB> callback;
    ASSERT_EQ(CreateTobiiCB(callback.GetAddressOf()), S_OK);
    callback->SetOwner(&dialog);

    EXPECT_EQ(callback->Callback(c.function, c.texts.empty() ? nullptr : c.texts.data(),
                                 static_cast<UINT>(c.texts.size())),
              S_OK);

    const CHaldorDlg::EyeTrackerRecord& record = dialog.m_eyeTracker;
    EXPECT_EQ(record.position, c.position);
    EXPECT_EQ(record.positionChanged, c.positionChanged);
    EXPECT_EQ(record.status, CString(c.status));
    EXPECT_EQ(record.enabled, c.enabled);
    EXPECT_EQ(callback->RegistrationToken(), CString(c.token));
}

constexpr UINT64 kMinus20High = UINT64{0xFFFFFFEC} << 32;

INSTANTIATE_TEST_SUITE_P(
    Reports, TobiiCallbackTest,
    ::testing::Values(
        CallbackCase{"gaze",
                     u"TobiiGazePointEvent",
                     {u"a", u"100", u"-20"},
                     kMinus20High | 100,
                     1,
                     u"",
                     0,
                     u""},
        CallbackCase{"gaze with a fourth text",
                     u"TobiiGazePointEvent",
                     {u"a", u"7", u"8", u"x"},
                     (UINT64{8} << 32) | 7,
                     1,
                     u"",
                     0,
                     u""},
        CallbackCase{"gaze reads leading numbers",
                     u"TobiiGazePointEvent",
                     {u"a", u" 12px", u"y"},
                     12,
                     1,
                     u"",
                     0,
                     u""},
        CallbackCase{
            "gaze with two texts", u"TobiiGazePointEvent", {u"a", u"100"}, 0, 0, u"", 0, u""},
        CallbackCase{
            "gaze without y", u"TobiiGazePointEvent", {u"a", u"100", nullptr}, 0, 0, u"", 0, u""},
        CallbackCase{
            "device state", u"TobiiDeviceStateEvent", {u"tracking"}, 0, 0, u"tracking", 1, u""},
        CallbackCase{"device state with two texts",
                     u"TobiiDeviceStateEvent",
                     {u"tracking", u"x"},
                     0,
                     0,
                     u"",
                     0,
                     u""},
        CallbackCase{
            "registration", u"TobiiRegisterEvents", {u"token-1"}, 0, 0, u"", 0, u"token-1"},
        CallbackCase{
            "registration without text", u"TobiiRegisterEvents", {nullptr}, 0, 0, u"", 0, u""},
        CallbackCase{
            "name in other case", u"tobiigazepointevent", {u"a", u"1", u"2"}, 0, 0, u"", 0, u""},
        CallbackCase{"unknown name", u"Other", {u"x"}, 0, 0, u"", 0, u""},
        CallbackCase{"no name", nullptr, {u"x"}, 0, 0, u"", 0, u""}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(TobiiCallbackOwnerTest, ReportsAreDroppedWithoutAnOwnerAndAfterTheDialogLetsGo) {
    CHaldorDlg dialog;
    ComPtr<CTobiiCB> callback;
    ASSERT_EQ(CreateTobiiCB(callback.GetAddressOf()), S_OK);
    const WCHAR* gaze[] = {u"a", u"1", u"2"};
    const WCHAR* state[] = {u"tracking"};

    callback->Callback(u"TobiiGazePointEvent", gaze, 3);
    callback->Callback(u"TobiiDeviceStateEvent", state, 1);
    EXPECT_EQ(dialog.m_eyeTracker.positionChanged, 0);
    EXPECT_EQ(dialog.m_eyeTracker.enabled, 0);

    callback->SetOwner(&dialog);
    callback->SetOwner(nullptr);
    callback->Callback(u"TobiiGazePointEvent", gaze, 3);
    EXPECT_EQ(dialog.m_eyeTracker.positionChanged, 0);
    // The token is the callback's own, kept without an owner.
    const WCHAR* token[] = {u"t"};
    callback->Callback(u"TobiiRegisterEvents", token, 1);
    EXPECT_EQ(callback->RegistrationToken(), u"t");
}

TEST(TobiiCallbackIdentityTest, KnowsItselfThroughEitherFaceAndNothingElse) {
    ComPtr<CTobiiCB> callback;
    ComPtr<CTobiiCB> other;
    ASSERT_EQ(CreateTobiiCB(callback.GetAddressOf()), S_OK);
    ASSERT_EQ(CreateTobiiCB(other.GetAddressOf()), S_OK);
    IZorvicScriptDllContext* context = callback.Get();

    ComPtr<IZorvicScriptDllTobiiCBInternal> internal;
    ASSERT_EQ(context->QueryInterface(uuidof<IZorvicScriptDllTobiiCBInternal>(),
                                      reinterpret_cast<void**>(internal.GetAddressOf())),
              S_OK);
    ComPtr<IUnknown> plain;
    ASSERT_EQ(context->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(plain.GetAddressOf())),
              S_OK);

    EXPECT_EQ(context->IsSameContext(plain.Get()), S_OK);
    EXPECT_EQ(context->IsSameContext(internal.Get()), S_OK);
    EXPECT_EQ(context->IsSameContext(static_cast<IZorvicScriptDllContext*>(other.Get())), E_FAIL);
    const ComPtr<IUnknown> noFace(new ComObject<IUnknown>());
    EXPECT_EQ(context->IsSameContext(noFace.Get()), E_FAIL);
    EXPECT_EQ(context->IsSameContext(nullptr), E_POINTER);
}

TEST(TobiiCallbackIdentityTest, IsValidHandsOutABreakEventThatIsNotSignalled) {
    ComPtr<CTobiiCB> callback;
    ASSERT_EQ(CreateTobiiCB(callback.GetAddressOf()), S_OK);
    UINT_PTR value = 0;
    ASSERT_EQ(callback->IsValid(&value), S_OK);
    ASSERT_NE(value, 0u);
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(value), 0), WAIT_TIMEOUT);
    EXPECT_EQ(callback->IsValid(nullptr), E_POINTER);
}

TEST(TobiiCallbackFactoryTest, ReplacesWhatTheSlotHeldAndReleasesIt) {
    ComPtr<CTobiiCB> slot;
    ASSERT_EQ(CreateTobiiCB(slot.GetAddressOf()), S_OK);
    ComPtr<CTobiiCB> first = slot;
    ASSERT_EQ(CreateTobiiCB(slot.GetAddressOf()), S_OK);
    EXPECT_NE(slot.Get(), first.Get());
    EXPECT_TRUE(slot->RegistrationToken().IsEmpty());
    // The slot let go of its reference: the copy above is the last one.
    EXPECT_EQ(first.Detach()->Release(), 0u);
}

}  // namespace
