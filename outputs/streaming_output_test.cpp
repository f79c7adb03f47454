#include "outputs/streaming_output.h"

#include <gtest/gtest.h>

#include "platform/base/guid_testing.h"
#include "platform/base/guid_text.h"
#include "platform/com/com_ptr.h"

namespace {

const CString kPrefix = u"workspace-resize-";

// The counter value that ends an id, after its last '-'.
ULONGLONG CounterOf(const CString& id) {
    ULONGLONG value = 0;
    for (int i = id.ReverseFind(u'-') + 1; i < id.GetLength(); ++i) {
        value = value * 10 + static_cast<ULONGLONG>(id[i] - u'0');
    }
    return value;
}

TEST(StreamingOutputTest, TakesAnIdOfANewGuidAndTheNextCounterValue) {
    ComPtr<CZorvicStreamingOutput> first;
    ComPtr<CZorvicStreamingOutput> second;
    ASSERT_EQ(CreateStreamingOutput(first.GetAddressOf()), S_OK);
    ASSERT_EQ(CreateStreamingOutput(second.GetAddressOf()), S_OK);
    const CString& id = first->Id();
    ASSERT_EQ(id.Left(kPrefix.GetLength()), kPrefix);
    GUID guid{};
    EXPECT_EQ(IIDFromString(id.Mid(kPrefix.GetLength(), GUID_STRING_LENGTH).GetString(), &guid),
              S_OK);
    EXPECT_EQ(id[kPrefix.GetLength() + GUID_STRING_LENGTH], u'-');
    EXPECT_NE(first->Id().Mid(0, kPrefix.GetLength() + GUID_STRING_LENGTH),
              second->Id().Mid(0, kPrefix.GetLength() + GUID_STRING_LENGTH));
    EXPECT_GT(CounterOf(second->Id()), CounterOf(first->Id()));
    EXPECT_EQ(first->m_shareCount, 0);
    EXPECT_EQ(first->m_noiseBitmap.Get(), nullptr);
    EXPECT_EQ(first->m_sceneObject.Get(), nullptr);
}

TEST(StreamingOutputTest, ANewOutputReplacesAndReleasesWhatTheSlotHeld) {
    ComPtr<CZorvicStreamingOutput> slot;
    ASSERT_EQ(CreateStreamingOutput(slot.GetAddressOf()), S_OK);
    ComPtr<CZorvicStreamingOutput> old = slot;
    ASSERT_EQ(CreateStreamingOutput(slot.GetAddressOf()), S_OK);
    EXPECT_NE(slot.Get(), old.Get());
    // The slot let go of its reference: the copy holds the last one.
    EXPECT_EQ(old.Detach()->Release(), 0u);
    EXPECT_EQ(slot.Detach()->Release(), 0u);
}

TEST(StreamingOutputTest, AFailedGuidIsTheFactorysResultAndTheOutputIsStoredWithoutIt) {
    ComPtr<CZorvicStreamingOutput> slot;
    ASSERT_EQ(CreateStreamingOutput(slot.GetAddressOf()), S_OK);
    ComPtr<CZorvicStreamingOutput> old = slot;
    guid_testing::FailNextGuids(1);
    EXPECT_EQ(CreateStreamingOutput(slot.GetAddressOf()), E_FAIL);
    ASSERT_NE(slot.Get(), nullptr);
    EXPECT_NE(slot.Get(), old.Get());
    CString expected;
    expected.Format(u"workspace-resize--%I64u", CounterOf(slot->Id()));
    EXPECT_EQ(slot->Id(), expected);
    EXPECT_EQ(old.Detach()->Release(), 0u);
    EXPECT_EQ(slot.Detach()->Release(), 0u);
}

}  // namespace
