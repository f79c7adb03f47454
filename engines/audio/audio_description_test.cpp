#include "engines/audio/audio_description.h"

#include <gtest/gtest.h>

#include "engines/audio/audio_effect_config.h"
#include "engines/audio/audio_value_paths.h"

namespace haldor::audio {
namespace {

xml::DocumentPtr Load(const char16_t* text) {
    xml::DocumentPtr document;
    EXPECT_EQ(ParseAudioDescription(text, &document), S_OK);
    return document;
}

TEST(AudioValuePaths, FindsAttributesByElementAndEffectId) {
    auto document = Load(
        u"<object id=\"source_0\" tag=\"microphone\"><effect id=\"meters\" config=\"period:1\"/>"
        u"<effect id=\"volume\" config=\"volume:0.5\"/><custom name=\"Mic\"/></object>");
    xml::Node root = document->DocumentElement();
    EXPECT_EQ(FindPathAttribute(root, u"tag").Text().str(), u"microphone");
    EXPECT_EQ(FindPathAttribute(root, u"custom\\name").Text().str(), u"Mic");
    EXPECT_EQ(FindPathAttribute(root, u"effect:volume\\config").Text().str(), u"volume:0.5");
    EXPECT_EQ(FindPathAttribute(root, u"effect\\config").Text().str(), u"period:1");
    for (const char16_t* missing : {u"custom\\mixtrack", u"effect:vol\\config", u"preview\\device",
                                    u"", u"custom\\", u"\\name", u"effect:\\config"}) {
        EXPECT_FALSE(FindPathAttribute(root, missing));
    }
}

TEST(AudioValuePaths, WritingCreatesTheMissingElements) {
    auto document = Load(u"<object id=\"s\" source=\"custom\"/>");
    xml::Node root = document->DocumentElement();
    ASSERT_EQ(WritePathAttribute(root, u"custom\\name", u"Application Audio"), S_OK);
    ASSERT_EQ(WritePathAttribute(root, u"effect:vol\\config", u"volume:1"), S_OK);
    ASSERT_EQ(WritePathAttribute(root, u"effect:vol\\config", u"volume:0"), S_OK);
    EXPECT_EQ(root.Xml().str(),
              u"<object id=\"s\" source=\"custom\"><custom name=\"Application Audio\"/>"
              u"<effect id=\"vol\" config=\"volume:0\"/></object>");
    EXPECT_EQ(WritePathAttribute(root, u"custom\\", u"x"), E_INVALIDARG);
    EXPECT_EQ(WritePathAttribute(root, u"bad name\\x", u"x"), E_INVALIDARG);
}

TEST(AudioEffectConfig, VolumeTexts) {
    struct Case {
        const char16_t* config;
        std::optional<float> gain;
    } cases[] = {
        {u"volume:0.500000&enable:1", 0.5f},
        {u"volume:0.750000", 0.75f},   // a text without "enable" counts as on
        {u"enable:0&volume:1", 0.0f},  // switched off
        {u"", 1.0f},
        {u"volume:abc&enable:1", std::nullopt},
        {u"volume:-1", std::nullopt},
        {u"volume:1e999", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<VolumeSetting> setting = ParseVolumeConfig(c.config);
        ASSERT_EQ(setting.has_value(), c.gain.has_value());
        if (setting) {
            EXPECT_FLOAT_EQ(setting->Gain(), *c.gain);
        }
    }
}

TEST(AudioEffectConfig, ChannelVolumesAndPeriods) {
    EXPECT_EQ(ParseChannelVolumes(u"volume:1.000000000e+00,5.000000000e-01", 32),
              (std::vector<float>{1.0f, 0.5f}));
    EXPECT_EQ(ParseChannelVolumes(u"", 32), std::vector<float>{});
    EXPECT_EQ(ParseChannelVolumes(u"volume:1,x", 32), std::nullopt);
    std::u16string many = u"volume:1";
    for (int i = 1; i < 33; ++i) {
        many += u",1";
    }
    EXPECT_EQ(ParseChannelVolumes(many, 32), std::nullopt);
    many.resize(many.size() - 2);  // 32 volumes, as many as the channels
    EXPECT_EQ(ParseChannelVolumes(many, 32), std::vector<float>(32, 1.0f));

    EXPECT_EQ(ParseMeterPeriod(u"period:1000000"), 1000000);
    // The shortest period (1 ms) and the longest (an hour) are read; one past either is not.
    EXPECT_EQ(ParseMeterPeriod(u"period:10000"), 10000);
    EXPECT_EQ(ParseMeterPeriod(u"period:36000000000"), 36000000000);
    for (const char16_t* bad : {u"period:0", u"period:9999", u"period:36000000001", u"period:x",
                                u"period:99999999999999", u"", u"period:"}) {
        EXPECT_EQ(ParseMeterPeriod(bad), std::nullopt);
    }
}

TEST(AudioDescription, ReadsAMixWithItsEffectsAndChildren) {
    auto document = Load(
        u"<object id=\"finalmix\" source=\"mix\" tag=\"speakers\">"
        u"<object id=\"source_0\" level=\"1\" enable=\"1\"/>"
        u"<object id=\"srcmix\" level=\"0.500000\" enable=\"0\"/>"
        u"<effect id=\"meters\" name=\"meters\" config=\"period:1000000\"/>"
        u"<effect id=\"volume\" name=\"volume\" config=\"volume:0.5&amp;enable:1\"/>"
        u"<effect id=\"vol\" name=\"volumech\" config=\"volume:1,0.25\"/></object>");
    AudioObjectModel model;
    ASSERT_EQ(ReadAudioObjectModel(*document, 32, &model), S_OK);
    EXPECT_EQ(model.id, u"finalmix");
    EXPECT_EQ(model.kind, SourceKind::Mix);
    EXPECT_EQ(model.tag, u"speakers");
    EXPECT_EQ(model.meterPeriod, 1000000);
    EXPECT_FLOAT_EQ(model.Gain(), 0.5f);
    EXPECT_EQ(model.channelVolumes, (std::vector<float>{1.0f, 0.25f}));
    ASSERT_EQ(model.children.size(), 2u);
    EXPECT_EQ(model.children[1].id, u"srcmix");
    EXPECT_FLOAT_EQ(model.children[1].level, 0.5f);
    EXPECT_FALSE(model.children[1].enabled);
}

TEST(AudioDescription, SourcesByKind) {
    struct Case {
        const char16_t* source;
        SourceKind kind;
    } cases[] = {
        {u"default", SourceKind::DefaultRender}, {u"default:1", SourceKind::DefaultCapture},
        {u"pid:4242", SourceKind::Process},      {u"mix", SourceKind::Mix},
        {u"custom", SourceKind::Custom},         {u"{0.0.1.00000000}.{x}", SourceKind::Endpoint},
    };
    for (const Case& c : cases) {
        auto document =
            Load((u"<object id=\"a\" source=\"" + std::u16string(c.source) + u"\"/>").c_str());
        AudioObjectModel model;
        ASSERT_EQ(ReadAudioObjectModel(*document, 32, &model), S_OK);
        EXPECT_EQ(model.kind, c.kind);
    }
}

TEST(AudioDescription, RefusesDescriptionsItCannotUse) {
    const char16_t* refused[] = {
        u"<obj id=\"a\" source=\"mix\"/>",
        u"<object source=\"mix\"/>",
        u"<object id=\"a\"/>",
        u"<object id=\"a\" source=\"pid:\"/>",
        u"<object id=\"a\" source=\"pid:12x\"/>",
        u"<object id=\"a\" source=\"mix\" level=\"-1\"/>",
        u"<object id=\"a\" source=\"mix\" enable=\"yes\"/>",
        u"<object id=\"a\" source=\"mix\"><object id=\"b\" level=\"x\"/></object>",
        u"<object id=\"a\" source=\"mix\"><effect name=\"meters\" config=\"period:0\"/></object>",
        u"<object id=\"a\" source=\"mix\"><effect name=\"volume\" config=\"volume:no\"/></object>",
    };
    for (const char16_t* text : refused) {
        auto document = Load(text);
        AudioObjectModel model;
        EXPECT_EQ(ReadAudioObjectModel(*document, 32, &model), E_INVALIDARG)
            << std::u16string_view(text).size();
    }
}

TEST(AudioDescription, RefusesTextsThatAreNoDocumentOrTooLarge) {
    xml::DocumentPtr document;
    EXPECT_EQ(ParseAudioDescription(nullptr, &document), E_POINTER);
    EXPECT_EQ(ParseAudioDescription(u"<object id=\"a\"", &document), E_INVALIDARG);
    std::u16string huge = u"<object id=\"a\" source=\"mix\" tag=\"";
    huge.append(kMaxDescriptionChars, u'x');
    huge += u"\"/>";
    EXPECT_EQ(ParseAudioDescription(huge.c_str(), &document), E_INVALIDARG);
    EXPECT_EQ(document, nullptr);
}

}  // namespace
}  // namespace haldor::audio
