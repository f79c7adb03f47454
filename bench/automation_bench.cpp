// Property gets over the automation transport from a client in another process, against a bare
// SOCK_SEQPACKET round trip between two processes measured in the same run. The get pays for
// everything a client pays: the frame encoding and checks, the server's socket thread, the hop
// to the UI thread's message loop, the type check of the call, the object's Invoke and the
// reply. The figure to watch is the median of ratio_to_bare over the repetitions (target: 0.3 or
// more); on a busy machine single repetitions scatter widely.
//
// In both, the process that measures is a child forked before the parent starts any thread of
// its own; it times its calls and writes the nanoseconds to a pipe.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/automation/automation_client.h"
#include "platform/automation/automation_server.h"
#include "platform/com/com_object.h"
#include "platform/com/type_library.h"
#include "platform/com/variant.h"
#include "platform/ipc/automation_socket.h"
#include "platform/text/bstr.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_messages.h"

namespace {

constexpr int kCallsPerRun = 20000;
// About the size of a property get's frame: an interface id, a dispatch id, the access, a key.
constexpr std::size_t kBarePacketBytes = 120;

struct IBenchObject : IDispatch {
    // {7D3E51A0-6C2B-4E1F-9A07-2B8C4D6E0F11}
    static constexpr InterfaceId<IBenchObject> iid{
        {0x7D3E51A0, 0x6C2B, 0x4E1F, {0x9A, 0x07, 0x2B, 0x8C, 0x4D, 0x6E, 0x0F, 0x11}}};
};
// {7D3E51A1-6C2B-4E1F-9A07-2B8C4D6E0F11}
constexpr CLSID kBenchClass{
    0x7D3E51A1, 0x6C2B, 0x4E1F, {0x9A, 0x07, 0x2B, 0x8C, 0x4D, 0x6E, 0x0F, 0x11}};

enum BenchDispid : DISPID { kProperty = 1, kDone = 2 };
constexpr TypeLibraryParam kPropertyParams[] = {{u"key", VT_BSTR}, {u"value", VT_BSTR, true}};
constexpr TypeLibraryMember kMembers[] = {
    {u"Property", kProperty, DISPATCH_PROPERTYGET, kPropertyParams},
    {u"Done", kDone, DISPATCH_METHOD, {}},
};
constexpr TypeLibraryInterface kInterfaces[] = {
    {u"IBenchObject", uuidof<IBenchObject>(), TypeLibraryInterfaceKind::kDual, u"", kMembers}};
constexpr TypeLibrary kLibrary{u"BenchLib", GUID_NULL, 1, 0, 0, kInterfaces, {}};

// Answers every key with the same short text, as "version" does; Done ends the serving loop.
class BenchObject final : public ComObject<IBenchObject> {
public:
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
        return TableGetIDsOfNames(kInterfaces[0], names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO*, UINT* argumentError) override {
        const TypeLibraryMember* member = nullptr;
        HRESULT hr =
            FindCheckedMember(kInterfaces[0], id, flags, parameters, argumentError, &member);
        if (FAILED(hr)) {
            return hr;
        }
        if (id == kDone) {
            PostQuitMessage(0);
            return S_OK;
        }
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(u"1.0.0.0");
        return S_OK;
    }
};

using Clock = std::chrono::steady_clock;

// Runs `measure` in a forked child, which answers the nanoseconds its calls took (negative for a
// failure) through a pipe; the parent runs `serve` meanwhile. The nanoseconds, or -1.
template <class Measure, class Serve>
std::int64_t TimeInChild(Measure measure, Serve serve) {
    int result[2];
    if (pipe(result) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        const std::int64_t nanoseconds = measure();
        const bool written = write(result[1], &nanoseconds, sizeof nanoseconds) ==
                             static_cast<ssize_t>(sizeof nanoseconds);
        _exit(written ? 0 : 1);
    }
    close(result[1]);
    serve();
    std::int64_t nanoseconds = -1;
    if (child < 0 || read(result[0], &nanoseconds, sizeof nanoseconds) !=
                         static_cast<ssize_t>(sizeof nanoseconds)) {
        nanoseconds = -1;
    }
    close(result[0]);
    if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    return nanoseconds;
}

double CallsPerSecond(std::int64_t nanoseconds) {
    return kCallsPerRun * 1e9 / static_cast<double>(nanoseconds);
}

// One packet each way per call through a SOCK_SEQPACKET pair, the parent echoing; the child's
// nanoseconds, or -1.
std::int64_t MeasureBareRoundTrips() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        return -1;
    }
    return TimeInChild(
        [&] {
            close(ends[0]);
            std::array<char, kBarePacketBytes> packet{};
            const auto start = Clock::now();
            for (int call = 0; call < kCallsPerRun; ++call) {
                if (send(ends[1], packet.data(), packet.size(), 0) !=
                        static_cast<ssize_t>(packet.size()) ||
                    recv(ends[1], packet.data(), packet.size(), 0) <= 0) {
                    return std::int64_t{-1};
                }
            }
            return static_cast<std::int64_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
        },
        [&] {
            close(ends[1]);
            std::array<char, kBarePacketBytes> packet{};
            for (ssize_t got; (got = recv(ends[0], packet.data(), packet.size(), 0)) > 0;) {
                send(ends[0], packet.data(), static_cast<std::size_t>(got), 0);
            }
            close(ends[0]);
        });
}

