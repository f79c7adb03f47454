// Sends arbitrary frames to the program's side of the automation transport as a client would:
// each input is read as a frame and, when it reads, sent on a connection the server serves, so the
// program runs it as it runs a client's call: objects looked up by id, arguments converted to
// VARIANTs and checked against the member's types before anything is called, results converted
// back. A call of the fuzzer's own (the active object, by a second call id) follows each frame;
// its answer shows the frame was handled, and it must always succeed: no frame may leave the
// connection unusable for the calls after it but by ending it.
#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <variant>

#include "fuzz/fuzz_check.h"
#include "platform/automation/automation_protocol.h"
#include "platform/automation/automation_server.h"
#include "platform/automation/registry_form.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/type_library.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_functions.h"

namespace {

using haldor::automation::Operation;
using haldor::ipc::AutomationConnection;
using haldor::ipc::AutomationFrame;

struct IFuzzObject : IDispatch {
    // {7C2B5E10-4A1D-4F3B-9E6C-2D8A0B1C3E51}
    static constexpr InterfaceId<IFuzzObject> iid{
        {0x7C2B5E10, 0x4A1D, 0x4F3B, {0x9E, 0x6C, 0x2D, 0x8A, 0x0B, 0x1C, 0x3E, 0x51}}};
};
// {7C2B5E11-4A1D-4F3B-9E6C-2D8A0B1C3E51}
constexpr CLSID kFuzzClass{
    0x7C2B5E11, 0x4A1D, 0x4F3B, {0x9E, 0x6C, 0x2D, 0x8A, 0x0B, 0x1C, 0x3E, 0x51}};

// One member per argument type the transport carries, each answering a value of its own type.
constexpr TypeLibraryParam kText[] = {{u"text", VT_BSTR}, {u"answer", VT_BSTR, true}};
constexpr TypeLibraryParam kNumbers[] = {
    {u"a", VT_I4}, {u"b", VT_UI4}, {u"c", VT_UI8}, {u"sum", VT_I4, true}};
constexpr TypeLibraryParam kSwitchAndReal[] = {
    {u"flag", VT_BOOL}, {u"real", VT_R8}, {u"answer", VT_R8, true}};
constexpr TypeLibraryParam kObject[] = {{u"object", VT_UNKNOWN}, {u"same", VT_UNKNOWN, true}};
constexpr TypeLibraryParam kTexts[] = {{u"texts", VT_ARRAY | VT_BSTR},
                                       {u"copy", VT_ARRAY | VT_BSTR, true}};
constexpr TypeLibraryParam kTextOrNumber[] = {{u"value", VT_BSTR, false, VT_I4}};
constexpr TypeLibraryMember kMembers[] = {
    {u"Echo", 1, DISPATCH_METHOD, kText},
    {u"Sum", 2, DISPATCH_METHOD, kNumbers},
    {u"Real", 3, DISPATCH_METHOD, kSwitchAndReal},
    {u"Same", 4, DISPATCH_METHOD, kObject},
    {u"Texts", 5, DISPATCH_METHOD, kTexts},
    {u"Value", 6, DISPATCH_PROPERTYPUT, kTextOrNumber},
};
constexpr TypeLibraryInterface kInterfaces[] = {
    {u"IFuzzObject", IFuzzObject::iid.value, TypeLibraryInterfaceKind::kDual, u"", kMembers},
};
constexpr TypeLibrary kLibrary{u"FuzzLib", GUID_NULL, 1, 0, 0, kInterfaces, {}};

class FuzzObject final : public ComObject<IFuzzObject> {
public:
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IDispatch) {
            return GetInterface(static_cast<IDispatch*>(static_cast<IFuzzObject*>(this)), out);
        }
        return ComObject::NonDelegatingQueryInterface(riid, out);
    }
    HRESULT GetTypeInfoCount(UINT* count) override { return TableTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        return TableTypeInfo(typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return TableGetIDsOfNames(kInterfaces[0], names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO*, UINT* argumentError) override {
        const TypeLibraryMember* member = nullptr;
        const HRESULT hr =
            FindCheckedMember(kInterfaces[0], id, flags, parameters, argumentError, &member);
        if (FAILED(hr) || member->params.empty() || !member->params.back().retval) {
            return hr;
        }
        // The first argument's copy, or the member's type with nothing in it (the result comes
        // cleared).
        const VARIANT& first = Argument(parameters, 0);
        if (first.vt == member->params.back().type) {
            return VariantCopy(result, &first);
        }
        result->vt = member->params.back().type;
        if (result->vt == (VT_ARRAY | VT_BSTR)) {
            result->parray = SafeArrayCreateVector(VT_BSTR, 0, 0);
        }
        return S_OK;
    }
};

class FuzzClassObject final : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        ComPtr<FuzzObject> made(new FuzzObject);
        return made->QueryInterface(riid, out);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

struct Program {
    std::unique_ptr<haldor::automation::AutomationServer> server;
    AutomationConnection client;
    bool holdsActiveObject = false;  // the connection holds a reference to it
};

Program& TheProgram() {
    static Program* program = [] {
        auto* made = new Program;
        haldor::automation::ServerOptions options;
        options.classId = kFuzzClass;
        options.typeLibrary = &kLibrary;
        options.callTimeoutMs = 100;
        FuzzCheck(SUCCEEDED(haldor::automation::AutomationServer::StartWithoutSocket(
            std::move(options), &made->server)));
        DWORD cookie = 0;
        FuzzCheck(SUCCEEDED(
            CoRegisterClassObject(kFuzzClass, static_cast<IClassFactory*>(new FuzzClassObject),
                                  CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie)));
        FuzzCheck(SUCCEEDED(haldor::automation::RegisterActiveObject(
            kFuzzClass, static_cast<IFuzzObject*>(new FuzzObject))));
        return made;
    }();
    return *program;
}

void Connect(Program& program) {
    program.holdsActiveObject = false;
    AutomationConnection ours;
    FuzzCheck(haldor::ipc::MakeAutomationPair(&ours, &program.client) == ERROR_SUCCESS);
    FuzzCheck(SUCCEEDED(program.server->Serve(std::move(ours))));
}

// Runs the program's message loop until the answer to `callId` arrives; false when the
// connection ended first. Frames from the program to the client's objects go unanswered.
bool AwaitAnswer(Program& program, std::uint32_t callId, AutomationFrame* answer) {
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        pollfd readable{program.client.fd(), POLLIN, 0};
        if (poll(&readable, 1, 1) != 1) {
            continue;
        }
        AutomationFrame frame;
        haldor::ipc::AutomationFrameError refused{};
        if (program.client.Receive(&frame, &refused) != ERROR_SUCCESS) {
            return false;
        }
        if (frame.operation == static_cast<std::uint16_t>(Operation::kReply) &&
            frame.callId == callId) {
            *answer = std::move(frame);
            return true;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AutomationFrame frame;
    if (haldor::ipc::DecodeAutomationFrame(
            std::span(reinterpret_cast<const std::byte*>(data), size), {}, &frame) !=
        haldor::ipc::AutomationFrameError::kNone) {
        return 0;
    }
    Program& program = TheProgram();
    if (!program.client.IsConnected()) {
        Connect(program);
    }
    // The fuzzer's own answer comes under call id 2; the frame may take any other.
    if (frame.callId == 2) {
        frame.callId = 1;
    }
    if (program.client.Send(frame) != ERROR_SUCCESS) {
        program.client = AutomationConnection();
        return 0;
    }
    AutomationFrame probe{static_cast<std::uint16_t>(Operation::kGetActiveObject), 2, 0, {}};
    probe.arguments.emplace_back(
        haldor::ipc::AutomationText(haldor::automation::RegistryForm(kFuzzClass)));
    AutomationFrame answer;
    if (program.client.Send(probe) != ERROR_SUCCESS || !AwaitAnswer(program, 2, &answer)) {
        program.client = AutomationConnection();
        return 0;
    }
    FuzzCheck(!answer.arguments.empty());
    const auto* result = std::get_if<std::int32_t>(&answer.arguments[0]);
    FuzzCheck(result != nullptr && *result == S_OK);
    // The connection keeps the first reference, so the active object keeps its id (1) for the
    // frames that name it; later ones go back, so references do not pile up run after run.
    const auto* object = answer.arguments.size() > 1
                             ? std::get_if<haldor::ipc::AutomationObjectId>(&answer.arguments[1])
                             : nullptr;
    if (object != nullptr && !std::exchange(program.holdsActiveObject, true)) {
        return 0;
    }
    if (object != nullptr) {
        program.client.Send(
            AutomationFrame{static_cast<std::uint16_t>(Operation::kRelease), 0, object->id, {}});
    }
    return 0;
}
