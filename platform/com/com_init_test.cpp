#include "platform/com/com_init.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/com_testing.h"

namespace {

enum class InitCall { InitEx, Init, OleInit, Uninit, OleUninit };

struct Step {
    InitCall call;
    DWORD flags;       // for InitEx
    HRESULT expected;  // for the initialising calls
    ULONG countAfter;
};

HRESULT RunStep(const Step& step) {
    switch (step.call) {
        case InitCall::InitEx:
            return CoInitializeEx(nullptr, step.flags);
        case InitCall::Init:
            return CoInitialize(nullptr);
        case InitCall::OleInit:
            return OleInitialize(nullptr);
        case InitCall::Uninit:
            CoUninitialize();
            return S_OK;
        case InitCall::OleUninit:
            OleUninitialize();
            return S_OK;
    }
    return E_UNEXPECTED;
}

void UninitializeThread() {
    while (com_testing::ComInitCountOnCurrentThread() > 0) {
        CoUninitialize();
    }
}

constexpr DWORD kMta = COINIT_MULTITHREADED;
constexpr DWORD kMtaNoDde = COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE;
constexpr DWORD kSta = COINIT_APARTMENTTHREADED;

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

class ComInitTest : public ::testing::TestWithParam<Scenario> {
protected:
    void TearDown() override { UninitializeThread(); }
};

TEST_P(ComInitTest, CountsPerThread) {
    ASSERT_EQ(com_testing::ComInitCountOnCurrentThread(), 0u);
    int index = 0;
    for (const Step& step : GetParam().steps) {
        EXPECT_EQ(RunStep(step), step.expected) << "step " << index;
        EXPECT_EQ(com_testing::ComInitCountOnCurrentThread(), step.countAfter) << "step " << index;
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ComInitTest,
    ::testing::Values(
        Scenario{"FirstOkThenFalse",
                 {{InitCall::InitEx, kMtaNoDde, S_OK, 1},
                  {InitCall::InitEx, kMtaNoDde, S_FALSE, 2},
                  {InitCall::InitEx, kMta, S_FALSE, 3},  // OLE1 DDE does not change the model
                  {InitCall::Uninit, 0, S_OK, 2},
                  {InitCall::Uninit, 0, S_OK, 1},
                  {InitCall::Uninit, 0, S_OK, 0},
                  {InitCall::InitEx, kSta, S_OK, 1}}},  // fully uninitialised: a new model is fine
        Scenario{"OtherModelIsRefused",
                 {{InitCall::InitEx, kMtaNoDde, S_OK, 1},
                  {InitCall::InitEx, kSta, RPC_E_CHANGED_MODE, 1},
                  {InitCall::Init, 0, RPC_E_CHANGED_MODE, 1},
                  {InitCall::OleInit, 0, RPC_E_CHANGED_MODE, 1},
                  {InitCall::InitEx, kMta, S_FALSE, 2}}},
        Scenario{"SingleThreadedCallsShareTheCount",
                 {{InitCall::Init, 0, S_OK, 1},
                  {InitCall::OleInit, 0, S_FALSE, 2},
                  {InitCall::InitEx, kSta | COINIT_DISABLE_OLE1DDE, S_FALSE, 3},
                  {InitCall::InitEx, kMta, RPC_E_CHANGED_MODE, 3},
                  {InitCall::OleUninit, 0, S_OK, 2}}},
        Scenario{"UninitialiseWithoutInitialise",
                 {{InitCall::Uninit, 0, S_OK, 0},
                  {InitCall::OleUninit, 0, S_OK, 0},
                  {InitCall::InitEx, kMta, S_OK, 1}}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

TEST(ComInitReservedTest, ReservedMustBeNull) {
    int reserved = 0;
    EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
    EXPECT_EQ(CoInitialize(&reserved), E_INVALIDARG);
    EXPECT_EQ(OleInitialize(&reserved), E_INVALIDARG);
    EXPECT_EQ(com_testing::ComInitCountOnCurrentThread(), 0u);
}

TEST(ComInitThreadTest, EachThreadHasItsOwnCountAndModel) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    HRESULT otherFirst = E_UNEXPECTED;
    ULONG otherCountBefore = 99;
    ULONG otherCountAfter = 99;
    std::thread other([&] {
        otherCountBefore = com_testing::ComInitCountOnCurrentThread();
        otherFirst = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        otherCountAfter = com_testing::ComInitCountOnCurrentThread();
        CoUninitialize();
    });
    other.join();
    EXPECT_EQ(otherCountBefore, 0u);
    EXPECT_EQ(otherFirst, S_OK);  // the other model is fine on another thread
    EXPECT_EQ(otherCountAfter, 1u);
    EXPECT_EQ(com_testing::ComInitCountOnCurrentThread(), 1u);
    UninitializeThread();
}

}  // namespace
