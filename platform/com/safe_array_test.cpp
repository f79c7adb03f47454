#include "platform/com/safe_array.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/com/variant.h"

namespace {

std::u16string BstrTextOf(BSTR text) {
    return text == nullptr ? u"(null)" : std::u16string(text, SysStringLen(text));
}

// The texts of a vector, read back through the element accessor.
std::vector<std::u16string> Texts(SAFEARRAY* array) {
    LONG lower = 0;
    LONG upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    std::vector<std::u16string> texts;
    for (long long index = lower; index <= upper; ++index) {
        const LONG i = static_cast<LONG>(index);
        BSTR text = nullptr;
        EXPECT_EQ(SafeArrayGetElement(array, &i, &text), S_OK);
        texts.push_back(BstrTextOf(text));
        SysFreeString(text);
    }
    return texts;
}

SAFEARRAY* MakeVector(LONG lowerBound, const std::vector<std::u16string>& texts) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, lowerBound, static_cast<ULONG>(texts.size()));
    for (std::size_t i = 0; array != nullptr && i < texts.size(); ++i) {
        const LONG index = lowerBound + static_cast<LONG>(i);
        BSTR text = SysAllocString(texts[i].c_str());
        EXPECT_EQ(SafeArrayPutElement(array, &index, text), S_OK);
        SysFreeString(text);  // the array keeps its own copy
    }
    return array;
}

TEST(SafeArray, AVectorOfTextsKeepsCopiesIndexedFromItsLowerBound) {
    SAFEARRAY* array = MakeVector(-2, {u"a", u"", u"long text"});
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 1u);
    VARTYPE type = 0;
    EXPECT_EQ(SafeArrayGetVartype(array, &type), S_OK);
    EXPECT_EQ(type, VT_BSTR);
    EXPECT_EQ(Texts(array), (std::vector<std::u16string>{u"a", u"", u"long text"}));

    // Replacing an element frees the old text (AddressSanitizer sees a leak otherwise).
    const LONG first = -2;
    EXPECT_EQ(SafeArrayPutElement(array, &first, nullptr), S_OK);
    EXPECT_EQ(Texts(array).front(), u"(null)");
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, AnArrayOfNumbersLaidOutByItsCallerIsNotTakenForTexts) {
    LONG numbers[] = {1, 2, 3};
    SAFEARRAY array{1, 0, sizeof(LONG), 0, numbers, {{3, 0}}};
    VARTYPE type = 0;
    EXPECT_EQ(SafeArrayGetVartype(&array, &type), E_INVALIDARG);
    EXPECT_EQ(type, 0);
}

TEST(SafeArray, IndicesOutsideTheBoundsAreRefused) {
    SAFEARRAY* array = MakeVector(1, {u"x", u"y"});
    ASSERT_NE(array, nullptr);
    BSTR text = nullptr;
    for (const LONG index :
         {LONG{0}, LONG{3}, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(SafeArrayGetElement(array, &index, &text), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayPutElement(array, &index, nullptr), DISP_E_BADINDEX);
    }
    LONG bound = 0;
    EXPECT_EQ(SafeArrayGetLBound(array, 2, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetElement(array, nullptr, &text), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetElement(nullptr, &bound, &text), E_INVALIDARG);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, CreationRefusesOtherTypesDimensionsAndOverflowingBounds) {
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, std::numeric_limits<LONG>::max(), 2), nullptr);
    const SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_BSTR, 2, bounds), nullptr);

    SAFEARRAY* empty = SafeArrayCreate(VT_BSTR, 1, bounds);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
    empty = SafeArrayCreateVector(VT_BSTR, 5, 0);
    ASSERT_NE(empty, nullptr);
    LONG upper = 0;
    EXPECT_EQ(SafeArrayGetUBound(empty, 1, &upper), S_OK);
    EXPECT_EQ(upper, 4);  // one below the lower bound: no elements
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, AnAccessedArrayIsNotDestroyed) {
    SAFEARRAY* array = MakeVector(0, {u"kept"});
    ASSERT_NE(array, nullptr);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    EXPECT_EQ(BstrTextOf(static_cast<BSTR*>(data)[0]), u"kept");
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, AVariantOwnsItsArrayAndCopiesIt) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_BSTR;
    value.parray = MakeVector(0, {u"one", u"two"});
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &value), S_OK);
    ASSERT_NE(copy.parray, value.parray);
    EXPECT_EQ(Texts(copy.parray), (std::vector<std::u16string>{u"one", u"two"}));

    // Not a text or a number.
    VARIANT text;
    VariantInit(&text);
    EXPECT_EQ(VariantChangeType(&text, &value, 0, VT_BSTR), DISP_E_TYPEMISMATCH);

    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(value.parray, &data), S_OK);
    EXPECT_EQ(VariantClear(&value), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(value.vt, VT_ARRAY | VT_BSTR);
    ASSERT_EQ(SafeArrayUnaccessData(value.parray), S_OK);
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(VariantClear(&copy), S_OK);
}

}  // namespace
