// Sends arbitrary frames to the program's side of the automation transport as a client would, to
// the program's own automation object under the program's own server options (its type library,
// engine-object adapter, client-object adapter and synchronous events): each input is read as a
// frame and, when it reads, sent on a connection the server serves, so the program runs it as it
// runs a client's call: objects looked up by id, arguments converted to VARIANTs and checked
// against the member's types before anything is called, the members run, results converted
// back. The object serves a main dialog whose three entry points of the control interface only
// note what they are asked, since a fuzzed key or command at full trust could write any file or
// open connections; what the members do around them runs as in the program. A call of the
// fuzzer's own (the active object, by a second call id) follows each frame; its answer shows the
// frame was handled, and it must always succeed: no frame may leave the connection unusable for
// the calls after it but by ending it.
#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <variant>

#include "app/automation_serving.h"
#include "app/main_dialog.h"
#include "app/server_registration.h"
#include "common/globals/global_objects.h"
#include "control/automation/haldor_interfaces.h"
#include "control/automation/haldor_proxy.h"
#include "fuzz/fuzz_check.h"
#include "platform/automation/automation_protocol.h"
#include "platform/automation/automation_server.h"
#include "platform/automation/registry_form.h"
#include "platform/text/bstr.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_messages.h"

namespace {

using haldor::automation::Operation;
using haldor::ipc::AutomationConnection;
using haldor::ipc::AutomationFrame;

// The program's main dialog, but for its control interface, which answers without acting.
class ContainedDialog final : public CHaldorDlg {
public:
    HRESULT GetProperty(const WCHAR* key, BSTR* value, UINT level) override {
        FuzzCheck(key != nullptr && value != nullptr && level == 255);
        *value = SysAllocString(u"answer");
        return S_OK;
    }
    HRESULT SetProperty(const WCHAR* key, const WCHAR*, UINT level) override {
        FuzzCheck(key != nullptr && level == 255);
        return S_OK;
    }
    HRESULT CallFunction(const WCHAR* name, const WCHAR*, UINT level) override {
        FuzzCheck(name != nullptr && level == 255);
        return S_OK;
    }
};

struct Program {
    GlobalObjectsScope globals;
    ContainedDialog dialog;
    ComPtr<IHaldor> object;
    std::unique_ptr<haldor::automation::AutomationServer> server;
    AutomationConnection client;
    bool holdsActiveObject = false;
};

Program& TheProgram() {
    static Program* program = [] {
        auto* made = new Program;
        FuzzCheck(SUCCEEDED(CreateHaldorProxy(
            nullptr, IHaldor::iid.value, reinterpret_cast<void**>(made->object.GetAddressOf()))));
        static_cast<CHaldorProxy*>(made->object.Get())->AttachToDialog(made->dialog);
        FuzzCheck(SUCCEEDED(haldor::automation::RegisterActiveObject(haldor::app::kHaldorClassId,
                                                                     made->object.Get())));
        haldor::automation::ServerOptions options = HaldorServerOptions();
        // Calls to the client's objects, which the fuzzer never answers, end soon.
        options.callTimeoutMs = 100;
        FuzzCheck(SUCCEEDED(haldor::automation::AutomationServer::StartWithoutSocket(
            std::move(options), &made->server)));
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
        haldor::ipc::AutomationText(haldor::automation::RegistryForm(haldor::app::kHaldorClassId)));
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
