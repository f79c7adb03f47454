#include "devices/audio_engine_sources_mix.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main_dialog.h"

namespace {

std::u16string MixXml(const CZorvicAudioEngineSourcesMix& mix) {
    CString xml;
    EXPECT_EQ(mix.BuildMixXml(xml), S_OK);
    return xml.str();
}

TEST(AudioEngineSourcesMixTest, MixesTheObjectsInIdOrderThenTheProcessesThenMetersAndName) {
    ComPtr<CZorvicAudioEngineSourcesMix> mix;
    ASSERT_EQ(CreateAudioSourcesMix(mix.GetAddressOf()), S_OK);
    const std::u16string id = mix->Id().str();
    // An id as a source may give it, with characters the document must escape.
    mix->m_objectReferences[u"obj-src-b\"<&"] = 2;
    mix->m_objectReferences[u"obj-src-a"] = 1;
    mix->m_processes[12].count = 1;
    mix->m_processes[7].count = 3;
    EXPECT_EQ(MixXml(*mix),
              u"<object id=\"" + id +
                  u"\" source=\"mix\" tag=\"speakers\">"
                  u"<object id=\"obj-src-a\" level=\"1\" enable=\"1\"/>"
                  u"<object id=\"obj-src-b&quot;&lt;&amp;\" level=\"1\" enable=\"1\"/>"
                  u"<object id=\"" +
                  id + u"-pidcapture-7\" level=\"1\" enable=\"1\"/><object id=\"" + id +
                  u"-pidcapture-12\" level=\"1\" enable=\"1\"/>"
                  u"<effect id=\"meters\" name=\"meters\" config=\"period:1000000\"/>"
                  u"<custom name=\"All Stream Audio\"/></object>");
}

TEST(AudioEngineSourcesMixTest, AttachingWithoutAnEngineKeepsNothing) {
    ComPtr<CZorvicAudioEngineSourcesMix> mix;
    ASSERT_EQ(CreateAudioSourcesMix(mix.GetAddressOf()), S_OK);
    EXPECT_EQ(mix->AttachEngine(nullptr), E_POINTER);
    EXPECT_FALSE(mix->m_audioEngine);
    EXPECT_FALSE(mix->m_mixObject);
}

}  // namespace
