#include "app/legacy_skin_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Colours = CHaldorDlg::SkinColours;

bool SameColours(const Colours& a, const Colours& b) {
    return a.background == b.background && a.staticText == b.staticText &&
           a.mainDialog == b.mainDialog && a.volumeChannel == b.volumeChannel &&
           a.volumeSelected == b.volumeSelected && a.volumeSelectedAmp == b.volumeSelectedAmp &&
           a.volumeMeterChannel == b.volumeMeterChannel && a.volumeMeterAmp == b.volumeMeterAmp;
}

TEST(LegacySkinSettingsTest, EachPresentAttributeReplacesItsColourOnly) {
    const struct {
        const WCHAR* text;
        COLORREF Colours::*changed;
        COLORREF expected;
    } cases[] = {
        {u"<c MainDlg=\"255\"/>", &Colours::mainDialog, 0x0000FF},
        {u"<c Bkgnd=\"65280\"/>", &Colours::background, 0x00FF00},
        {u"<c Static=\"-1\"/>", &Colours::staticText, 0xFFFFFFFF},
        {u"<c volch=\"12\"/>", &Colours::volumeChannel, 12},
        {u"<c volsel=\"0\"/>", &Colours::volumeSelected, 0},
        {u"<c volselamp=\" 42px\"/>", &Colours::volumeSelectedAmp, 42},
        {u"<c volmtrch=\"red\"/>", &Colours::volumeMeterChannel, 0},
        {u"<c volmtramp=\"\"/>", &Colours::volumeMeterAmp, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        Colours colours;
        ASSERT_EQ(LoadLegacySkinSettings(colours, c.text), S_OK);
        EXPECT_EQ(colours.*c.changed, c.expected);
        Colours expected;
        expected.*c.changed = c.expected;
        EXPECT_TRUE(SameColours(colours, expected));
    }
}

TEST(LegacySkinSettingsTest, AnElementWithoutAttributesKeepsEveryColour) {
    Colours colours;
    colours.mainDialog = 1;
    EXPECT_EQ(LoadLegacySkinSettings(colours, u"<uicolors/>"), S_OK);
    Colours expected;
    expected.mainDialog = 1;
    EXPECT_TRUE(SameColours(colours, expected));
}

TEST(LegacySkinSettingsTest, MissingOrMalformedTextChangesNothing) {
    Colours colours;
    EXPECT_EQ(LoadLegacySkinSettings(colours, nullptr), E_INVALIDARG);
    EXPECT_EQ(LoadLegacySkinSettings(colours, u""), E_INVALIDARG);
    const HRESULT hr = LoadLegacySkinSettings(colours, u"<uicolors MainDlg=\"255\"");
    EXPECT_TRUE(FAILED(hr));
    EXPECT_TRUE(SameColours(colours, Colours{}));
}

}  // namespace
