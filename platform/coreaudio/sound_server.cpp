#include "platform/coreaudio/sound_server.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/coreaudio/sound_server_endpoints.h"
#include "platform/coreaudio/sound_server_loop.h"
#include "platform/coreaudio/sound_server_stream.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::devices {
namespace sound_server {
namespace {

// How often a lost connection is tried again.
constexpr std::chrono::milliseconds kReconnectPeriod{1000};

// What a sink or a source says of itself.
template <class Info>
ServerDevice ServerDeviceOf(const Info& info) {
    ServerDevice device;
    device.name = info.name != nullptr ? info.name : "";
    device.description = info.description != nullptr ? info.description : "";
    device.spec = info.sample_spec;
    device.channelMap = info.channel_map;
    device.volume = info.volume;
    device.mute = info.mute != 0;
    if (const char* product = pa_proplist_gets(info.proplist, PA_PROP_DEVICE_PRODUCT_NAME)) {
        device.productName = product;
    }
    if (const char* factor = pa_proplist_gets(info.proplist, PA_PROP_DEVICE_FORM_FACTOR)) {
        device.formFactor = factor;
    }
    if (info.active_port != nullptr) {
        if (info.active_port->description != nullptr) {
            device.portDescription = info.active_port->description;
        }
        device.unplugged = info.active_port->available == PA_PORT_AVAILABLE_NO;
    }
    return device;
}

// What a refresh gathers from the library's callbacks.
struct Gathering {
    ServerLoop* loop = nullptr;
    ServerSnapshot snapshot;
    int pending = 0;
};

void GatherServer(pa_context*, const pa_server_info* info, void* data) {
    auto* gathering = static_cast<Gathering*>(data);
    if (info != nullptr) {
        gathering->snapshot.defaultSink = info->default_sink_name ? info->default_sink_name : "";
        gathering->snapshot.defaultSource =
            info->default_source_name ? info->default_source_name : "";
    }
    --gathering->pending;
    gathering->loop->Signal();
}

// At the end of a list: counts it gathered and answers true.
bool ListEnded(int last, Gathering* gathering) {
    if (last == 0) {
        return false;
    }
    --gathering->pending;
    gathering->loop->Signal();
    return true;
}

void GatherSink(pa_context*, const pa_sink_info* info, int last, void* data) {
    auto* gathering = static_cast<Gathering*>(data);
    if (!ListEnded(last, gathering)) {
        ServerDevice device = ServerDeviceOf(*info);
        device.monitorName = info->monitor_source_name != nullptr ? info->monitor_source_name : "";
        gathering->snapshot.sinks.push_back(std::move(device));
    }
}

void GatherSource(pa_context*, const pa_source_info* info, int last, void* data) {
    auto* gathering = static_cast<Gathering*>(data);
    if (!ListEnded(last, gathering)) {
        ServerDevice device = ServerDeviceOf(*info);
        device.isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
        gathering->snapshot.sources.push_back(std::move(device));
    }
}

class Connection {
public:
    Connection(std::shared_ptr<ServerLoop> loop, SoundServerOptions options)
        : m_loop(std::move(loop)), m_options(std::move(options)) {}

