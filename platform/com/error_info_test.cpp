#include "platform/com/error_info.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/com/com_ptr.h"

namespace {

using haldor::com::FailBecause;
using haldor::com::TakeFailureDescription;

TEST(ErrorInfoTest, AFailureLeavesItsReasonForTheCallerToTakeOnce) {
    EXPECT_EQ(FailBecause(E_INVALIDARG, u"no scene 9"), E_INVALIDARG);
    EXPECT_EQ(TakeFailureDescription(), u"no scene 9");
    // Taking clears it: a later failure without a reason shows none.
    EXPECT_EQ(TakeFailureDescription(), u"");
    ComPtr<IErrorInfo> none;
    EXPECT_EQ(GetErrorInfo(0, none.GetAddressOf()), S_FALSE);
    EXPECT_EQ(none, nullptr);
}

TEST(ErrorInfoTest, ANewReasonReplacesTheOldAndNullClearsIt) {
    FailBecause(E_FAIL, u"first");
    FailBecause(E_FAIL, u"second");
    EXPECT_EQ(TakeFailureDescription(), u"second");
    FailBecause(E_FAIL, u"third");
    EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
    EXPECT_EQ(TakeFailureDescription(), u"");
}

TEST(ErrorInfoTest, EachThreadHoldsItsOwn) {
    FailBecause(E_FAIL, u"main");
    std::u16string other;
    std::thread([&] {
        other = TakeFailureDescription();
        FailBecause(E_FAIL, u"worker");
    }).join();
    EXPECT_EQ(other, u"");
    EXPECT_EQ(TakeFailureDescription(), u"main");
}

TEST(ErrorInfoTest, AnErrorObjectAnswersBothFacesAndKeepsWhatItWasTold) {
    ComPtr<ICreateErrorInfo> created;
    ASSERT_EQ(CreateErrorInfo(created.GetAddressOf()), S_OK);
    const GUID source{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(created->SetGUID(source), S_OK);
    EXPECT_EQ(created->SetSource(u"studio"), S_OK);
    EXPECT_EQ(created->SetDescription(nullptr), S_OK);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(created.As(&info), S_OK);
    GUID guid{};
    EXPECT_EQ(info->GetGUID(&guid), S_OK);
    EXPECT_EQ(guid, source);
    BSTR text = nullptr;
    ASSERT_EQ(info->GetSource(&text), S_OK);
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"studio");
    SysFreeString(text);
    ASSERT_EQ(info->GetDescription(&text), S_OK);
    EXPECT_EQ(SysStringLen(text), 0u);
    SysFreeString(text);
    EXPECT_EQ(info->GetDescription(nullptr), E_POINTER);
    EXPECT_EQ(CreateErrorInfo(nullptr), E_POINTER);
    EXPECT_EQ(SetErrorInfo(1, info.Get()), E_INVALIDARG);
}

}  // namespace
