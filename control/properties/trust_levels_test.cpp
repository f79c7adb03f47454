// The trust level each key and command needs, in one table: a row probes one direction of one
// name with a valid value at the lowest level that succeeds and, unless every level may use it,
// one level below, where the answer must be the refusal the row names.
#include <gtest/gtest.h>

#include <string>

#include "control/properties/property_test_support.h"

namespace {

enum class Direction { kRead, kWrite, kCall };

constexpr UINT kAnyLevel = 0;

struct TrustRow {
    const char16_t* name;
    Direction direction;
    UINT lowestLevel;  // kAnyLevel: every level succeeds
    const char16_t* value;
    HRESULT below = E_ACCESSDENIED;
};

constexpr const char16_t* kTransitionList =
    u"<configuration><transition id=\"a\"><pixelshader>x</pixelshader></transition>"
    u"</configuration>";
constexpr const char16_t* kEdgeEffectList =
    u"<configuration><edgeeffect id=\"a\"/></configuration>";
constexpr const char16_t* kEffectList = u"<configuration><effect id=\"a\"/></configuration>";

constexpr Direction R = Direction::kRead;
constexpr Direction W = Direction::kWrite;

const TrustRow kTrustTable[] = {
    // Frame timing.
    {u"frametime", R, kAnyLevel, nullptr},
    {u"frametime", W, kTrustFull, u"400000"},
    {u"framepre_post", R, kTrustFull, nullptr},
    {u"framepre_post", W, kTrustFull, u"10"},
    // Transitions and effect lists.
    {u"transition", R, kTrustFull, nullptr},
    {u"transition", W, kTrustFull, kTransitionList},
    {u"transitionid", R, kAnyLevel, nullptr},
    {u"transitionid", W, kTrustBrowser, u"fade|1,2"},
    {u"transitiontime", R, kAnyLevel, nullptr},
    {u"transitiontime", W, kTrustBrowser, u"500"},
    {u"transitionfavadded", R, kAnyLevel, nullptr},
    {u"transitionfavadded", W, kTrustBrowser, u"1"},
    {u"edgeeffect", R, kTrustFull, nullptr},
    {u"edgeeffect", W, kTrustFull, kEdgeEffectList},
    {u"effects", R, kTrustFull, nullptr},
    {u"effects", W, kTrustFull, kEffectList},
    {u"highlight", R, kTrustFull, nullptr},
    {u"highlight", W, kTrustFull, u"0"},
    // Enable switches.
    {u"enableout", R, kTrustFull, nullptr},
    {u"enableout", W, kTrustFull, u"1"},
    {u"enableoutaudio", R, kTrustFull, nullptr},
    {u"enableoutaudio", W, kTrustFull, u"1"},
    {u"enableoutaudiodriver", R, kTrustFull, nullptr},
    {u"enableoutaudiodriver", W, kTrustFull, u"1"},
    {u"enableoutwatermark", R, kTrustFull, nullptr},
    {u"enableoutwatermark", W, kTrustFull, u"1"},
    {u"enablegs", R, kTrustFull, nullptr},
    {u"enablegs", W, kTrustFull, u"1"},
    {u"enablegsself", R, kTrustFull, nullptr},
    {u"enablegsself", W, kTrustFull, u"1"},
    {u"enablehtml", R, kTrustFull, nullptr},
    {u"enablehtml", W, kTrustFull, u"1"},
    {u"enableemptyscenehint", R, kTrustFull, nullptr},
    {u"enableemptyscenehint", W, kTrustFull, u"2"},
    {u"enablecrypt", R, kTrustFull, nullptr},
    {u"enablecrypt", W, kTrustFull, u"1"},
    {u"enableevr", R, kTrustFull, nullptr},
    {u"enableevr", W, kTrustFull, u"1"},
    {u"enableevrhwcap", R, kTrustFull, nullptr},
    {u"enableevrhwcap", W, kTrustFull, u"1"},
    {u"enabledx11r", R, kTrustFull, nullptr},
    {u"enabledx11r", W, kTrustFull, u"1"},
    {u"enabledx11rs", R, kTrustFull, nullptr},
    {u"enabledx11rs", W, kTrustFull, u"1"},
    {u"enablecopyf", R, kTrustFull, nullptr},
    {u"enablecopyf", W, kTrustFull, u"1"},
    {u"enablew8scmipmaps", R, kTrustFull, nullptr},
    {u"enablew8scmipmaps", W, kTrustFull, u"1"},
    {u"enablemf", R, kTrustFull, nullptr},
    {u"enablemf", W, kTrustFull, u"1"},
    {u"enableme", R, kTrustFull, nullptr},
    {u"enableme", W, kTrustFull, u"1"},
    {u"enablehtmlprop", R, kTrustFull, nullptr},
    {u"enablehtmlprop", W, kTrustFull, u"1"},
    {u"enablehtmlpanel", R, kTrustFull, nullptr},
    {u"enablehtmlpanel", W, kTrustFull, u"1"},
};

// Each probe runs on a dialog of its own, so no row sees another's writes.
HRESULT Probe(const TrustRow& row, UINT level) {
    CHaldorDlg dialog;
    switch (row.direction) {
        case Direction::kRead:
            return ReadProperty(dialog, row.name, level).result;
        case Direction::kWrite:
            return dialog.SetProperty(row.name, row.value, level);
        case Direction::kCall:
            return dialog.CallFunction(row.name, row.value, level);
    }
    return E_UNEXPECTED;
}

TEST(TrustLevelsTest, EachNameNeedsItsLevel) {
    for (const TrustRow& row : kTrustTable) {
        const std::u16string name = row.name;
        SCOPED_TRACE(std::string(name.begin(), name.end()) +
                     (row.direction == Direction::kRead    ? " read"
                      : row.direction == Direction::kWrite ? " write"
                                                           : " call"));
        EXPECT_TRUE(SUCCEEDED(Probe(row, row.lowestLevel)));
        EXPECT_TRUE(SUCCEEDED(Probe(row, kTrustFull)));
        if (row.lowestLevel != kAnyLevel) {
            EXPECT_EQ(Probe(row, row.lowestLevel - 1), row.below);
        }
    }
}

}  // namespace
