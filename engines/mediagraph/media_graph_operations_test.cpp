// Each operation of the graph interface that the host calls, with the answer and the effect the
// host relies on, in one table: a row names the state the graph is brought to first, the call,
// its answer, and what must hold afterwards.
#include <functional>

#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/kernel/wait.h"

namespace haldor::mediagraph::testing {
namespace {

// A live mix as the host's audio graphs describe one: no capture device, one engine effect, and
// graph events on.
constexpr char16_t kMix[] =
    u"<configure><source type=\"live\" audioclsid=\"empty\" /><target type=\"graphsplitter\" />"
    u"<audiostream native=\"0\"><effect id=\"Meter\" clsid=\"JXVolumeMeter\" /><params />"
    u"</audiostream><params><event /></params></configure>";
// A graph that takes its sound from another graph, which must be attached before the build.
constexpr char16_t kFromSplitter[] =
    u"<configure><source type=\"graphsplitter\" /><target type=\"render\" video=\"0\" "
    u"audio=\"1\" /></configure>";

constexpr ULONGLONG kClockStartMs = 5000;
constexpr LONG kMeterEvent = 32769;

enum class Stage { kEmpty, kLoaded, kBuilt, kRunning };

// What a row's call leaves behind for its effect to look at.
struct Outcome {
    ComPtr<IUnknown> object;
    ComPtr<IPin> pin;
    LONG count = -1;
    LONGLONG number = -1;
    std::u16string text;
    HANDLE handle = nullptr;
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    ComPtr<IUnknown> attached{new PlainObject()};
};

struct OperationRow {
    const char* operation;
    Stage stage;
    std::function<HRESULT(IJXMediaGraph&, Outcome&)> call;
    HRESULT answer;
    std::function<void(IJXMediaGraph&, Outcome&)> effect;
};

std::u16string TextOf(IJXMediaGraph& graph, const WCHAR* path) {
    BSTR text = nullptr;
    if (FAILED(graph.GetText(path, &text))) {
        return u"<failed>";
    }
    std::u16string value(text, SysStringLen(text));
    SysFreeString(text);
    return value;
}

ComPtr<IUnknown> PartOf(IJXMediaGraph& graph, const WCHAR* name) {
    ComPtr<IUnknown> part;
    graph.FindPart(name, 0, part.GetAddressOf());
    return part;
}

LONG EffectEnable(IJXMediaGraph& graph, const WCHAR* name) {
    ComPtr<IJXEffectSettings> settings;
    LONG value = -1;
    if (ComPtr<IUnknown> part = PartOf(graph, name); part && SUCCEEDED(part.As(&settings))) {
        settings->GetInt(u"enable", &value);
    }
    return value;
}

HRESULT ReadText(IJXMediaGraph& graph, const WCHAR* path, Outcome& outcome) {
    BSTR text = nullptr;
    const HRESULT hr = graph.GetTextProperty(path, &text);
    outcome.text.assign(text != nullptr ? text : u"", SysStringLen(text));
    SysFreeString(text);
    return hr;
}

const OperationRow kOperations[] = {
    // SetBoolProperty
    {"SetBoolProperty source\\mute", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.SetBoolProperty(u"source\\mute", 1); }, S_OK,
     [](IJXMediaGraph& g, Outcome&) {
         LONG mute = 0;
         EXPECT_EQ(g.GetInt(u"source\\mute", &mute), S_OK);
         EXPECT_EQ(mute, 1);
     }},
    {"SetBoolProperty target\\audio\\volume", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.SetBoolProperty(u"target\\audio\\volume", -2500); },
     S_OK,
     [](IJXMediaGraph& g, Outcome&) {
         LONG volume = 0;
         EXPECT_EQ(g.GetInt(u"target\\audio\\volume", &volume), S_OK);
         EXPECT_EQ(volume, -2500);
     }},
    {"SetBoolProperty target\\audio\\volume above 0", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.SetBoolProperty(u"target\\audio\\volume", 1); },
     E_INVALIDARG,
     [](IJXMediaGraph& g, Outcome&) {
         // Refused, it leaves the full volume.
         LONG volume = -1;
         EXPECT_EQ(g.GetInt(u"target\\audio\\volume", &volume), S_OK);
         EXPECT_EQ(volume, 0);
     }},
    {"SetBoolProperty target\\audio\\volume at silence", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.SetBoolProperty(u"target\\audio\\volume", -10000); },
     S_OK,
     [](IJXMediaGraph& g, Outcome&) {
         LONG volume = 0;
         EXPECT_EQ(g.GetInt(u"target\\audio\\volume", &volume), S_OK);
         EXPECT_EQ(volume, -10000);
     }},
    {"SetBoolProperty target\\audio\\volume below silence", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.SetBoolProperty(u"target\\audio\\volume", -10001); },
     E_INVALIDARG,
     [](IJXMediaGraph& g, Outcome&) {
         LONG volume = -1;
         EXPECT_EQ(g.GetInt(u"target\\audio\\volume", &volume), S_OK);
         EXPECT_EQ(volume, 0);
     }},
    {"SetBoolProperty effect\\<id>\\enable", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.SetBoolProperty(u"effect\\Meter\\enable", 0); },
     S_OK, [](IJXMediaGraph& g, Outcome&) { EXPECT_EQ(EffectEnable(g, u"Effect:Meter"), 0); }},
    {"SetBoolProperty effect\\HaldorWatermark\\enable without it", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) {
         return g.SetBoolProperty(u"effect\\HaldorWatermark\\enable", 1);
     },
     S_FALSE,
     [](IJXMediaGraph& g, Outcome&) { EXPECT_FALSE(PartOf(g, u"Effect:HaldorWatermark")); }},
    // GetInt64Property
    {"GetInt64Property state\\run", Stage::kRunning,
     [](IJXMediaGraph& g, Outcome& o) { return g.GetInt64Property(u"state\\run", &o.number); },
     S_OK,
     [](IJXMediaGraph&, Outcome& o) {
         EXPECT_EQ(o.number, static_cast<LONGLONG>(kClockStartMs) * 10000);
     }},
    {"GetInt64Property params\\event\\handle", Stage::kEmpty,
     [](IJXMediaGraph& g, Outcome& o) {
         return g.GetInt64Property(u"params\\event\\handle", &o.number);
     },
     S_OK,
     [](IJXMediaGraph& g, Outcome& o) {
         HANDLE handle = nullptr;
         ASSERT_EQ(g.GetEventHandle(&handle), S_OK);
         EXPECT_EQ(o.number, static_cast<LONGLONG>(reinterpret_cast<INT_PTR>(handle)));
     }},
    // GetTextProperty
    {"GetTextProperty state\\state", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome& o) { return ReadText(g, u"state\\state", o); }, S_OK,
     [](IJXMediaGraph&, Outcome& o) { EXPECT_EQ(o.text, u"stopped"); }},
    {"GetTextProperty state\\runerror before a failure", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome& o) { return ReadText(g, u"state\\runerror", o); }, S_OK,
     [](IJXMediaGraph&, Outcome& o) { EXPECT_EQ(o.text, u""); }},
    {"GetTextProperty source\\hwdump of a live source without it", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome& o) { return ReadText(g, u"source\\hwdump", o); }, E_INVALIDARG,
     [](IJXMediaGraph&, Outcome& o) { EXPECT_EQ(o.text, u""); }},
    // SetTextProperty
    {"SetTextProperty state\\state running", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.SetTextProperty(u"state\\state", u"running"); },
     S_OK, [](IJXMediaGraph& g, Outcome&) { EXPECT_EQ(TextOf(g, u"state\\state"), u"running"); }},
    {"SetTextProperty state\\state paused", Stage::kRunning,
     [](IJXMediaGraph& g, Outcome&) { return g.SetTextProperty(u"state\\state", u"paused"); }, S_OK,
     [](IJXMediaGraph& g, Outcome&) { EXPECT_EQ(TextOf(g, u"state\\state"), u"paused"); }},
    {"SetTextProperty state\\state stopped", Stage::kRunning,
     [](IJXMediaGraph& g, Outcome&) { return g.SetTextProperty(u"state\\state", u"stopped"); },
     S_OK, [](IJXMediaGraph& g, Outcome&) { EXPECT_EQ(TextOf(g, u"state\\state"), u"stopped"); }},
    {"SetTextProperty state\\state before a build", Stage::kLoaded,
     [](IJXMediaGraph& g, Outcome&) { return g.SetTextProperty(u"state\\state", u"running"); },
     E_UNEXPECTED,
     [](IJXMediaGraph& g, Outcome&) { EXPECT_EQ(TextOf(g, u"state\\state"), u"stopped"); }},
    {"SetTextProperty state\\state unknown", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.SetTextProperty(u"state\\state", u"flying"); },
     E_INVALIDARG,
     [](IJXMediaGraph& g, Outcome&) { EXPECT_EQ(TextOf(g, u"state\\state"), u"stopped"); }},
    {"SetTextProperty custom\\name", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.SetTextProperty(u"custom\\name", u"Track 2"); },
     S_OK, [](IJXMediaGraph& g, Outcome&) { EXPECT_EQ(TextOf(g, u"custom\\name"), u"Track 2"); }},
    // PrepareConfiguration: parsed and opened, nothing built yet.
    {"PrepareConfiguration", Stage::kEmpty,
     [](IJXMediaGraph& g, Outcome&) { return g.PrepareConfiguration(kMix); }, S_OK,
     [](IJXMediaGraph& g, Outcome&) {
         LONG audio = 0;
         EXPECT_EQ(g.GetAudioStreamCount(&audio), S_OK);
         EXPECT_EQ(audio, 1);
         EXPECT_FALSE(PartOf(g, u"Effect:Meter"));
         EXPECT_EQ(g.SetTextProperty(u"state\\state", u"running"), E_UNEXPECTED);
     }},
    {"PrepareConfiguration of no XML", Stage::kEmpty,
     [](IJXMediaGraph& g, Outcome&) { return g.PrepareConfiguration(u"<configure"); }, E_INVALIDARG,
     [](IJXMediaGraph& g, Outcome&) {
         LONG outputs = -1;
         EXPECT_EQ(g.GetOutputStreamCount(&outputs), S_OK);
         EXPECT_EQ(outputs, 0);
     }},
    // BuildFromConfiguration, with or without the prepare step.
    {"BuildFromConfiguration", Stage::kEmpty,
     [](IJXMediaGraph& g, Outcome&) { return g.BuildFromConfiguration(kMix); }, S_OK,
     [](IJXMediaGraph& g, Outcome&) {
         EXPECT_TRUE(PartOf(g, u"Effect:Meter"));
         EXPECT_EQ(TextOf(g, u"state\\state"), u"stopped");
         EXPECT_EQ(g.SetTextProperty(u"state\\state", u"running"), S_OK);
     }},
    {"BuildFromConfiguration after PrepareConfiguration", Stage::kLoaded,
     [](IJXMediaGraph& g, Outcome&) { return g.BuildFromConfiguration(kMix); }, S_OK,
     [](IJXMediaGraph& g, Outcome&) { EXPECT_TRUE(PartOf(g, u"Effect:Meter")); }},
    {"BuildFromConfiguration without its splitter source", Stage::kEmpty,
     [](IJXMediaGraph& g, Outcome&) { return g.BuildFromConfiguration(kFromSplitter); },
     VFW_E_NOT_FOUND,
     [](IJXMediaGraph& g, Outcome&) {
         EXPECT_EQ(g.SetTextProperty(u"state\\state", u"running"), E_UNEXPECTED);
     }},
    {"BuildFromConfiguration with its splitter source", Stage::kEmpty,
     [](IJXMediaGraph& g, Outcome& o) {
         g.AttachObject(u"Splitter:Source", 0, o.attached.Get());
         return g.BuildFromConfiguration(kFromSplitter);
     },
     S_OK,
     [](IJXMediaGraph& g, Outcome&) {
         EXPECT_EQ(g.SetTextProperty(u"state\\state", u"running"), S_OK);
     }},
    // ReloadConfiguration: new parts, the same attachments.
    {"ReloadConfiguration", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome& o) {
         g.AttachObject(u"Graph:Clock", 0, o.attached.Get());
         o.object = PartOf(g, u"Effect:Meter");
         return g.ReloadConfiguration(kMix);
     },
     S_OK,
     [](IJXMediaGraph& g, Outcome& o) {
         ComPtr<IUnknown> meter = PartOf(g, u"Effect:Meter");
         EXPECT_TRUE(meter);
         EXPECT_NE(meter.Get(), o.object.Get());
         EXPECT_EQ(PartOf(g, u"Graph:Clock").Get(), o.attached.Get());
     }},
    // GetOutputStreamCount
    {"GetOutputStreamCount", Stage::kLoaded,
     [](IJXMediaGraph& g, Outcome& o) { return g.GetOutputStreamCount(&o.count); }, S_OK,
     [](IJXMediaGraph&, Outcome& o) { EXPECT_EQ(o.count, 1); }},
    {"GetOutputStreamCount of an empty graph", Stage::kEmpty,
     [](IJXMediaGraph& g, Outcome& o) { return g.GetOutputStreamCount(&o.count); }, S_OK,
     [](IJXMediaGraph&, Outcome& o) { EXPECT_EQ(o.count, 0); }},
    // GetOutputStream
    {"GetOutputStream", Stage::kLoaded,
     [](IJXMediaGraph& g, Outcome& o) { return g.GetOutputStream(0, o.pin.GetAddressOf()); }, S_OK,
     [](IJXMediaGraph&, Outcome& o) {
         ASSERT_TRUE(o.pin);
         AM_MEDIA_TYPE type{};
         ASSERT_EQ(o.pin->ConnectionMediaType(&type), S_OK);
         EXPECT_EQ(type.majortype, MEDIATYPE_Audio);
         FreeMediaType(type);
     }},
    {"GetOutputStream past the last", Stage::kLoaded,
     [](IJXMediaGraph& g, Outcome& o) { return g.GetOutputStream(1, o.pin.GetAddressOf()); },
     E_INVALIDARG, [](IJXMediaGraph&, Outcome& o) { EXPECT_FALSE(o.pin); }},
    // FindObject
    {"FindObject", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome& o) {
         return g.FindObject(u"Effect:Meter", 0, o.object.GetAddressOf());
     },
     S_OK,
     [](IJXMediaGraph&, Outcome& o) {
         ComPtr<IBaseFilter> filter;
         ASSERT_TRUE(o.object);
         EXPECT_EQ(o.object.As(&filter), S_OK);
     }},
    {"FindObject absent", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome& o) {
         return g.FindObject(u"FileWriter", 0, o.object.GetAddressOf());
     },
     VFW_E_NOT_FOUND, [](IJXMediaGraph&, Outcome& o) { EXPECT_FALSE(o.object); }},
    // AttachObject: before the build, and a null object detaches.
    {"AttachObject", Stage::kEmpty,
     [](IJXMediaGraph& g, Outcome& o) {
         return g.AttachObject(u"Graph:Clock", 0, o.attached.Get());
     },
     S_OK,
     [](IJXMediaGraph& g, Outcome& o) {
         ASSERT_EQ(g.BuildFromConfiguration(kMix), S_OK);
         EXPECT_EQ(PartOf(g, u"Graph:Clock").Get(), o.attached.Get());
     }},
    {"AttachObject of no object", Stage::kEmpty,
     [](IJXMediaGraph& g, Outcome& o) {
         g.AttachObject(u"Render:WASAPIDev", 0, o.attached.Get());
         return g.AttachObject(u"Render:WASAPIDev", 0, nullptr);
     },
     S_OK, [](IJXMediaGraph& g, Outcome&) { EXPECT_FALSE(PartOf(g, u"Render:WASAPIDev")); }},
    // GetNextEvent: a meter event carries the meter's identity and its level word.
    {"GetNextEvent", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome& o) {
         o.object = PartOf(g, u"Effect:Meter");
         media_graph_testing::MediaGraphHooks::Of(&g)->InjectEvent(
             kMeterEvent, 0x20001000, reinterpret_cast<LONG_PTR>(o.object.Get()));
         return g.GetNextEvent(&o.code, &o.param1, &o.param2, 0);
     },
     S_OK,
     [](IJXMediaGraph& g, Outcome& o) {
         EXPECT_EQ(o.code, kMeterEvent);
         EXPECT_EQ(o.param1, 0x20001000);
         EXPECT_EQ(o.param2, reinterpret_cast<LONG_PTR>(o.object.Get()));
         EXPECT_EQ(g.GetNextEvent(&o.code, &o.param1, &o.param2, 0), E_ABORT);
     }},
    {"GetNextEvent with none", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome& o) { return g.GetNextEvent(&o.code, &o.param1, &o.param2, 0); },
     E_ABORT, [](IJXMediaGraph&, Outcome& o) { EXPECT_EQ(o.code, 0); }},
    // GetEventHandle: signalled while events wait, and only then.
    {"GetEventHandle", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome& o) { return g.GetEventHandle(&o.handle); }, S_OK,
     [](IJXMediaGraph& g, Outcome& o) {
         EXPECT_EQ(WaitForSingleObject(o.handle, 0), WAIT_TIMEOUT);
         media_graph_testing::MediaGraphHooks::Of(&g)->InjectEvent(EC_COMPLETE, 0, 0);
         EXPECT_EQ(WaitForSingleObject(o.handle, 0), WAIT_OBJECT_0);
         EXPECT_EQ(g.GetNextEvent(&o.code, &o.param1, &o.param2, 0), S_OK);
         EXPECT_EQ(o.code, EC_COMPLETE);
         EXPECT_EQ(WaitForSingleObject(o.handle, 0), WAIT_TIMEOUT);
     }},
    // ShowPropertyPage without a window only asks whether the page exists.
    {"ShowPropertyPage of a device", Stage::kEmpty,
     [](IJXMediaGraph& g, Outcome& o) {
         g.AttachObject(u"Render:VMR9Allocator", 0, o.attached.Get());
         const std::u16string camera = u"<configure><source type=\"live\" videodev=\"" +
                                       std::u16string(kCamera) + u"\" /></configure>";
         const HRESULT built = g.BuildFromConfiguration(camera.c_str());
         return FAILED(built) ? built : g.ShowPropertyPage(u"Live:VideoSource", nullptr, 0);
     },
     S_OK,
     [](IJXMediaGraph& g, Outcome&) {
         EXPECT_EQ(media_graph_testing::MediaGraphHooks::Of(&g)->Journal().CountOf(
                       "ShowFilterProperties"),
                   1u);
     }},
    {"ShowPropertyPage of an effect without one", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.ShowPropertyPage(u"Effect:Meter", nullptr, 0); },
     S_FALSE, [](IJXMediaGraph&, Outcome&) {}},
    {"ShowPropertyPage of no part", Stage::kBuilt,
     [](IJXMediaGraph& g, Outcome&) { return g.ShowPropertyPage(u"Live:VideoSource", nullptr, 0); },
     VFW_E_NOT_FOUND, [](IJXMediaGraph&, Outcome&) {}},
};

