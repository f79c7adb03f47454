#include "platform/com/com_init.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/com_testing.h"

namespace {

enum class Call { InitEx, Init, OleInit, Uninit, OleUninit };

struct Step {
    Call call;
    DWORD flags;       // for InitEx
    HRESULT expected;  // for the initialising calls
    ULONG countAfter;
};

HRESULT RunStep(const Step& step) {
    switch (step.call) {
        case Call::InitEx:
            return CoInitializeEx(nullptr, step.flags);
        case Call::Init:
            return CoInitialize(nullptr);
        case Call::OleInit:
            return OleInitialize(nullptr);
        case Call::Uninit:
            CoUninitialize();
            return S_OK;
        case Call::OleUninit:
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
                 {{Call::InitEx, kMtaNoDde, S_OK, 1},
                  {Call::InitEx, kMtaNoDde, S_FALSE, 2},
                  {Call::InitEx, kMta, S_FALSE, 3},  // OLE1 DDE does not change the model
                  {Call::Uninit, 0, S_OK, 2},
                  {Call::Uninit, 0, S_OK, 1},
                  {Call::Uninit, 0, S_OK, 0},
                  {Call::InitEx, kSta, S_OK, 1}}},  // fully uninitialised: a new model is fine
        Scenario{"OtherModelIsRefused",
                 {{Call::InitEx, kMtaNoDde, S_OK, 1},
                  {Call::InitEx, kSta, RPC_E_CHANGED_MODE, 1},
                  {Call::Init, 0, RPC_E_CHANGED_MODE, 1},
                  {Call::OleInit, 0, RPC_E_CHANGED_MODE, 1},
                  {Call::InitEx, kMta, S_FALSE, 2}}},
        Scenario{"SingleThreadedCallsShareTheCount",
                 {{Call::Init, 0, S_OK, 1},
                  {Call::OleInit, 0, S_FALSE, 2},
                  {Call::InitEx, kSta | COINIT_DISABLE_OLE1DDE, S_FALSE, 3},
                  {Call::InitEx, kMta, RPC_E_CHANGED_MODE, 3},
                  {Call::OleUninit, 0, S_OK, 2}}},
        Scenario{"UninitialiseWithoutInitialise",
                 {{Call::Uninit, 0, S_OK, 0},
                  {Call::OleUninit, 0, S_OK, 0},
                  {Call::InitEx, kMta, S_OK, 1}}}),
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
