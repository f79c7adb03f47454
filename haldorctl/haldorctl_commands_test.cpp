#include "haldorctl/haldorctl_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/server_registration.h"
#include "control/automation/haldor_interfaces.h"
#include "control/automation/haldor_type_library.h"
#include "haldorctl/haldorctl_output.h"
#include "platform/automation/automation_server.h"
#include "platform/automation/automation_test_objects.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/com/error_info.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_read.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/ipc/memory_file.h"
#include "platform/picture/picture_decoders.h"
#include "platform/text/convert.h"

namespace haldorctl {
namespace {

using haldor::automation::AutomationClient;
using haldor::automation::AutomationServer;

std::u16string Text(const VARIANT& argument) {
    BSTR text = ArgumentText(argument);
    return text != nullptr ? std::u16string(text, SysStringLen(text)) : u"";
}

// The program picture's engine object: hands out the block it was given in a sealed memory
// file, as the engine access does.
class FakeEngineObject final : public ComObject<IDispatch> {
public:
    explicit FakeEngineObject(std::vector<BYTE> block) : block_(std::move(block)) {}

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IHaldorEngineObject) {
            return GetInterface(static_cast<IDispatch*>(this), out);
        }
        return ComObject::NonDelegatingQueryInterface(riid, out);
    }
    HRESULT GetTypeInfoCount(UINT* count) override { return TableTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        return TableTypeInfo(typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        if (id != kDispidEngineGrabPicture) {
            return DISP_E_MEMBERNOTFOUND;
        }
        haldor::kernel::UniqueFd file;
        HRESULT hr = haldor::ipc::MakeSealedMemoryFile(block_, file);
        IPassedDescriptor* passed = nullptr;
        if (SUCCEEDED(hr)) {
            hr = MakePassedDescriptor(std::move(file), &passed);
        }
        if (SUCCEEDED(hr)) {
            result->vt = VT_UNKNOWN;
            result->punkVal = passed;
        }
        return hr;
    }

private:
    std::vector<BYTE> block_;
};

// The studio as clients see it: answers every key but "broken" and "reasoned" (which fails
// saying why), reads back what was written ("clamped" as the most it takes, "writeonly" not at
// all), notes writes and calls, lists its outputs, devices, screens and games, and hands out the
// program picture's engine object.
class FakeStudio final : public ComObject<IHaldor, ISupportErrorInfo> {
public:
    explicit FakeStudio(std::vector<BYTE> picture) : picture_(std::move(picture)) {}

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == IHaldor::iid.value ? S_OK : S_FALSE;
    }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IDispatch) {
            return GetInterface(static_cast<IDispatch*>(this), out);
        }
        return ComObject::NonDelegatingQueryInterface(riid, out);
    }
    HRESULT GetTypeInfoCount(UINT* count) override { return TableTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        return TableTypeInfo(typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return TableGetIDsOfNames(HaldorInterfaceType(), names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO*, UINT* argumentError) override {
        const TypeLibraryMember* member = nullptr;
        HRESULT hr =
            FindCheckedMember(HaldorInterfaceType(), id, flags, parameters, argumentError, &member);
        if (FAILED(hr)) {
            return hr;
        }
        const std::u16string first = Text(Argument(parameters, 0));
        // Names beginning "notimpl" answer "not implemented"; only "notimplknown" is listed.
        if ((id == kDispidProperty || id == kDispidCallFunc) && first.starts_with(u"notimpl")) {
            return E_NOTIMPL;
        }
        if (id == kDispidProperty && flags == DISPATCH_PROPERTYGET) {
            if (first == u"broken") {
                return E_UNEXPECTED;
            }
            if (first == u"reasoned" || first == u"writeonly") {
                return haldor::com::FailBecause(E_INVALIDARG, u"no such thing here");
            }
            const std::optional<std::u16string> answer = Answer(first);
            if (answer) {
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocString(answer->c_str());
                return S_OK;
            }
            if (const auto listed = Listing(first)) {
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocString(listed->c_str());
                return S_OK;
            }
            result->vt = VT_BSTR;
            result->bstrVal =
                SysAllocString((first == u"version" ? u"1.2.3" : u"has " + first).c_str());
            return S_OK;
        }
        if (id == kDispidProperty || id == kDispidCallFunc) {
            noted.emplace_back(first, Text(Argument(parameters, 1)));
            return S_OK;
        }
        if (id == kDispidInterface && flags == DISPATCH_PROPERTYGET) {
            askedObjects.push_back(first);
            if (first != kProgramPictureId && first != u"workspace:0") {
                return E_INVALIDARG;
            }
            result->vt = VT_UNKNOWN;
            result->punkVal = new FakeEngineObject(picture_);
            result->punkVal->AddRef();
            return S_OK;
        }
        return E_NOTIMPL;
    }

    HRESULT get_Property(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Property(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT CallFunc(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT get_VideoItem(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_VideoMixer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT CreateWatermarkFilter(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_StreamDrops(BSTR, IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_VideoMixerEngine(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Interface(BSTR, IUnknown**) override { return E_NOTIMPL; }
    HRESULT put_Interface(BSTR, IUnknown*) override { return E_NOTIMPL; }
    HRESULT CallScriptDll(BSTR, VARIANT_BOOL, IUnknown*, BSTR, SAFEARRAY*, BSTR*) override {
        return E_NOTIMPL;
    }
    HRESULT get_HostContext(IHaldorHostContext**) override { return E_NOTIMPL; }
    HRESULT put_HostContext(IHaldorHostContext*) override { return E_NOTIMPL; }

    // What a key written before reads back, and the lists.
    std::optional<std::u16string> Answer(const std::u16string& key) const {
        if (key == u"clamped") {
            return u"8192";
        }
        if (key == kOutputStatusKey) {
            return outputsRunning;
        }
        if (key.starts_with(u"dshowenum:{860BB310")) {
            return u"<list><dev disp=\"@cam\" name=\"Desk Camera\"/></list>";
        }
        if (key.starts_with(u"dshowenum:{33D9A762")) {
            return u"<list><dev disp=\"@mic\" name=\"Desk Microphone\"/></list>";
        }
        if (key == kScreenListKey) {
            return u"<list><screen name=\"Desktop 1\"/><window name=\"Notes\"/></list>";
        }
        if (key == kGameListKey) {
            return u"<configuration><src wndname=\"Racer\"/></configuration>";
        }
        for (auto note = noted.rbegin(); note != noted.rend(); ++note) {
            if (note->first == key) {
                return note->second;
            }
        }
        return std::nullopt;
    }

    // The program's listing keys.
    static std::optional<std::u16string> Listing(const std::u16string& key) {
        if (key == kKeyListingKey) {
            return u"version\t0\t-\tthe version\nnotimplknown\t0\t255\tknown\n";
        }
        if (key == kFunctionListingKey) {
            return u"notimplknown\t255\tknown\n";
        }
        if (key == kItemKeyListingKey) {
            return u"config\tget\titem\tthe item as XML\n"
                   u"prop:pos\tget,set\titem\tLEFT,TOP,RIGHT,BOTTOM\n"
                   u"prop:OpWhenFinished\tget,set\tclip\t0 stops\n";
        }
        for (const std::u16string_view prefix : {kOneKeyListingKey, kOneFunctionListingKey}) {
            if (key.starts_with(prefix)) {
                const bool known = key.substr(prefix.size()) == u"notimplknown";
                const bool isKey = prefix == kOneKeyListingKey;
                return !known  ? u""
                       : isKey ? u"notimplknown\t0\t255\tknown\n"
                               : u"notimplknown\t255\tknown\n";
            }
        }
        return std::nullopt;
    }

    std::vector<std::pair<std::u16string, std::u16string>> noted;  // (key or function, value)
    std::vector<std::u16string> askedObjects;                      // Interface ids, in order
    std::u16string outputsRunning = u"<stat/>";                    // "recstat"

private:
    std::vector<BYTE> picture_;
};

// A top-down 3 x 2 picture block, as the engine grabs one.
std::vector<BYTE> PictureBlock() {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 3;
    header.biHeight = -2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::vector<BYTE> block(sizeof header + 3 * 2 * 4, 0x40);
    std::memcpy(block.data(), &header, sizeof header);
    return block;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class HaldorctlCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        haldor::automation::ServerOptions options;
        options.classId = haldor::app::kHaldorClassId;
        options.typeLibrary = &HaldorTypeLibrary();
        ASSERT_EQ(AutomationServer::StartWithoutSocket(std::move(options), &server_), S_OK);
        ASSERT_EQ(haldor::automation::RegisterActiveObject(haldor::app::kHaldorClassId,
                                                           static_cast<IHaldor*>(studio_.Get())),
                  S_OK);
    }
    void TearDown() override {
        haldor::automation::RevokeActiveObject(haldor::app::kHaldorClassId);
        server_.reset();
    }

    // Runs the command as haldorctl does, with the client on its own thread while this one
    // serves as the program's UI thread.
    Outcome Run(std::vector<std::string> words) {
        const std::vector<std::string_view> views(words.begin(), words.end());
        const ParsedArguments parsed = ParseArguments(views);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        haldor::ipc::AutomationConnection ours;
        haldor::ipc::AutomationConnection theirs;
        EXPECT_EQ(haldor::ipc::MakeAutomationPair(&ours, &theirs), ERROR_SUCCESS);
        EXPECT_EQ(server_->Serve(std::move(ours)), S_OK);
        Outcome outcome;
        const Console console{[&](std::string_view text) { outcome.out += text; },
                              [&](std::string_view text) { outcome.err += text; },
                              [] { return true; }};
        automation_test::RunClient(std::move(theirs), [&](AutomationClient& client) {
            outcome.status = RunCommand(parsed.command, client, console);
        });
        return outcome;
    }

    std::unique_ptr<AutomationServer> server_;
    ComPtr<FakeStudio> studio_{new FakeStudio(PictureBlock())};
};

TEST_F(HaldorctlCommandsTest, PropertiesAndCallsReachTheStudio) {
    const struct {
        std::vector<std::string> words;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {{"get", "version"}, 0, "1.2.3\n", ""},
        {{"get", "two words"}, 0, "has two words\n", ""},
        {{"get", "broken"}, 1, "", "haldorctl: get broken: 0x8000FFFF (unexpected failure)\n"},
        {{"set", "scene", "2"}, 0, "scene = 2\n", ""},
        {{"call", "startstream", "a", "b"}, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        const Outcome outcome = Run(c.words);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
    }
    using Noted = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(studio_->noted, (std::vector<Noted>{{u"scene", u"2"}, {u"startstream", u"a b"}}));
}

// A set reads the key back: what the program kept is shown, and a value it did not keep as
// given is a failure. A key that is only written shows nothing.
TEST_F(HaldorctlCommandsTest, ASetSaysWhatTheProgramKept) {
    const Outcome clamped = Run({"set", "clamped", "100000"});
    EXPECT_EQ(clamped.status, 1);
    EXPECT_EQ(clamped.out, "clamped = 8192\n");
    EXPECT_EQ(clamped.err, "haldorctl: set clamped: the program kept \"8192\", not \"100000\"\n");
    const Outcome writeOnly = Run({"set", "writeonly", "1"});
    EXPECT_EQ(writeOnly.status, 0) << writeOnly.err;
    EXPECT_EQ(writeOnly.out, "");
    EXPECT_EQ(writeOnly.err, "");
}

// A failure the program explained shows its reason; a failure of haldorctl's own too.
TEST_F(HaldorctlCommandsTest, FailuresShowWhyTheProgramSaysTheyFailed) {
    const Outcome reasoned = Run({"get", "reasoned"});
    EXPECT_EQ(reasoned.status, 1);
    EXPECT_EQ(reasoned.err,
              "haldorctl: get reasoned: 0x80070057 (invalid argument)\n"
              "haldorctl: why: no such thing here\n");
    // A later failure without a reason does not show the earlier one.
    const Outcome broken = Run({"get", "broken"});
    EXPECT_EQ(broken.err, "haldorctl: get broken: 0x8000FFFF (unexpected failure)\n");
}

// A recording that runs is not ended by another record: the program would restart the output
// under the new file.
TEST_F(HaldorctlCommandsTest, RecordLeavesARunningRecordingAlone) {
    haldor::testing::TemporaryFolder folder;
    const std::string file = (folder.path() / "take.mp4").string();
    const Outcome first = Run({"record", file});
    EXPECT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(studio_->noted.size(), 1u);
    studio_->outputsRunning = u"<stat><channel name=\"other\"/><channel name=\"record\"/></stat>";
    const Outcome second = Run({"record", file});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "haldorctl: record " + file +
                              ": 0x800700AA (busy)\n"
                              "haldorctl: why: the output \"record\" runs already: end it first "
                              "with \"haldorctl call stopstream record\"\n");
    EXPECT_EQ(studio_->noted.size(), 1u);
    // Another output's name is no obstacle.
    EXPECT_EQ(Run({"stream", "rtmp://host/app/key"}).status, 0);
}

// A replay is saved only from a replay buffer that runs: without one the user is told how to
// start it, and the program is asked nothing. A buffer already running is left alone.
TEST_F(HaldorctlCommandsTest, AReplayIsSavedFromTheReplayBufferThatRuns) {
    const Outcome none = Run({"replay", "save", "/tmp/clip.mp4"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err,
              "haldorctl: replay save /tmp/clip.mp4: 0x80070490 (not found)\n"
              "haldorctl: why: no replay buffer runs: start one with \"haldorctl replay start\"\n");
    EXPECT_TRUE(studio_->noted.empty());

    EXPECT_EQ(Run({"replay", "start"}).status, 0);
    studio_->outputsRunning = u"<stat><channel name=\"replay\"/></stat>";
    const Outcome again = Run({"replay", "start"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("the output \"replay\" runs already"), std::string::npos) << again.err;
    const Outcome saved = Run({"replay", "save", "/tmp/clip.mp4"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "/tmp/clip.mp4: saved\n");
    ASSERT_EQ(studio_->noted.size(), 2u);
    EXPECT_EQ(studio_->noted[0].first, u"startstream");
    EXPECT_EQ(studio_->noted[1].first, u"changestream");
    EXPECT_NE(studio_->noted[1].second.find(u"name=\"StreamDump\" target=\"/tmp/clip.mp4\""),
              std::u16string::npos);
}

// A virtual camera starts and stops by name; the start says where its pictures are served.
TEST_F(HaldorctlCommandsTest, AVirtualCameraStartsAndStopsByName) {
    const Outcome started = Run({"vcam", "start", "desk"});
    EXPECT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(started.out, "vcam desk: pictures on the pipe desk_VIDEO\n");
    EXPECT_EQ(Run({"vcam", "stop", "desk"}).status, 0);
    EXPECT_EQ(Run({"vcam", "stop"}).status, 0);
    using Noted = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(studio_->noted,
              (std::vector<Noted>{{u"startstreamvcam", u"<channel name=\"desk\" vcam=\"desk\" />"},
                                  {u"stopstreamvcam", u"desk"},
                                  {u"stopstreamvcam", u""}}));
}

TEST_F(HaldorctlCommandsTest, SourcesListWhatAllTheProgramsListsHold) {
    const Outcome sources = Run({"sources"});
    EXPECT_EQ(sources.status, 0) << sources.err;
    EXPECT_EQ(sources.out,
              "camera      Desk Camera\n"
              "microphone  Desk Microphone\n"
              "screen      Desktop 1\n"
              "window      Notes\n"
              "game        Racer\n");
}

TEST_F(HaldorctlCommandsTest, KeysAndFunctionsAreListedFromTheProgram) {
    const Outcome keys = Run({"keys"});
    EXPECT_EQ(keys.status, 0) << keys.err;
    EXPECT_EQ(keys.out, KeyListingTable(*FakeStudio::Listing(std::u16string(kKeyListingKey))));
    EXPECT_NE(keys.out.find("\nversion "), std::string::npos) << keys.out;
    const Outcome functions = Run({"functions"});
    EXPECT_EQ(functions.status, 0) << functions.err;
    EXPECT_EQ(functions.out,
              FunctionListingTable(*FakeStudio::Listing(std::u16string(kFunctionListingKey))));
    const Outcome itemKeys = Run({"item", "keys"});
    EXPECT_EQ(itemKeys.status, 0) << itemKeys.err;
    EXPECT_EQ(itemKeys.out,
              ItemKeyListingTable(*FakeStudio::Listing(std::u16string(kItemKeyListingKey))));
    EXPECT_NE(itemKeys.out.find("\nprop:pos "), std::string::npos) << itemKeys.out;
    EXPECT_NE(itemKeys.out.find("\nprop:OpWhenFinished "), std::string::npos) << itemKeys.out;
}

// "not implemented" for a name the program lists is told from one it does not have.
TEST_F(HaldorctlCommandsTest, NotImplementedSaysWhetherTheProgramKnowsTheName) {
    const struct {
        std::vector<std::string> words;
        std::string err;
    } cases[] = {
        {{"get", "notimplknown"},
         FailureLine("get notimplknown", E_NOTIMPL,
                     NotImplementedHint("key", u"notimplknown", u"notimplknown\t0\t255\tknown\n"))},
        {{"set", "notimplmistyped", "1"},
         FailureLine("set notimplmistyped", E_NOTIMPL,
                     NotImplementedHint("key", u"notimplmistyped", u""))},
        {{"call", "notimplknown", "a"},
         FailureLine(
             "call notimplknown", E_NOTIMPL,
             NotImplementedHint("function", u"notimplknown", u"notimplknown\t255\tknown\n"))},
        {{"call", "notimplother"},
         FailureLine("call notimplother", E_NOTIMPL,
                     NotImplementedHint("function", u"notimplother", u""))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        const Outcome outcome = Run(c.words);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, c.err);
    }
    EXPECT_NE(Run({"get", "notimplmistyped"}).err.find("has no key \"notimplmistyped\""),
              std::string::npos);
}

TEST_F(HaldorctlCommandsTest, ListShowsEveryMemberTheStudioAnswers) {
    const Outcome outcome = Run({"list"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::string expected;
    for (const TypeLibraryMember& member : HaldorInterfaceType().members) {
        haldor::automation::RemoteMember remote;
        remote.interfaceName = HaldorInterfaceType().name;
        remote.name = member.name;
        remote.access = member.kind;
        for (const TypeLibraryParam& param : member.params) {
            remote.params.push_back({std::u16string(param.name), param.type, param.retval});
        }
        expected += MemberLine(remote);
    }
    EXPECT_EQ(outcome.out, expected);
    EXPECT_NE(outcome.out.find("IHaldor.Property get(prop: BSTR): BSTR\n"), std::string::npos);
}

TEST_F(HaldorctlCommandsTest, GrabSavesTheProgramPictureAsPng) {
    haldor::testing::TemporaryFolder folder;
    const std::string path = (folder.path() / "program.png").string();
    const Outcome outcome = Run({"grab", path});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, path + ": 3 x 2\n");
    std::vector<BYTE> png;
    ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(path), 1 << 20, &png), S_OK);
    haldor::picture::DecodedPicture decoded;
    ASSERT_EQ(haldor::picture::DecodePng(png.data(), png.size(), &decoded), S_OK);
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);

    // Another engine object by its id; one the program does not know fails.
    const Outcome layer = Run({"grab", path, "workspace:0"});
    EXPECT_EQ(layer.status, 0) << layer.err;
    EXPECT_EQ(studio_->askedObjects,
              (std::vector<std::u16string>{std::u16string(kProgramPictureId), u"workspace:0"}));
    const Outcome unknown = Run({"grab", path, "nothing:0"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err.rfind("haldorctl: grab " + path + ": 0x80070057", 0), 0u) << unknown.err;

    // A folder that does not exist: the failure names the command.
    const std::string nowhere = (folder.path() / "missing" / "p.png").string();
    const Outcome failed = Run({"grab", nowhere});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "haldorctl: grab " + nowhere +
                              ": 0x80070003 (path not found)\n"
                              "haldorctl: hint: the folder of the file does not exist\n");
}

}  // namespace
}  // namespace haldorctl
