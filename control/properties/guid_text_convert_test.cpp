#include "control/properties/guid_text_convert.h"

#include <gtest/gtest.h>

namespace {

struct GuidTextCase {
    const char16_t* value;
    HRESULT result;
    const char16_t* text;
};

TEST(GuidTextConvertTest, GivesTheBracedLowerCaseFormOrNothing) {
    const CString nulInside(u"{0A05F13C-2D0C-479E-B0C5-A49CEA5E847C}", 38);
    const GuidTextCase cases[] = {
        {u"  {0A05F13C-2D0C-479E-B0C5-A49CEA5E847C} ", S_OK,
         u"{0a05f13c-2d0c-479e-b0c5-a49cea5e847c}"},
        {u"{0a05f13c-2d0c-479e-b0c5-a49cea5e847c}", S_OK,
         u"{0a05f13c-2d0c-479e-b0c5-a49cea5e847c}"},
        {u"", S_OK, u""},
        {u"   ", S_OK, u""},
        {u"{00000000-0000-0000-0000-000000000000}", S_OK, u""},
        {u"not a guid", E_INVALIDARG, u""},
        {u"0a05f13c-2d0c-479e-b0c5-a49cea5e847c", E_INVALIDARG, u""},
        {u"{0A05F13C-2D0C-479E-B0C5-A49CEA5E847G}", E_INVALIDARG, u""},
        {u"{0A05F13C-2D0C-479E-B0C5-A49CEA5E847C}x", E_INVALIDARG, u""},
    };
    for (const GuidTextCase& c : cases) {
        CString text = u"left over";
        EXPECT_EQ(GuidTextConvert(c.value, text), c.result)
            << CStringA(CString(c.value)).GetString();
        EXPECT_EQ(text, CString(c.text)) << CStringA(CString(c.value)).GetString();
    }
    CString withNul = nulInside + CString(u'\0') + CString(u"tail");
    CString text = u"left over";
    EXPECT_EQ(GuidTextConvert(withNul, text), E_INVALIDARG);
    EXPECT_EQ(text, CString());
}

}  // namespace
