#include "control/automation/text_array_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextArrayViewTest, ReadsTheElementsInPlaceFromTheLowerBoundAndHoldsTheArray) {
    UniqueTextArray array(SafeArrayCreateVector(VT_BSTR, -2, 2));
    ASSERT_TRUE(array);
    BSTR texts[] = {SysAllocString(u"first"), SysAllocString(u"last")};
    for (LONG index : {-2, -1}) {
        ASSERT_EQ(SafeArrayPutElement(array.get(), &index, texts[index + 2]), S_OK);
    }
    {
        TextArrayView view;
        ASSERT_EQ(view.Open(array.get()), S_OK);
        ASSERT_EQ(view.Count(), 2u);
        EXPECT_EQ(std::u16string(view.Elements()[0]), u"first");
        EXPECT_EQ(std::u16string(view.Elements()[1]), u"last");
        // A callee cannot destroy the array under the call.
        EXPECT_EQ(SafeArrayDestroy(array.get()), DISP_E_ARRAYISLOCKED);
    }
    EXPECT_EQ(SafeArrayDestroy(array.release()), S_OK);
    for (BSTR text : texts) {
        SysFreeString(text);
    }
}

TEST(TextArrayViewTest, AnEmptyArrayGivesNoListAndAnythingButTextsIsRefused) {
    UniqueTextArray empty(SafeArrayCreateVector(VT_BSTR, 7, 0));
    TextArrayView view;
    ASSERT_EQ(view.Open(empty.get()), S_OK);
    EXPECT_EQ(view.Elements(), nullptr);
    EXPECT_EQ(view.Count(), 0u);

    LONG numbers[] = {1, 2};
    SAFEARRAY integers{1, 0, sizeof(LONG), 0, numbers, {{2, 0}}};
    UniqueTextArray texts(SafeArrayCreateVector(VT_BSTR, 0, 1));
    SAFEARRAY twoDimensions = *texts;
    twoDimensions.cDims = 2;
    for (SAFEARRAY* refused : {&integers, &twoDimensions, static_cast<SAFEARRAY*>(nullptr)}) {
        TextArrayView other;
        EXPECT_EQ(other.Open(refused), E_INVALIDARG);
        EXPECT_EQ(other.Count(), 0u);
    }
    EXPECT_EQ(integers.cLocks, 0u);
}

}  // namespace
