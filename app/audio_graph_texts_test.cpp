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
    // A rate without a channel count captures the default two channels, never none.
    settings.m_microphoneDevice = {32000, 0};
    ASSERT_EQ(TrackGraphText(settings, text), S_OK);
    EXPECT_NE(text.str().find(u"audioformat=\"32000/2\""), std::u16string::npos);
    ASSERT_EQ(InputMixGraphText(settings, 1, text), S_OK);
    EXPECT_NE(text.str().find(u"audioformat=\"32000/2\""), std::u16string::npos);
    settings.m_microphoneDevice = {48000, 6};
    ASSERT_EQ(InputMixGraphText(settings, 1, text), S_OK);
    EXPECT_NE(text.str().find(u"audioformat=\"48000/6\""), std::u16string::npos);
}

TEST(AudioGraphTextsTest, TheMonitorTextTakesTheOutputDescriptionOnlyAsWholeElements) {
    CSettings settings;
    settings.m_soundMonitorConfiguration = u"<device wasapi=\"{0.0.0.00000000}.{spk}\" />";
    CString text;
    ASSERT_EQ(MonitorGraphText(settings, text), S_OK);
    EXPECT_EQ(text,
              u"<configure><source type=\"graphsplitter\" />"
              u"<target type=\"render\" video=\"0\" audio=\"1\">"
              u"<device wasapi=\"{0.0.0.00000000}.{spk}\" /></target><params><event /></params>"
              u"<videostream native=\"0\"><params /></videostream>"
              u"<audiostream native=\"1\" capturelatency=\"50\"><params enable=\"0\" />"
              u"</audiostream></configure>");
    for (const char16_t* broken :
         {u"<device", u"</target><source type=\"live\">", u"<a><b></a></b>"}) {
        settings.m_soundMonitorConfiguration = broken;
        EXPECT_EQ(MonitorGraphText(settings, text), E_INVALIDARG) << CStringA(broken).GetString();
    }
}

TEST(AudioGraphTextsTest, TheVirtualMicrophoneTextHandsTheMixToTheCameraChannel) {
    CSettings settings;
    settings.m_audioGraphControl = u"<graphcontrol debuggraph=\"1\" log=\"1\" />";
    EXPECT_EQ(VirtualMicrophoneGraphText(settings, reinterpret_cast<HWND>(0x1234)),
              u"<configure><graphcontrol debuggraph=\"1\" log=\"1\" />"
              u"<source type=\"graphsplitter\" /><target type=\"file\" filetype=\"JXForkProc\" />"
              u"<videostream native=\"0\"><params /></videostream>"
              u"<audiostream native=\"0\"><params copysample=\"1\" nonblocking=\"1\" />"
              u"</audiostream><params><event enable=\"0\" window=\"4660\" message=\"1046\" />"
              u"</params></configure>");
}

TEST(AudioGraphTextsTest, AGraphControlTextThatIsNoXmlFailsTheText) {
    CSettings settings;
    settings.m_audioGraphControl = u"<graphcontrol";
    CString text;
    EXPECT_EQ(InputMixGraphText(settings, 2, text), E_INVALIDARG);
    EXPECT_EQ(TrackGraphText(settings, text), E_INVALIDARG);
}

}  // namespace