    ~Connection() {
        {
            std::lock_guard guard(m_flagsLock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_watcher.joinable()) {
            m_watcher.join();
        }
        LoopLock lock(*m_loop);
        DropContextLocked();
    }

    // Connects and reads the devices, on the caller's thread; then watches on a thread of its
    // own.
    HRESULT Begin(std::string* why) {
        if (HRESULT hr = Connect(why); FAILED(hr)) {
            return hr;
        }
        Refresh();
        m_watcher = std::thread([this] { Watch(); });
        return S_OK;
    }

    HRESULT OpenStream(const EndpointEntry& endpoint, const StreamRequest& request,
                       std::shared_ptr<EndpointStream>* stream) {
        LoopLock lock(*m_loop);
        if (m_context == nullptr || pa_context_get_state(m_context) != PA_CONTEXT_READY) {
            return AUDCLNT_E_DEVICE_INVALIDATED;
        }
        return OpenStreamLocked(m_loop, m_context, endpoint, request, stream);
    }

    HRESULT SetEndpointVolume(const EndpointEntry& endpoint, const VolumeLevels& levels) {
        LoopLock lock(*m_loop);
        if (m_context == nullptr || pa_context_get_state(m_context) != PA_CONTEXT_READY) {
            return AUDCLNT_E_DEVICE_INVALIDATED;
        }
        const pa_cvolume volume = ServerVolumeOf(levels, levels.channels.size());
        const char* name = endpoint.serverName.c_str();
        const bool render = endpoint.flow == EndpointFlow::Render;
        pa_operation* setVolume =
            render
                ? pa_context_set_sink_volume_by_name(m_context, name, &volume, nullptr, nullptr)
                : pa_context_set_source_volume_by_name(m_context, name, &volume, nullptr, nullptr);
        pa_operation* setMute = render ? pa_context_set_sink_mute_by_name(
                                             m_context, name, levels.mute, nullptr, nullptr)
                                       : pa_context_set_source_mute_by_name(
                                             m_context, name, levels.mute, nullptr, nullptr);
        HRESULT hr = S_OK;
        for (pa_operation* operation : {setVolume, setMute}) {
            if (operation == nullptr) {
                hr = AUDCLNT_E_DEVICE_INVALIDATED;
            } else {
                pa_operation_unref(operation);
            }
        }
        return hr;
    }

private:
    void DropContextLocked() {
        if (m_context != nullptr) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
    }

    HRESULT Connect(std::string* why) {
        LoopLock lock(*m_loop);
        DropContextLocked();
        m_context = pa_context_new(m_loop->Api(), "haldor");
        if (m_context == nullptr) {
            *why = "the sound server client could not be made";
            return E_OUTOFMEMORY;
        }
        pa_context_set_state_callback(
            m_context,
            [](pa_context* context, void* self) {
                static_cast<Connection*>(self)->Changed(context);
            },
            this);
        const char* address = m_options.address.empty() ? nullptr : m_options.address.c_str();
        if (pa_context_connect(m_context, address, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            m_loop->WaitUntil(
                [&] {
                    const pa_context_state_t state = pa_context_get_state(m_context);
                    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                },
                kServerAnswerLimit);
        }
        if (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
            const int error = pa_context_errno(m_context);
            *why = error != 0 ? pa_strerror(error) : "the sound server did not answer in time";
            DropContextLocked();
            return E_FAIL;
        }
        pa_context_set_subscribe_callback(
            m_context,
            [](pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
                static_cast<Connection*>(self)->Touched();
            },
            this);
        const auto mask = static_cast<pa_subscription_mask_t>(
            PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
        if (pa_operation* subscribed = pa_context_subscribe(m_context, mask, nullptr, nullptr)) {
            pa_operation_unref(subscribed);
        }
        return S_OK;
    }

    // Reads the server's devices and makes them the catalogue's endpoints.
    void Refresh() {
        Gathering gathering;
        gathering.loop = m_loop.get();
        {
            LoopLock lock(*m_loop);
            if (m_context == nullptr) {
                return;
            }
            gathering.pending = 3;
            for (pa_operation* operation :
                 {pa_context_get_server_info(m_context, GatherServer, &gathering),
                  pa_context_get_sink_info_list(m_context, GatherSink, &gathering),
                  pa_context_get_source_info_list(m_context, GatherSource, &gathering)}) {
                if (operation == nullptr) {
                    --gathering.pending;
                } else {
                    pa_operation_unref(operation);
                }
            }
            const bool gathered = m_loop->WaitUntil(
                [&] {
                    return gathering.pending == 0 ||
                           pa_context_get_state(m_context) != PA_CONTEXT_READY;
                },
                kServerAnswerLimit);
            if (!gathered || gathering.pending != 0) {
                // The answers still to come must not reach this gathering: the connection is
                // dropped, and made again by the watcher.
                DropContextLocked();
                Lost("the sound server stopped answering");
                return;
            }
        }
        SetEndpoints(EndpointsOf(gathering.snapshot));
    }

    // On the library's thread.
    void Changed(pa_context* context) {
        m_loop->Signal();
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
            Lost(pa_strerror(pa_context_errno(context)));
        }
    }
    void Touched() {
        {
            std::lock_guard guard(m_flagsLock);
            m_dirty = true;
        }
        m_wake.notify_all();
    }
    void Lost(const std::string& why) {
        {
            std::lock_guard guard(m_flagsLock);
            if (!m_lostWhy) {
                m_lostWhy = why;
            }
        }
        m_wake.notify_all();
    }

    void Watch() {
        bool connected = true;
        std::unique_lock flags(m_flagsLock);
        while (!m_stop) {
            m_wake.wait_for(flags, kReconnectPeriod, [&] {
                return m_stop || m_dirty || (connected && m_lostWhy.has_value());
            });
            if (m_stop) {
                break;
            }
            const std::optional<std::string> lost = std::exchange(m_lostWhy, std::nullopt);
            const bool dirty = std::exchange(m_dirty, false);
            flags.unlock();
            if (lost && connected) {
                {
                    LoopLock lock(*m_loop);
                    DropContextLocked();
                }
                SetEndpoints({});
                connected = false;
                Tell("sound: the sound server went away (" + *lost +
                     "); recordings go on without its sound until it is back");
            }
            if (!connected) {
                if (m_options.beforeReconnect) {
                    m_options.beforeReconnect();
                }
                std::string why;
                connected = SUCCEEDED(Connect(&why));
                if (connected) {
                    Refresh();
                    Tell("sound: the sound server is back (" + SoundServerSummary() + ")");
                }
            } else if (dirty) {
                Refresh();
            }
            flags.lock();
            if (!connected) {
                m_lostWhy.reset();  // a try that failed lost nothing: the next comes in a second
            }
        }
    }

    void Tell(const std::string& message) {
        if (m_options.log) {
            m_options.log(message);
        }
    }

    const std::shared_ptr<ServerLoop> m_loop;
    const SoundServerOptions m_options;
    pa_context* m_context = nullptr;  // guarded by the loop's lock
    std::mutex m_flagsLock;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_dirty = false;
    std::optional<std::string> m_lostWhy;
    std::thread m_watcher;
};

std::mutex& ConnectionLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::shared_ptr<Connection>& TheConnection() {
    static auto* connection = new std::shared_ptr<Connection>;
    return *connection;
}

std::shared_ptr<Connection> CurrentConnection() {
    std::lock_guard guard(ConnectionLock());
    return TheConnection();
}

}  // namespace
}  // namespace sound_server

HRESULT ConnectSoundServer(const SoundServerOptions& options, std::string* why) {
    DisconnectSoundServer();
    std::string reason;
    std::shared_ptr<sound_server::ServerLoop> loop = sound_server::ServerLoop::Start();
    if (!loop) {
        reason = "the sound server client's thread did not start";
        if (why != nullptr) {
            *why = reason;
        }
        return E_FAIL;
    }
    auto connection = std::make_shared<sound_server::Connection>(loop, options);
    if (HRESULT hr = connection->Begin(&reason); FAILED(hr)) {
        if (why != nullptr) {
            *why = reason;
        }
        return hr;
    }
    std::lock_guard guard(sound_server::ConnectionLock());
    sound_server::TheConnection() = std::move(connection);
    return S_OK;
}

void DisconnectSoundServer() {
    std::shared_ptr<sound_server::Connection> connection;
    {
        std::lock_guard guard(sound_server::ConnectionLock());
        connection = std::move(sound_server::TheConnection());
    }
    if (connection) {
        connection.reset();
        SetEndpoints({});
    }
}

bool SoundServerKept() {
    return sound_server::CurrentConnection() != nullptr;
}

std::string SoundServerSummary() {
    int outputs = 0;
    int inputs = 0;
    for (const EndpointEntry& endpoint : GetCatalogue().endpoints) {
        if (!endpoint.serverName.empty()) {
            ++(endpoint.flow == EndpointFlow::Render ? outputs : inputs);
        }
    }
    return std::to_string(outputs) + (outputs == 1 ? " output, " : " outputs, ") +
           std::to_string(inputs) + (inputs == 1 ? " input" : " inputs");
}

HRESULT OpenServerStream(const EndpointEntry& endpoint, const StreamRequest& request,
                         std::shared_ptr<EndpointStream>* stream) {
    std::shared_ptr<sound_server::Connection> connection = sound_server::CurrentConnection();
    return connection ? connection->OpenStream(endpoint, request, stream)
                      : AUDCLNT_E_DEVICE_INVALIDATED;
}

HRESULT SetServerEndpointVolume(const EndpointEntry& endpoint, const VolumeLevels& levels) {
    std::shared_ptr<sound_server::Connection> connection = sound_server::CurrentConnection();
    return connection ? connection->SetEndpointVolume(endpoint, levels)
                      : AUDCLNT_E_DEVICE_INVALIDATED;
}

}  // namespace haldor::devices