// Property gets from a client process through the server, the parent's thread serving as the
// program's UI thread; the child's nanoseconds, or -1.
std::int64_t MeasurePropertyGets() {
    haldor::ipc::AutomationConnection serverEnd;
    haldor::ipc::AutomationConnection clientEnd;
    if (haldor::ipc::MakeAutomationPair(&serverEnd, &clientEnd) != ERROR_SUCCESS) {
        return -1;
    }
    return TimeInChild(
        [&] {
            serverEnd = haldor::ipc::AutomationConnection();
            haldor::automation::AutomationClient client(std::move(clientEnd));
            haldor::automation::RemoteObject object = 0;
            if (FAILED(client.GetActiveObject(kBenchClass, &object))) {
                return std::int64_t{-1};
            }
            const auto start = Clock::now();
            for (int call = 0; call < kCallsPerRun; ++call) {
                std::vector<haldor::ipc::AutomationValue> key;
                key.emplace_back(haldor::ipc::AutomationText(u"version"));
                haldor::ipc::AutomationValue value;
                if (FAILED(client.Invoke(object, uuidof<IBenchObject>(), kProperty,
                                         DISPATCH_PROPERTYGET, std::move(key), &value))) {
                    return std::int64_t{-1};
                }
                benchmark::DoNotOptimize(value);
            }
            const auto nanoseconds = static_cast<std::int64_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
            client.Invoke(object, uuidof<IBenchObject>(), kDone, DISPATCH_METHOD, {}, nullptr);
            return nanoseconds;
        },
        [&] {
            clientEnd = haldor::ipc::AutomationConnection();
            haldor::automation::ServerOptions options;
            options.classId = kBenchClass;
            options.typeLibrary = &kLibrary;
            std::unique_ptr<haldor::automation::AutomationServer> server;
            const ComPtr<BenchObject> object(new BenchObject);
            if (FAILED(haldor::automation::AutomationServer::StartWithoutSocket(std::move(options),
                                                                                &server)) ||
                FAILED(haldor::automation::RegisterActiveObject(
                    kBenchClass, static_cast<IBenchObject*>(object.Get()))) ||
                FAILED(server->Serve(std::move(serverEnd)))) {
                serverEnd = haldor::ipc::AutomationConnection();  // the child's calls fail
                return;
            }
            MSG message{};
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                DispatchMessageW(&message);
            }
            haldor::automation::RevokeActiveObject(kBenchClass);
        });
}

// Each repetition measures the bare round trips and then the property gets, back to back, so
// that the ratio compares figures taken under the same load.
void AutomationPropertyGet(benchmark::State& state) {
    for (auto _ : state) {
        const std::int64_t bare = MeasureBareRoundTrips();
        const std::int64_t gets = MeasurePropertyGets();
        if (bare <= 0 || gets <= 0) {
            state.SkipWithError("a measuring process failed");
            break;
        }
        state.SetIterationTime(static_cast<double>(gets) / 1e9);
        state.counters["bare_calls_per_second"] = CallsPerSecond(bare);
        state.counters["ratio_to_bare"] = CallsPerSecond(gets) / CallsPerSecond(bare);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(AutomationPropertyGet)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