class MediaGraphOperations : public MediaGraphTest {
protected:
    // The graph's run times and start time come from a clock that stands still.
    ManualClock clock{kClockStartMs};
};

HRESULT BringTo(IJXMediaGraph& graph, Stage stage) {
    switch (stage) {
        case Stage::kEmpty:
            return S_OK;
        case Stage::kLoaded:
            return graph.PrepareConfiguration(kMix);
        case Stage::kBuilt:
            return graph.BuildFromConfiguration(kMix);
        case Stage::kRunning: {
            const HRESULT hr = graph.BuildFromConfiguration(kMix);
            return FAILED(hr) ? hr : graph.SetTextProperty(u"state\\state", u"running");
        }
    }
    return E_UNEXPECTED;
}

TEST_F(MediaGraphOperations, EachOperationAnswersAndActsAsTheHostRelies) {
    for (const OperationRow& row : kOperations) {
        SCOPED_TRACE(row.operation);
        ComPtr<IJXMediaGraph> graph = NewGraph();
        ASSERT_TRUE(graph);
        ASSERT_EQ(BringTo(*graph.Get(), row.stage), S_OK);
        Outcome outcome;
        EXPECT_EQ(row.call(*graph.Get(), outcome), row.answer);
        row.effect(*graph.Get(), outcome);
        // Stopped before it goes, so that its worker ends on this clock.
        graph->SetTextProperty(u"state\\state", u"stopped");
    }
}

}  // namespace
}  // namespace haldor::mediagraph::testing
