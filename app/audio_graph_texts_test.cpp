#include "app/audio_graph_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The effect ids of the audio stream, in order, as "a,b,c".
std::u16string EffectIds(const CString& text) {
    std::u16string ids;
    const std::u16string all = text.str();
    const std::u16string marker = u"<effect id=\"";
    for (std::size_t at = all.find(marker); at != std::u16string::npos;
         at = all.find(marker, at + 1)) {
        const std::size_t start = at + marker.size();
        ids += (ids.empty() ? u"" : u",") + all.substr(start, all.find(u'"', start) - start);
    }
    return ids;
}

TEST(AudioGraphTextsTest, TheProcessingChainFollowsTheFirstSlotAndItsSwitches) {
    struct Case {
        LONG slots;
        DWORD noiseSuppression;
        DWORD secondProcessor;
        const char16_t* effects;
    };
    const Case cases[] = {
        {0, 1, 1, u"JXVolumeMeterOutput"},
        {1, 0, 0,
         u"JXFilterLoopbackMix0,JXAudioGain,JXAudioDSP,JXVolumeMeterAfterDSP,JXVolumeMeterOutput"},
        {2, 1, 1,
         u"JXFilterLoopbackMix0,NoiseSuppression,JXAudioGain,JXAudioDSPSox,JXAudioDSP,"
         u"JXVolumeMeterAfterDSP,JXFilterLoopbackMix1,JXVolumeMeterOutput"},
        {3, 0, 1,
         u"JXFilterLoopbackMix0,JXAudioGain,JXAudioDSPSox,JXAudioDSP,JXVolumeMeterAfterDSP,"
         u"JXFilterLoopbackMix1,JXFilterLoopbackMix2,JXVolumeMeterOutput"},
    };
    for (const Case& c : cases) {
        CSettings settings;
        settings.m_noiseSuppression = c.noiseSuppression;
        settings.m_soundSoxDsp = c.secondProcessor;
        CString text;
        ASSERT_EQ(InputMixGraphText(settings, c.slots, text), S_OK);
        EXPECT_EQ(EffectIds(text), c.effects) << c.slots;
    }
}

TEST(AudioGraphTextsTest, TheCaptureFormatIsWrittenOnlyWithASampleRate) {
    CSettings settings;
    settings.m_microphoneDevice = {0, 6};
    CString text;
    ASSERT_EQ(InputMixGraphText(settings, 2, text), S_OK);
    EXPECT_EQ(text.str().find(u"audioformat"), std::u16string::npos);
    ASSERT_EQ(TrackGraphText(settings, text), S_OK);
    EXPECT_EQ(text.str().find(u"audioformat"), std::u16string::npos);
    // The channel count goes as stored, 0 included.
    settings.m_microphoneDevice = {32000, 0};
    ASSERT_EQ(TrackGraphText(settings, text), S_OK);
    EXPECT_NE(text.str().find(u"audioformat=\"32000/0\""), std::u16string::npos);
}

TEST(AudioGraphTextsTest, AGraphControlTextThatIsNoXmlFailsTheText) {
    CSettings settings;
    settings.m_audioGraphControl = u"<graphcontrol";
    CString text;
    EXPECT_EQ(InputMixGraphText(settings, 2, text), E_INVALIDARG);
    EXPECT_EQ(TrackGraphText(settings, text), E_INVALIDARG);
}

}  // namespace
