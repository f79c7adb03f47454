#include "platform/registry/registry_name_fold.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

namespace {

using haldor::registry::FoldName;
using haldor::registry::FoldNameUnit;

TEST(RegistryNameFoldTest, UpperCasesByTheSimpleMappings) {
    const struct {
        char16_t unit;
        char16_t upper;
    } cases[] = {
        {u'a', u'A'},     {u'z', u'Z'},     {u'A', u'A'},
        {u'_', u'_'},     {u'0', u'0'},     {0x00E9, 0x00C9},  // é
        {0x00FF, 0x0178},                                      // ÿ, whose capital lives elsewhere
        {0x00DF, 0x00DF},                                      // ß has no single-character capital
        {0x0101, 0x0100}, {0x0100, 0x0100},  // alternating pairs of Latin Extended-A
        {0x0131, 0x0049},                    // dotless i
        {0x03C3, 0x03A3}, {0x03C2, 0x03A3},  // both sigmas
        {0x044F, 0x042F},                    // я
        {0xFF41, 0xFF21},                    // full-width a
        {0xD801, 0xD801}, {0xDC28, 0xDC28},  // surrogates stay
        {0xFFFF, 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(FoldNameUnit(c.unit)), static_cast<int>(c.upper))
            << std::hex << static_cast<int>(c.unit);
    }
    EXPECT_EQ(FoldName(u"Software\u00E9x"), u"SOFTWARE\u00C9X");
}

// The table against the C library's own case data, where the system has it.
TEST(RegistryNameFoldTest, AgreesWithTheCLibraryOnTheWholePlane) {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 == nullptr) {
        GTEST_SKIP() << "no C.UTF-8 locale here";
    }
    int differences = 0;
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            continue;
        }
        const wint_t expected = towupper_l(static_cast<wint_t>(unit), utf8);
        if (expected <= 0xFFFF && FoldNameUnit(static_cast<char16_t>(unit)) != expected &&
            ++differences <= 10) {
            ADD_FAILURE() << std::hex << "U+" << static_cast<int>(unit) << ": "
                          << static_cast<int>(FoldNameUnit(static_cast<char16_t>(unit)))
                          << " instead of " << expected;
        }
    }
    freelocale(utf8);
    EXPECT_EQ(differences, 0);
}

}  // namespace
