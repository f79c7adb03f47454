#include "haldorctl/haldorctl_commands.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/server_registration.h"
#include "common/xml/xml_dom.h"
#include "control/automation/haldor_interfaces.h"
#include "control/automation/haldor_type_library.h"
#include "haldorctl/haldorctl_output.h"
#include "haldorctl/haldorctl_picture.h"
#include "platform/com/error_info.h"
#include "platform/files/file_replace.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/ipc/memory_file.h"
#include "platform/picture/picture_limits.h"
#include "platform/text/convert.h"

namespace haldorctl {
namespace {

using haldor::automation::AutomationClient;
using haldor::automation::RemoteMember;
using haldor::automation::RemoteObject;
using haldor::ipc::AutomationDescriptor;
using haldor::ipc::AutomationObjectId;
using haldor::ipc::AutomationText;
using haldor::ipc::AutomationValue;

// A failure of one step of a command, with what the error line calls it and, for a failure of
// haldorctl's own, why. `told` when the command wrote its own error line already.
struct Failure {
    Failure(std::string what, HRESULT hr, std::u16string why = {}, bool told = false)
        : what(std::move(what)), hr(hr), why(std::move(why)), told(told) {}

    std::string what;
    HRESULT hr;
    std::u16string why;
    bool told;
};

// The names of the capture device categories, as the program's device list keys take them.
constexpr std::u16string_view kCameraListKey = u"dshowenum:{860BB310-5D01-11D0-BD3B-00A0C911CE86}";
constexpr std::u16string_view kMicrophoneListKey =
    u"dshowenum:{33D9A762-90C8-11D0-BD43-00A0C911CE86}";

// Holds a reference to one of the program's objects and gives it back.
class HeldObject {
public:
    HeldObject(AutomationClient& client, RemoteObject object) : client_(client), object_(object) {}
    ~HeldObject() {
        if (object_ != 0) {
            client_.Release(object_);
        }
    }
    HeldObject(const HeldObject&) = delete;
    HeldObject& operator=(const HeldObject&) = delete;
    RemoteObject get() const { return object_; }

private:
    AutomationClient& client_;
    RemoteObject object_;
};

std::vector<AutomationValue> Texts(std::initializer_list<std::u16string_view> texts) {
    std::vector<AutomationValue> values;
    for (const std::u16string_view text : texts) {
        values.emplace_back(AutomationText(std::u16string(text)));
    }
    return values;
}

HRESULT InvokeStudio(AutomationClient& client, RemoteObject studio, DISPID id, WORD access,
                     std::vector<AutomationValue> arguments, AutomationValue* result) {
    return client.Invoke(studio, IHaldor::iid.value, id, access, std::move(arguments), result);
}

// The studio on screen, or a new automation object when the program serves none as active (a
// program started for automation). A new object has no studio until a client writes "visible"
// to it: the command then works on a studio of its own, hidden, which ends with the command.
HRESULT FindStudio(AutomationClient& client, RemoteObject* studio) {
    const HRESULT hr = client.GetActiveObject(haldor::app::kHaldorClassId, studio);
    if (hr != MK_E_UNAVAILABLE) {
        return hr;
    }
    if (const HRESULT created = client.CreateInstance(haldor::app::kHaldorClassId, studio);
        FAILED(created)) {
        return created;
    }
    const HRESULT built = InvokeStudio(client, *studio, kDispidProperty, DISPATCH_PROPERTYPUT,
                                       Texts({u"visible", u"0"}), nullptr);
    if (FAILED(built)) {
        client.Release(*studio);
        *studio = 0;
    }
    return built;
}

Failure RunGet(const Command& command, AutomationClient& client, RemoteObject studio,
               const Console& console) {
    AutomationValue value;
    const HRESULT hr = InvokeStudio(client, studio, kDispidProperty, DISPATCH_PROPERTYGET,
                                    Texts({command.name}), &value);
    if (SUCCEEDED(hr)) {
        console.out(ValueText(value) + "\n");
    }
    return {"get " + ClippedArgument(command.name), hr};
}

// A value's text, or none when it is no text.
std::optional<std::u16string> TextOf(const AutomationValue& value) {
    const auto* text = std::get_if<AutomationText>(&value);
    if (text == nullptr) {
        return std::nullopt;
    }
    return *text ? **text : std::u16string();
}

// The text value of a key, or none when the program does not give one.
std::optional<std::u16string> ReadText(AutomationClient& client, RemoteObject studio,
                                       std::u16string_view key) {
    AutomationValue value;
    if (FAILED(InvokeStudio(client, studio, kDispidProperty, DISPATCH_PROPERTYGET, Texts({key}),
                            &value))) {
        return std::nullopt;
    }
    return TextOf(value);
}

// After a write of `asked` to `name` that succeeded: what the program kept, `kept` as read back
// (none for a name that is only written, which has nothing to show). A value kept otherwise than
// given is the command's failure, told in its own line.
Failure ReportKept(const std::string& what, std::u16string_view name, std::u16string_view asked,
                   const std::optional<std::u16string>& kept, const Console& console) {
    if (!kept) {
        return {what, S_OK};
    }
    const SetReport report = DescribeSetValue(name, asked, *kept, what);
    console.out(report.out);
    if (!report.err.empty()) {
        console.err(report.err);
        return {what, E_INVALIDARG, {}, true};
    }
    return {what, S_OK};
}

// A write, then what the key holds: many keys read a value leniently (a number out of range is
// kept as the nearest, a text that is no number as 0), and the user learns what was kept.
Failure RunSet(const Command& command, AutomationClient& client, RemoteObject studio,
               const Console& console) {
    const std::string what = "set " + ClippedArgument(command.name);
    const HRESULT hr = InvokeStudio(client, studio, kDispidProperty, DISPATCH_PROPERTYPUT,
                                    Texts({command.name, command.value}), nullptr);
    if (hr != S_OK) {
        return {what, hr};
    }
    return ReportKept(what, command.name, command.value, ReadText(client, studio, command.name),
                      console);
}

Failure RunCall(const Command& command, AutomationClient& client, RemoteObject studio) {
    return {"call " + ClippedArgument(command.name),
            InvokeStudio(client, studio, kDispidCallFunc, DISPATCH_METHOD,
                         Texts({command.name, command.value}), nullptr)};
}

// Whether the program runs an output of that name, from its outputs' status ("recstat").
bool OutputRuns(AutomationClient& client, RemoteObject studio, std::u16string_view name) {
    const std::optional<std::u16string> status = ReadText(client, studio, kOutputStatusKey);
    const auto document = haldor::xml::Document::Create();
    if (!status || !document || FAILED(document->LoadXml(*status))) {
        return false;
    }
    const haldor::xml::Node root = document->DocumentElement();
    const int count = root ? root.ChildElementCount(u"channel") : 0;
    for (int index = 0; index < count; ++index) {
        const haldor::xml::Node channel = root.ChildElement(u"channel", index).Attribute(u"name");
        if (channel && channel.Text().str() == name) {
            return true;
        }
    }
    return false;
}

// record, stream and replay start: the channel text the parse built, started. The program
// restarts an output that runs under the same name, which would end a recording the user did
// not ask to end: a running one is left as it is, and the user told how to end it.
Failure RunOutput(const Command& command, AutomationClient& client, RemoteObject studio) {
    const std::u16string_view output = command.kind == CommandKind::kRecord   ? kRecordOutputName
                                       : command.kind == CommandKind::kStream ? kStreamOutputName
                                                                              : kReplayOutputName;
    const std::string what = command.kind == CommandKind::kReplayStart
                                 ? std::string("replay start")
                                 : Utf16ToUtf8(output) + " " + ClippedArgument(command.name);
    if (OutputRuns(client, studio, output)) {
        return {what, HRESULT_FROM_WIN32(ERROR_BUSY),
                u"the output \"" + std::u16string(output) +
                    u"\" runs already: end it first with "
                    u"\"haldorctl call stopstream " +
                    std::u16string(output) + u"\""};
    }
    return {what, InvokeStudio(client, studio, kDispidCallFunc, DISPATCH_METHOD,
                               Texts({u"startstream", command.value}), nullptr)};
}

// replay save: the program writes what its replay buffer keeps, and answers once the file is
// whole. Without a replay buffer the program only says that no output has the name.
Failure RunReplaySave(const Command& command, AutomationClient& client, RemoteObject studio,
                      const Console& console) {
    const std::string what = "replay save " + ClippedArgument(command.name);
    if (!OutputRuns(client, studio, kReplayOutputName)) {
        return {what, HRESULT_FROM_WIN32(ERROR_NOT_FOUND),
                u"no replay buffer runs: start one with \"haldorctl replay start\""};
    }
    const HRESULT hr = InvokeStudio(client, studio, kDispidCallFunc, DISPATCH_METHOD,
                                    Texts({u"changestream", command.value}), nullptr);
    if (SUCCEEDED(hr)) {
        console.out(Utf16ToUtf8(command.name) + ": saved\n");
    }
    return {what, hr};
}

// vcam start and stop: the program's virtual-camera outputs by name.
Failure RunCamera(const Command& command, AutomationClient& client, RemoteObject studio,
                  const Console& console) {
    const bool start = command.kind == CommandKind::kVcamStart;
    const std::string what =
        std::string(start ? "vcam start " : "vcam stop ") + ClippedArgument(command.name);
    const HRESULT hr = InvokeStudio(
        client, studio, kDispidCallFunc, DISPATCH_METHOD,
        Texts({start ? u"startstreamvcam" : u"stopstreamvcam", command.value}), nullptr);
    if (SUCCEEDED(hr) && start) {
        console.out("vcam " + Utf16ToUtf8(command.name) + ": pictures on the pipe " +
                    Utf16ToUtf8(command.name) + "_VIDEO\n");
    }
    return {what, hr};
}

// sources: what a scene can add, by kind and name, from the program's own lists.
Failure RunSources(AutomationClient& client, RemoteObject studio, const Console& console) {
    struct Asked {
        std::string_view kind;
        std::u16string_view key;
        std::u16string_view element;
        std::u16string_view name;
    };
    constexpr Asked kAsked[] = {
        {"camera", kCameraListKey, u"dev", u"name"},
        {"microphone", kMicrophoneListKey, u"dev", u"name"},
        {"screen", kScreenListKey, u"screen", u"name"},
        {"window", kScreenListKey, u"window", u"name"},
        {"game", kGameListKey, u"src", u"wndname"},
    };
    std::vector<SourceList> lists;
    for (const Asked& asked : kAsked) {
        AutomationValue value;
        const HRESULT hr = InvokeStudio(client, studio, kDispidProperty, DISPATCH_PROPERTYGET,
                                        Texts({asked.key}), &value);
        if (FAILED(hr)) {
            return {"sources: get " + Utf16ToUtf8(asked.key), hr};
        }
        const auto* text = std::get_if<AutomationText>(&value);
        lists.push_back({asked.kind, text != nullptr && *text ? **text : std::u16string(),
                         asked.element, asked.name});
    }
    console.out(SourcesTable(lists));
    return {"sources", S_OK};
}

Failure RunList(AutomationClient& client, RemoteObject studio, const Console& console) {
    std::vector<RemoteMember> members;
    const HRESULT hr = client.GetTypeInfo(studio, &members);
    if (SUCCEEDED(hr)) {
        for (const RemoteMember& member : members) {
            console.out(MemberLine(member));
        }
    }
    return {"list", hr};
}

Failure RunEvents(AutomationClient& client, RemoteObject studio, const Console& console) {
    // The names are the events interface's, from the program's own type library: the type
    // information the program serves describes the interfaces its objects answer, and an
    // events interface is one they call, not answer.
    std::map<DISPID, std::u16string_view> names;
    for (const TypeLibraryMember& member : HaldorEventsType().members) {
        names.emplace(member.id, member.name);
    }
    const std::uint32_t sink = client.AddLocalObject(
        [&](REFIID, DISPID id, WORD, std::vector<AutomationValue>& arguments, AutomationValue*) {
            const auto name = names.find(id);
            console.out(EventLine(name != names.end() ? std::u16string(name->second)
                                                      : u"event:" + Utf8ToUtf16(std::to_string(id)),
                                  arguments));
            return S_OK;
        },
        {DIID__IHaldorEvents});
    DWORD cookie = 0;
    if (const HRESULT hr = client.Advise(studio, DIID__IHaldorEvents, sink, &cookie); FAILED(hr)) {
        return {"events", hr};
    }
    for (;;) {
        const HRESULT hr = client.ServeCalls(kEventPollMs);
        if (hr == RPC_E_DISCONNECTED) {
            return {"events", S_OK};  // the program ended
        }
        if (FAILED(hr)) {
            return {"events", hr};
        }
        if (console.interrupted()) {
            client.Unadvise(studio, DIID__IHaldorEvents, cookie);
            return {"events", S_OK};
        }
    }
}

Failure RunGrab(const Command& command, AutomationClient& client, RemoteObject studio,
                const Console& console) {
    const std::string what = "grab " + ClippedArgument(command.name);
    const std::u16string_view object =
        command.value.empty() ? kProgramPictureId : std::u16string_view(command.value);
    AutomationValue engine;
    HRESULT hr = InvokeStudio(client, studio, kDispidInterface, DISPATCH_PROPERTYGET,
                              Texts({object}), &engine);
    const auto* engineId = std::get_if<AutomationObjectId>(&engine);
    if (SUCCEEDED(hr) && (engineId == nullptr || engineId->id == 0)) {
        hr = E_UNEXPECTED;  // the program has no picture to give
    }
    if (FAILED(hr)) {
        return {what, hr};
    }
    const HeldObject held(client, engineId->id);
    AutomationValue block;
    hr = client.Invoke(held.get(), IID_IHaldorEngineObject, kDispidEngineGrabPicture,
                       DISPATCH_METHOD, {}, &block);
    const auto* memory = std::get_if<AutomationDescriptor>(&block);
    if (SUCCEEDED(hr) && memory == nullptr) {
        hr = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }
    if (FAILED(hr)) {
        return {what, hr};
    }
    std::vector<BYTE> bytes;
    hr = haldor::ipc::ReadSealedMemoryFile(
        memory->fd.get(), sizeof(BITMAPINFOHEADER) + haldor::picture::kMaxPictureBytes, bytes);
    EncodedPicture picture;
    if (SUCCEEDED(hr)) {
        // The parse let only file names of a known format through.
        hr = EncodePictureBlock(
            bytes, PictureFormatOfFile(command.name).value_or(PictureFormat::kPng), &picture);
    }
    if (SUCCEEDED(hr)) {
        hr = haldor::files::ReplaceFileDurably(
            command.name, std::string_view(reinterpret_cast<const char*>(picture.file.data()),
                                           picture.file.size()));
        if (hr == E_ACCESSDENIED) {
            // Refused by the file system to haldorctl, not by the program.
            return {what, hr, u"this user may not write " + command.name};
        }
    }
    if (SUCCEEDED(hr)) {
        console.out(Utf16ToUtf8(command.name) + ": " + std::to_string(picture.width) + " x " +
                    std::to_string(picture.height) + "\n");
    }
    return {what, hr};
}

// keys, functions and item keys: the program's own listing, as a table.
Failure RunListing(const Command& command, AutomationClient& client, RemoteObject studio,
                   const Console& console) {
    struct Listing {
        std::u16string_view key;
        std::string (*table)(std::u16string_view listing);
        const char* what;
    };
    const Listing listing = command.kind == CommandKind::kKeys
                                ? Listing{kKeyListingKey, KeyListingTable, "keys"}
                            : command.kind == CommandKind::kItemKeys
                                ? Listing{kItemKeyListingKey, ItemKeyListingTable, "item keys"}
                                : Listing{kFunctionListingKey, FunctionListingTable, "functions"};
    AutomationValue value;
    const HRESULT hr = InvokeStudio(client, studio, kDispidProperty, DISPATCH_PROPERTYGET,
                                    Texts({listing.key}), &value);
    if (SUCCEEDED(hr)) {
        const auto* text = std::get_if<AutomationText>(&value);
        console.out(listing.table(text != nullptr && *text ? std::u16string_view(**text)
                                                           : std::u16string_view()));
    }
    return {listing.what, hr};
}

// For a key or function the program answered "not implemented" for: whether the program knows
// the name, from its own line for it. Empty when the program cannot say.
std::string NotImplementedHintFor(const Command& command, AutomationClient& client,
                                  RemoteObject studio) {
    const bool key = command.kind == CommandKind::kGet || command.kind == CommandKind::kSet;
    if (!key && command.kind != CommandKind::kCall) {
        return {};
    }
    AutomationValue value;
    const std::u16string question =
        std::u16string(key ? kOneKeyListingKey : kOneFunctionListingKey) + command.name;
    const HRESULT hr = InvokeStudio(client, studio, kDispidProperty, DISPATCH_PROPERTYGET,
                                    Texts({question}), &value);
    const auto* line = std::get_if<AutomationText>(&value);
    if (FAILED(hr) || line == nullptr) {
        return {};
    }
    return NotImplementedHint(key ? "key" : "function", command.name,
                              *line ? std::u16string_view(**line) : std::u16string_view());
}

// The item the path names, through the program's Interface key, then its Property.
Failure RunItem(const Command& command, AutomationClient& client, RemoteObject studio,
                const Console& console) {
    const bool get = command.kind == CommandKind::kItemGet;
    const std::string what = std::string(get ? "item get " : "item set ") +
                             ClippedArgument(command.name) + " " +
                             ClippedArgument(command.property);
    AutomationValue object;
    HRESULT hr = InvokeStudio(client, studio, kDispidInterface, DISPATCH_PROPERTYGET,
                              Texts({command.name}), &object);
    const auto* itemId = std::get_if<AutomationObjectId>(&object);
    if (SUCCEEDED(hr) && (itemId == nullptr || itemId->id == 0)) {
        hr = E_UNEXPECTED;  // the program gave no item
    }
    if (FAILED(hr)) {
        return {what, hr};
    }
    const HeldObject item(client, itemId->id);
    AutomationValue value;
    if (get) {
        hr = client.Invoke(item.get(), IHaldorVideoItem::iid.value, kDispidItemProperty,
                           DISPATCH_PROPERTYGET, Texts({command.property}), &value);
        if (SUCCEEDED(hr)) {
            console.out(ValueText(value) + "\n");
        }
    } else {
        hr = client.Invoke(item.get(), IHaldorVideoItem::iid.value, kDispidItemProperty,
                           DISPATCH_PROPERTYPUT, Texts({command.property, command.value}), nullptr);
        // As for a key: what the item kept of the value is shown.
        if (hr == S_OK &&
            SUCCEEDED(client.Invoke(item.get(), IHaldorVideoItem::iid.value, kDispidItemProperty,
                                    DISPATCH_PROPERTYGET, Texts({command.property}), &value))) {
            return ReportKept(what, command.property, command.value, TextOf(value), console);
        }
    }
    return {what, hr};
}

Failure Run(const Command& command, AutomationClient& client, RemoteObject studio,
            const Console& console) {
    switch (command.kind) {
        case CommandKind::kGet:
            return RunGet(command, client, studio, console);
        case CommandKind::kSet:
            return RunSet(command, client, studio, console);
        case CommandKind::kCall:
            return RunCall(command, client, studio);
        case CommandKind::kList:
            return RunList(client, studio, console);
        case CommandKind::kEvents:
            return RunEvents(client, studio, console);
        case CommandKind::kGrab:
            return RunGrab(command, client, studio, console);
        case CommandKind::kItemGet:
        case CommandKind::kItemSet:
            return RunItem(command, client, studio, console);
        case CommandKind::kRecord:
        case CommandKind::kStream:
        case CommandKind::kReplayStart:
            return RunOutput(command, client, studio);
        case CommandKind::kReplaySave:
            return RunReplaySave(command, client, studio, console);
        case CommandKind::kVcamStart:
        case CommandKind::kVcamStop:
            return RunCamera(command, client, studio, console);
        case CommandKind::kKeys:
        case CommandKind::kFunctions:
        case CommandKind::kItemKeys:
            return RunListing(command, client, studio, console);
        case CommandKind::kSources:
            return RunSources(client, studio, console);
        case CommandKind::kHelp:
            break;
    }
    return {"help", E_UNEXPECTED};
}

}  // namespace

int RunCommand(const Command& command, AutomationClient& client, const Console& console) {
    RemoteObject found = 0;
    if (const HRESULT hr = FindStudio(client, &found); FAILED(hr)) {
        console.err(FailureLine("find the studio", hr));
        return 1;
    }
    const HeldObject studio(client, found);
    Failure outcome = Run(command, client, studio.get(), console);
    if (outcome.told) {
        return 1;
    }
    // Why the program's call failed, as it said; taken before another call asks anything.
    if (FAILED(outcome.hr) && outcome.why.empty()) {
        outcome.why = haldor::com::TakeFailureDescription();
    }
    // A write the studio only kept for later did nothing the user can see: not a success.
    if (FAILED(outcome.hr) || (command.kind == CommandKind::kSet && outcome.hr == S_FALSE)) {
        const bool itemCommand =
            command.kind == CommandKind::kItemGet || command.kind == CommandKind::kItemSet;
        const std::string hint = outcome.hr == E_NOTIMPL
                                     ? NotImplementedHintFor(command, client, studio.get())
                                 : itemCommand && outcome.hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND)
                                     ? UnknownItemPropertyHint(command.property)
                                     : "";
        console.err(FailureLine(outcome.what, outcome.hr, hint, outcome.why));
        return 1;
    }
    return 0;
}

}  // namespace haldorctl
