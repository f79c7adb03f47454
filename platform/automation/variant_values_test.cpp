#include "platform/automation/variant_values.h"

#include <gtest/gtest.h>

#include <limits>
#include <variant>

namespace {

using haldor::automation::ObjectExchange;
using haldor::ipc::AutomationText;
using haldor::ipc::AutomationTextArray;
using haldor::ipc::AutomationValue;

// Text arrays name no objects.
class NoObjects final : public ObjectExchange {
public:
    HRESULT ImportObject(std::uint32_t, IUnknown**) override { return E_INVALIDARG; }
    std::uint32_t ExportObject(IUnknown*) override { return 0; }
};

// A text array crosses in both directions with its lower bound and its texts, whatever the
// bound: the lowest one has an upper bound below the LONG range when the array is empty.
TEST(VariantValues, TextArraysKeepTheirBoundsAtTheEdgesOfTheRange) {
    constexpr LONG kLowest = std::numeric_limits<LONG>::min();
    constexpr LONG kHighest = std::numeric_limits<LONG>::max();
    const struct {
        LONG lowerBound;
        ULONG count;
    } cases[] = {{kLowest, 0}, {kLowest, 2}, {-1, 0}, {0, 3}, {kHighest, 0}, {kHighest, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lowerBound << " x " << c.count);
        VARIANT variant;
        VariantInit(&variant);
        variant.vt = VT_ARRAY | VT_BSTR;
        variant.parray = SafeArrayCreateVector(VT_BSTR, c.lowerBound, c.count);
        ASSERT_NE(variant.parray, nullptr);
        for (ULONG i = 0; i < c.count; ++i) {
            const LONG index = static_cast<LONG>(static_cast<long long>(c.lowerBound) + i);
            BSTR text = SysAllocString(i % 2 == 0 ? u"even" : u"odd");
            ASSERT_EQ(SafeArrayPutElement(variant.parray, &index, text), S_OK);
            SysFreeString(text);
        }

        NoObjects objects;
        AutomationValue value;
        ASSERT_EQ(haldor::automation::VariantToValue(variant, objects, &value), S_OK);
        const auto* array = std::get_if<AutomationTextArray>(&value);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->lowerBound, c.lowerBound);
        ASSERT_EQ(array->elements.size(), c.count);
        for (ULONG i = 0; i < c.count; ++i) {
            EXPECT_EQ(array->elements[i], AutomationText(i % 2 == 0 ? u"even" : u"odd"));
        }

        VARIANT back;
        VariantInit(&back);
        ASSERT_EQ(haldor::automation::ValueToVariant(value, objects, &back), S_OK);
        ASSERT_EQ(back.vt, VT_ARRAY | VT_BSTR);
        LONG lower = 0;
        EXPECT_EQ(SafeArrayGetLBound(back.parray, 1, &lower), S_OK);
        EXPECT_EQ(lower, c.lowerBound);
        EXPECT_EQ(haldor::com::SafeArrayElementCount(back.parray), c.count);
        VariantClear(&back);
        VariantClear(&variant);
    }
}

}  // namespace
