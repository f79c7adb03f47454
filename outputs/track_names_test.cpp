#include "outputs/track_names.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/xml/serialize_node_testing.h"

namespace {
CEnumWASAPI_dev Endpoint(const WCHAR* id, const WCHAR* name, const WCHAR* flow) {
    CEnumWASAPI_dev endpoint;
    endpoint.id = id;
    endpoint.name = name;
    endpoint.DataFlow = flow;
    return endpoint;
}

AudioEngineTrackNamer NamerWith(std::vector<CEnumWASAPI_dev> endpoints, int* enumerations) {
    return AudioEngineTrackNamer([endpoints, enumerations](CEnumWASAPI& list) {
        ++*enumerations;
        list.devices = endpoints;
        return S_OK;
    });
}

TEST(AudioEngineTrackNamer, NamesEachSourceKindAndCountsDevicesInSlotOrder) {
    int enumerations = 0;
    AudioEngineTrackNamer namer = NamerWith(
        {Endpoint(u"{mic}", u"Microphone", u"Capture"), Endpoint(u"{spk}", u"Speakers", u"Render"),
         Endpoint(u"{zsr}", u"Zorvic  Stream  Audio  Renderer", u"Render"),
         Endpoint(u"{odd}", u"Other", u"2")},
        &enumerations);
    const struct {
        const WCHAR* source;
        const WCHAR* name;
    } slots[] = {
        {u"default", u"Audio Playback #0"},
        {u"default:1", u"Audio Input #0"},
        {u"default:0", u"Audio Playback #1"},
        {u"default:", u"Audio Playback #2"},
        {u"default:2", u"Audio Input #1"},  // any number but 0 is an input
        {u"default:x", u"Audio Playback #3"},
        {u"custom", u"Stream Only Audio"},
        {u"mix", u"Stream Mix"},
        {u"pid:4242", u"Application Audio"},
        {u"{mic}", u"Audio Input #2"},
        {u"{spk}", u"Audio Playback #4"},
        {u"{zsr}", u"Stream Only Audio"},
        {u"{odd}", u"Unknown device"},
        {u"{MIC}", u"Unknown device"},  // endpoint ids match exactly
        {u"Default", u"Unknown device"},
        {u"", u"Unknown device"},
    };
    for (const auto& slot : slots) {
        EXPECT_EQ(namer.NameFor(slot.source), slot.name) << CStringA(slot.source).GetString();
    }
    EXPECT_EQ(enumerations, 1);
}

// The input mix's device ids: only "default:1" is an input, and the stream renderer is known
// by its adapter, not by the endpoint's own name.
TEST(AudioEngineTrackNamer, InputMixDevicesFollowTheirOwnRules) {
    CEnumWASAPI_dev renderer = Endpoint(u"{zsr}", u"Speakers", u"Render");
    renderer.adapter = u"Zorvic  Stream  Audio  Renderer";
    AudioEngineTrackNamer namer(
        [&](CEnumWASAPI& list) {
            list.devices = {Endpoint(u"{spk}", u"Speakers", u"Render"),
                            Endpoint(u"{nm}", u"Zorvic  Stream  Audio  Renderer", u"Render"),
                            renderer, Endpoint(u"{mic}", u"Microphone", u"Capture")};
            return S_OK;
        },
        AudioEngineTrackNamer::Rules::InputMixDevices);
    const struct {
        const WCHAR* id;
        const WCHAR* name;
    } slots[] = {
        {u"default", u"Audio Playback #0"},   {u"{spk}", u"Audio Playback #1"},
        {u"default:0", u"Audio Playback #2"}, {u"default:2", u"Unknown device"},
        {u"default:1", u"Audio Input #0"},    {u"{mic}", u"Audio Input #1"},
        {u"{zsr}", u"Stream Only Audio"},     {u"{nm}", u"Audio Playback #3"},
        {u"custom", u"Stream Only Audio"},    {u"pid:12", u"Unknown device"},
        {u"mix", u"Unknown device"},
    };
    for (const auto& slot : slots) {
        EXPECT_EQ(namer.NameFor(slot.id), slot.name) << CStringA(slot.id).GetString();
    }
}

TEST(AudioEngineTrackNamer, EndpointsAreListedOnlyWhenAnIdNeedsThem) {
    int enumerations = 0;
    AudioEngineTrackNamer namer = NamerWith({}, &enumerations);
    EXPECT_EQ(namer.NameFor(u"default"), u"Audio Playback #0");
    EXPECT_EQ(namer.NameFor(u"pid:1"), u"Application Audio");
    EXPECT_EQ(enumerations, 0);
    EXPECT_EQ(namer.NameFor(u"{unknown}"), u"Unknown device");
    EXPECT_EQ(enumerations, 1);
}

TEST(AudioEngineTrackNamer, AFailedEnumerationNamesNoEndpoint) {
    AudioEngineTrackNamer namer([](CEnumWASAPI& list) {
        list.devices.push_back(Endpoint(u"{mic}", u"Microphone", u"Capture"));
        return E_FAIL;
    });
    EXPECT_EQ(namer.NameFor(u"{mic}"), u"Unknown device");
    EXPECT_EQ(namer.NameFor(u"default:1"), u"Audio Input #0");
}

TEST(AudioEngineTrackNamer, LongSourceTextsAreReadOnce) {
    int enumerations = 0;
    AudioEngineTrackNamer namer = NamerWith({}, &enumerations);
    const CString colons(std::u16string(200000, u':').c_str());
    EXPECT_EQ(namer.NameFor(u"default" + colons), u"Audio Playback #0");
    const CString digits(std::u16string(200000, u'7').c_str());
    EXPECT_EQ(namer.NameFor(u"default:" + digits), u"Audio Input #0");
}

}  // namespace
