#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/com_test_objects.h"
#include "platform/text/convert.h"

namespace {

// A value that frees itself, for the tests.
struct Value {
    Value() { VariantInit(&v); }
    ~Value() { VariantClear(&v); }
    VARIANT v;
};

VARIANT Text(const char16_t* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = text != nullptr ? SysAllocString(text) : nullptr;
    return v;
}

std::u16string VariantTextOf(const VARIANT& v) {
    return v.bstrVal == nullptr ? std::u16string() : std::u16string(v.bstrVal);
}

TEST(Variant, ClearReleasesTheInterfaceItHolds) {
    ComPtr<ICounter> object(new CounterObject());
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    v.punkVal = object.Get();
    object->AddRef();
    EXPECT_EQ(RefCount(object.Get()), 2u);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(RefCount(object.Get()), 1u);

    // A null interface clears without a release.
    v.vt = VT_DISPATCH;
    v.pdispVal = nullptr;
    EXPECT_EQ(VariantClear(&v), S_OK);
}

TEST(Variant, ClearRefusesUnknownTypesAndNullPointers) {
    VARIANT v;
    VariantInit(&v);
    v.vt = 0x4000;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    EXPECT_EQ(v.vt, 0x4000);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, CopyDuplicatesTextAndCountsInterfaces) {
    Value source;
    source.v = Text(u"page");
    Value copy;
    copy.v = Text(u"old text, freed by the copy");
    ASSERT_EQ(VariantCopy(&copy.v, &source.v), S_OK);
    EXPECT_EQ(copy.v.vt, VT_BSTR);
    EXPECT_NE(copy.v.bstrVal, source.v.bstrVal);
    EXPECT_EQ(VariantTextOf(copy.v), u"page");

    ComPtr<ICounter> object(new CounterObject());
    Value holder;
    holder.v.vt = VT_UNKNOWN;
    holder.v.punkVal = object.Get();
    object->AddRef();
    ASSERT_EQ(VariantCopy(&copy.v, &holder.v), S_OK);
    EXPECT_EQ(copy.v.punkVal, object.Get());
    EXPECT_EQ(RefCount(object.Get()), 3u);
}

TEST(Variant, CopyKeepsANullTextNullAndCopiesPlainValues) {
    Value source;
    source.v = Text(nullptr);
    Value copy;
    ASSERT_EQ(VariantCopy(&copy.v, &source.v), S_OK);
    EXPECT_EQ(copy.v.vt, VT_BSTR);
    EXPECT_EQ(copy.v.bstrVal, nullptr);

    Value number;
    number.v.vt = VT_R8;
    number.v.dblVal = 2.5;
    ASSERT_EQ(VariantCopy(&copy.v, &number.v), S_OK);
    EXPECT_EQ(copy.v.vt, VT_R8);
    EXPECT_EQ(copy.v.dblVal, 2.5);
}

TEST(Variant, CopyOntoItselfKeepsTheValue) {
    Value value;
    value.v = Text(u"same");
    EXPECT_EQ(VariantCopy(&value.v, &value.v), S_OK);
    EXPECT_EQ(VariantTextOf(value.v), u"same");
}

TEST(Variant, CopyOfAnUnknownTypeLeavesTheDestination) {
    Value source;
    source.v.vt = 0x4000;
    Value destination;
    destination.v = Text(u"kept");
    EXPECT_EQ(VariantCopy(&destination.v, &source.v), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantTextOf(destination.v), u"kept");
    source.v.vt = VT_EMPTY;
    EXPECT_EQ(VariantCopy(nullptr, &source.v), E_INVALIDARG);
    EXPECT_EQ(VariantCopy(&destination.v, nullptr), E_INVALIDARG);
}

TEST(Variant, ChangeTypeToText) {
    struct Case {
        VARTYPE type;
        LONG integer;
        double real;
        USHORT flags;
        const char16_t* text;
    };
    const Case cases[] = {
        {VT_EMPTY, 0, 0, 0, u""},
        {VT_I4, -2147483647 - 1, 0, 0, u"-2147483648"},
        {VT_UI4, -1, 0, 0, u"4294967295"},
        {VT_BOOL, VARIANT_TRUE, 0, 0, u"-1"},
        {VT_BOOL, VARIANT_FALSE, 0, 0, u"0"},
        {VT_BOOL, VARIANT_TRUE, 0, VARIANT_ALPHABOOL, u"True"},
        {VT_BOOL, VARIANT_FALSE, 0, VARIANT_ALPHABOOL, u"False"},
        {VT_R8, 0, 3.0, 0, u"3"},
        {VT_R8, 0, -0.25, 0, u"-0.25"},
        {VT_R8, 0, 0.1, 0, u"0.1"},
        {VT_R8, 0, 1.0 / 3.0, 0, u"0.333333333333333"},
        {VT_R8, 0, 1e20, 0, u"1E+20"},
    };
    for (const Case& c : cases) {
        Value source;
        source.v.vt = c.type;
        if (c.type == VT_R8) {
            source.v.dblVal = c.real;
        } else if (c.type == VT_BOOL) {
            source.v.boolVal = static_cast<VARIANT_BOOL>(c.integer);
        } else {
            source.v.lVal = c.integer;
        }
        Value text;
        ASSERT_EQ(VariantChangeType(&text.v, &source.v, c.flags, VT_BSTR), S_OK) << c.type;
        EXPECT_EQ(text.v.vt, VT_BSTR);
        EXPECT_EQ(VariantTextOf(text.v), c.text) << c.type;
    }
}

TEST(Variant, ChangeTypeInPlaceFreesTheOldValueOnlyOnSuccess) {
    Value value;
    value.v = Text(u" 42 ");
    ASSERT_EQ(VariantChangeType(&value.v, &value.v, 0, VT_I4), S_OK);
    EXPECT_EQ(value.v.vt, VT_I4);
    EXPECT_EQ(value.v.lVal, 42);
    ASSERT_EQ(VariantChangeType(&value.v, &value.v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(VariantTextOf(value.v), u"42");

    Value word;
    word.v = Text(u"forty");
    EXPECT_EQ(VariantChangeType(&word.v, &word.v, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantTextOf(word.v), u"forty");
}

// A text converts only when all of it, but for blanks around it, is one decimal number; a number
// beyond the target's range is an overflow, anything else a type mismatch.
TEST(Variant, TextsConvertToIntegersOnlyWhenWhole) {
    const struct {
        const WCHAR* text;
        VARTYPE type;
        HRESULT result;
        LONGLONG value;
    } cases[] = {
        {u"  +7  ", VT_I4, S_OK, 7},
        {u"-2147483648", VT_I4, S_OK, -2147483648LL},
        {u"4294967295", VT_UI4, S_OK, 4294967295LL},
        {u"2147483648", VT_I4, DISP_E_OVERFLOW, 0},
        {u"-1", VT_UI4, DISP_E_OVERFLOW, 0},
        {u"99999999999999999999", VT_I4, DISP_E_OVERFLOW, 0},
        {u"99999999999999999999x", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"12x", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"1 2", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"\t5", VT_I4, DISP_E_TYPEMISMATCH, 0},  // only blanks surround a number
        {u"   ", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"-", VT_I4, DISP_E_TYPEMISMATCH, 0},
    };
    for (const auto& c : cases) {
        Value source;
        source.v = Text(c.text);
        Value number;
        EXPECT_EQ(VariantChangeType(&number.v, &source.v, 0, c.type), c.result)
            << Utf16ToUtf8(c.text);
        if (c.result == S_OK) {
            EXPECT_EQ(c.type == VT_I4 ? LONGLONG{number.v.lVal} : LONGLONG{number.v.ulVal},
                      c.value);
        }
    }
}

TEST(Variant, ValuesWithoutATextAreRefused) {
    ComPtr<ICounter> object(new CounterObject());
    const VARTYPE types[] = {VT_NULL, VT_ERROR, VT_UNKNOWN, VT_DISPATCH};
    for (VARTYPE type : types) {
        VARIANT source;
        VariantInit(&source);
        source.vt = type;
        source.punkVal = type == VT_UNKNOWN ? object.Get() : nullptr;
        Value destination;
        EXPECT_EQ(VariantChangeType(&destination.v, &source, 0, VT_BSTR), DISP_E_TYPEMISMATCH)
            << type;
        EXPECT_EQ(destination.v.vt, VT_EMPTY);
    }
    EXPECT_EQ(RefCount(object.Get()), 1u);
}

TEST(Variant, ChangeTypeToIntegerRoundsDoublesToEvenAndChecksTheRange) {
    struct Case {
        double real;
        HRESULT result;
        LONG integer;
    };
    const Case cases[] = {
        {2.5, S_OK, 2},
        {3.5, S_OK, 4},
        {-1.5, S_OK, -2},
        {2147483647.0, S_OK, 2147483647},
        {2147483648.0, DISP_E_OVERFLOW, 0},
        {std::numeric_limits<double>::quiet_NaN(), DISP_E_OVERFLOW, 0},
        {std::numeric_limits<double>::infinity(), DISP_E_OVERFLOW, 0},
    };
    for (const Case& c : cases) {
        Value source;
        source.v.vt = VT_R8;
        source.v.dblVal = c.real;
        Value integer;
        EXPECT_EQ(VariantChangeType(&integer.v, &source.v, 0, VT_I4), c.result) << c.real;
        if (c.result == S_OK) {
            EXPECT_EQ(integer.v.lVal, c.integer) << c.real;
        } else {
            EXPECT_EQ(integer.v.vt, VT_EMPTY);
        }
    }
}

TEST(Variant, BooleansReadAsMinusOneOrZero) {
    Value source;
    source.v.vt = VT_BOOL;
    source.v.boolVal = VARIANT_TRUE;
    Value integer;
    ASSERT_EQ(VariantChangeType(&integer.v, &source.v, 0, VT_I4), S_OK);
    EXPECT_EQ(integer.v.lVal, -1);
    // -1 has no unsigned value.
    EXPECT_EQ(VariantChangeType(&integer.v, &source.v, 0, VT_UI4), DISP_E_OVERFLOW);
}

// Unsigned 64-bit values (durations, sizes) keep all 64 bits as text and convert to a 32-bit
// number only within its range.
TEST(Variant, UnsignedSixtyFourBitValues) {
    const struct {
        ULONGLONG value;
        const char16_t* text;
        HRESULT toUnsigned32;
        HRESULT toSigned32;
    } cases[] = {
        {0, u"0", S_OK, S_OK},
        {2147483647, u"2147483647", S_OK, S_OK},
        {2147483648, u"2147483648", S_OK, DISP_E_OVERFLOW},
        {4294967295, u"4294967295", S_OK, DISP_E_OVERFLOW},
        {4294967296, u"4294967296", DISP_E_OVERFLOW, DISP_E_OVERFLOW},
        {18446744073709551615ULL, u"18446744073709551615", DISP_E_OVERFLOW, DISP_E_OVERFLOW},
    };
    for (const auto& c : cases) {
        Value source;
        source.v.vt = VT_UI8;
        source.v.ullVal = c.value;
        Value copy;
        ASSERT_EQ(VariantCopy(&copy.v, &source.v), S_OK);
        EXPECT_EQ(copy.v.vt, VT_UI8);
        EXPECT_EQ(copy.v.ullVal, c.value);
        Value text;
        ASSERT_EQ(VariantChangeType(&text.v, &source.v, 0, VT_BSTR), S_OK) << c.value;
        EXPECT_EQ(VariantTextOf(text.v), c.text);
        Value number;
        EXPECT_EQ(VariantChangeType(&number.v, &source.v, 0, VT_UI4), c.toUnsigned32) << c.value;
        if (c.toUnsigned32 == S_OK) {
            EXPECT_EQ(number.v.ulVal, c.value);
        }
        EXPECT_EQ(VariantChangeType(&number.v, &source.v, 0, VT_I4), c.toSigned32) << c.value;
    }
    Value cleared;
    cleared.v.vt = VT_UI8;
    cleared.v.ullVal = 7;
    EXPECT_EQ(VariantClear(&cleared.v), S_OK);
    EXPECT_EQ(cleared.v.vt, VT_EMPTY);
}

}  // namespace
