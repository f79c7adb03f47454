#include <gtest/gtest.h>

#include <string>

#include "control/properties/property_test_support.h"

namespace {

using EnableSwitchKeysTest = PropertyTest;

TEST_F(EnableSwitchKeysTest, SwitchesStoreAndReadBack) {
    const struct {
        const char16_t* key;
        const char16_t* written;
        const char16_t* read;
        LONG (*stored)(const CHaldorDlg& dialog);
    } cases[] = {
        {u"enableout", u"0", u"0",
         [](const CHaldorDlg& d) { return LONG{d.m_settings.m_deviceOutput}; }},
        // Turned on, the switch shows what runs: the processing graph cannot start on this bare
        // dialog, so it goes back off (the outputs' tests run it).
        {u"enableout", u"9", u"0",
         [](const CHaldorDlg& d) { return LONG{d.m_settings.m_deviceOutput}; }},
        {u"enableoutaudio", u"-1", u"1",
         [](const CHaldorDlg& d) { return static_cast<LONG>(d.m_settings.m_deviceOutputAudio); }},
        {u"enableoutaudiodriver", u"2", u"1",
         [](const CHaldorDlg& d) {
             return static_cast<LONG>(d.m_settings.m_deviceOutputAudioDriver);
         }},
        {u"enableoutwatermark", u"0", u"0",
         [](const CHaldorDlg& d) {
             return static_cast<LONG>(d.m_settings.m_deviceOutputWatermark);
         }},
        {u"enablegs", u"0", u"0",
         [](const CHaldorDlg& d) { return static_cast<LONG>(d.m_settings.m_gameSources); }},
        {u"enablegsself", u"3", u"1",
         [](const CHaldorDlg& d) { return static_cast<LONG>(d.m_settings.m_gameSourceSelf); }},
        {u"enablehtml", u"0", u"0",
         [](const CHaldorDlg& d) { return static_cast<LONG>(d.m_settings.m_htmlInterface); }},
        // The hint mode and the cipher switch keep the number itself.
        {u"enableemptyscenehint", u"2", u"2",
         [](const CHaldorDlg& d) { return LONG{d.m_settings.m_emptySceneHint}; }},
        {u"enableemptyscenehint", u"-4", u"-4",
         [](const CHaldorDlg& d) { return LONG{d.m_settings.m_emptySceneHint}; }},
        {u"enablecrypt", u"0", u"0",
         [](const CHaldorDlg& d) { return static_cast<LONG>(d.m_settings.m_encryption.load()); }},
        {u"enablecrypt", u"5", u"5",
         [](const CHaldorDlg& d) { return static_cast<LONG>(d.m_settings.m_encryption.load()); }},
    };
    for (const auto& c : cases) {
        const std::u16string key = c.key;
        SCOPED_TRACE(
            std::string(key.begin(), key.end()) + " = " +
            std::string(c.written, c.written + std::char_traits<char16_t>::length(c.written)));
        ASSERT_EQ(Write(c.key, c.written), S_OK);
        EXPECT_EQ(Read(c.key).value, c.read);
        EXPECT_EQ(
            c.stored(dialog),
            std::stol(std::string(c.read, c.read + std::char_traits<char16_t>::length(c.read))));
    }
}

TEST_F(EnableSwitchKeysTest, OptionBitsFollowTheWordAndTheFeatureWord) {
    const struct {
        const char16_t* key;
        const char16_t* written;
        DWORD optionSet;   // bits of the option word after the write, among kBits
        DWORD featureSet;  // bits of the feature word after the write, among kBits
        const char16_t* read;
    } cases[] = {
        {u"enableevr", u"5", kOptionEvr, kOptionEvr, u"1"},
        {u"enableevr", u"0", 0, 0, u"0"},
        {u"enableevrhwcap", u"1", kOptionEvrHardwareCapture, kOptionEvrHardwareCapture, u"1"},
        {u"enabledx11r", u"1", kOptionDx11Render, kOptionDx11Render, u"1"},
        {u"enabledx11rs", u"1", kOptionDx11Sources, kOptionDx11Sources, u"1"},
        // Writing 1 turns the copy path on: the bit that records it off clears.
        {u"enablecopyf", u"1", 0, 0, u"0"},
        {u"enablecopyf", u"0", kOptionCopyFramesOff, kOptionCopyFramesOff, u"1"},
        // The rest change the option word only.
        {u"enablemf", u"1", kOptionMediaFoundation, 0, u"1"},
        {u"enableme", u"1", kOptionMediaEngine, 0, u"1"},
        {u"enablehtmlprop", u"1", kOptionHtmlProperties, 0, u"1"},
        {u"enablehtmlpanel", u"1", kOptionHtmlPanel, 0, u"1"},
        {u"enablew8scmipmaps", u"0", 0, 0, u"0"},
    };
    for (const auto& c : cases) {
        const std::u16string key = c.key;
        SCOPED_TRACE(std::string(key.begin(), key.end()));
        // Every other bit of both words must survive the write.
        dialog.m_optionWord = kOptionNoRegistry;
        dialog.m_featureWord = 0x80000000 | kOptionMediaFoundation;
        ASSERT_EQ(Write(c.key, c.written), S_OK);
        EXPECT_EQ(Read(c.key).value, c.read);
        EXPECT_EQ(dialog.m_optionWord, kOptionNoRegistry | c.optionSet);
        EXPECT_EQ(dialog.m_featureWord, 0x80000000 | kOptionMediaFoundation | c.featureSet);
    }
}

TEST_F(EnableSwitchKeysTest, MipMapsFollowTheirOptionBit) {
    ASSERT_EQ(Write(u"enablew8scmipmaps", u"1"), S_OK);
    EXPECT_EQ(dialog.m_settings.m_screenCapture.m_win8CaptureMipmaps, 1);
    ASSERT_EQ(Write(u"enablew8scmipmaps", u"0"), S_OK);
    EXPECT_EQ(dialog.m_settings.m_screenCapture.m_win8CaptureMipmaps, 0);
}

TEST_F(EnableSwitchKeysTest, EverySwitchNeedsFullTrustAndOthersAreUnknown) {
    for (const char16_t* key : {u"enableout", u"enablegs", u"enablecrypt", u"enablecopyf",
                                u"enableemptyscenehint", u"enablehtmlpanel"}) {
        EXPECT_EQ(Read(key, kTrustFull - 1).result, E_ACCESSDENIED);
        EXPECT_EQ(Write(key, u"0", kTrustFull - 1), E_ACCESSDENIED);
    }
    EXPECT_EQ(dialog.m_settings.m_gameSources, 1u);
    EXPECT_EQ(Read(u"enablefoo").result, E_NOTIMPL);
    EXPECT_EQ(Write(u"enablefoo", u"1"), E_NOTIMPL);
    EXPECT_EQ(Write(u"enablegsx", u"1"), E_NOTIMPL);
}

TEST_F(EnableSwitchKeysTest, TheChangeAnnouncedIsTheSwitchAsItNowReads) {
    ASSERT_EQ(Write(u"enablecopyf", u"1"), S_OK);
    ASSERT_EQ(Write(u"EnableEvr", u"7"), S_OK);
    EXPECT_EQ(page.scripts, (std::vector<std::u16string>{
                                u"AppOnEvent('OnPropertyChange', 'enablecopyf', '0');",
                                u"AppOnEvent('OnPropertyChange', 'EnableEvr', '1');",
                            }));
}

}  // namespace
