#include "engines/mediagraph/frame_server_backend.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "common/pipes/pipe_server.h"
#include "common/settings/kv_node.h"
#include "common/util/text_helpers.h"
#include "engines/mediagraph/client_picture.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

class FramePipeServer;

// One client: it only receives. It counts the pictures queued to it and not yet written.
class FramePipeClient final : public CJXPipesConn {
public:
    explicit FramePipeClient(FramePipeServer& server) : CJXPipesConn(0), m_server(server) {}
    ~FramePipeClient() override { Disconnect(0); }

    void OnConnect() override;
    void OnDisconnect() override;
    INT OnSent(CJXPipesMsg*) override {
        --m_waiting;
        return 0;
    }

    // Queues the picture unless the client has too many waiting.
    void Offer(CJXPipesMsg* message) {
        if (m_waiting >= kFramesWaitingPerClient) {
            return;
        }
        ++m_waiting;
        if (FAILED(Send(message))) {
            --m_waiting;
        }
    }

private:
    FramePipeServer& m_server;
    std::atomic<LONG> m_waiting{0};
};

// The clients that are connected now; the pipe server's own list belongs to its accept thread.
class FramePipeServer final : public CJXPipesServer {
public:
    explicit FramePipeServer(WriterReports* reports) : CJXPipesServer(0), m_reports(reports) {}
    ~FramePipeServer() override { Stop(0); }

    CJXPipesConn* CreateConnection() override { return new (std::nothrow) FramePipeClient(*this); }

    void Joined(FramePipeClient* client) {
        Changed([&] { m_clients.emplace_back(client); });
    }
    void Left(FramePipeClient* client) {
        Changed([&] {
            std::erase_if(m_clients,
                          [&](const ComPtr<FramePipeClient>& c) { return c.Get() == client; });
        });
    }

    std::vector<ComPtr<FramePipeClient>> Clients() {
        std::lock_guard lock(m_lock);
        return m_clients;
    }

private:
    template <class Change>
    void Changed(Change change) {
        LONG count;
        {
            std::lock_guard lock(m_lock);
            change();
            count = static_cast<LONG>(m_clients.size());
        }
        if (m_reports != nullptr) {
            m_reports->ClientCount(count);
        }
    }

    WriterReports* const m_reports;
    std::mutex m_lock;
    std::vector<ComPtr<FramePipeClient>> m_clients;  // under the lock
};

void FramePipeClient::OnConnect() {
    m_waiting = 0;
    m_server.Joined(this);
}

void FramePipeClient::OnDisconnect() {
    m_server.Left(this);
}

std::u16string ClientFrameHeader(LONGLONG number, const ClientPicture& picture,
                                 REFERENCE_TIME time) {
    KvNode header;
    header.name = u"frame";
    header.value.Format(u"%I64d", number);
    header.SetInt(u"width", picture.width);
    header.SetInt(u"height", picture.height);
    header.SetInt(u"stride", picture.stride);
    CString subtype;
    GuidToString(subtype, picture.subtype);
    header.SetString(u"subtype", subtype);
    CString timeText;
    timeText.Format(u"%I64d", time);
    header.SetString(u"time", timeText);
    CString text;
    header.Write(text);
    return std::u16string(text.GetString(), text.GetLength());
}

class FrameServerBackend final : public WriterBackend {
public:
    ~FrameServerBackend() override { Close(); }

    HRESULT Configure(std::string_view, std::u16string_view) override { return S_FALSE; }
    HRESULT Send(std::string_view kind, std::u16string_view, std::u16string_view) override {
        // Every picture goes out whole: there is no key frame to ask for.
        return kind == "RequestRecoveryFrame" ? S_FALSE : E_NOTIMPL;
    }

    HRESULT Open(const OutputTarget& target, const EncodingSettings&,
                 const MediaFormat& format) override {
        Close();
        if (target.frameChannel.empty()) {
            return E_INVALIDARG;
        }
        m_format = format;
        m_effectTypeSent.assign(format.effects.size(), false);
        m_server = std::make_unique<FramePipeServer>(Reports());
        const std::u16string name = FrameServerPipeName(Utf8ToUtf16(target.frameChannel));
        HRESULT hr = m_server->Start(name.c_str(), 0);
        if (FAILED(hr)) {
            m_server.reset();
        }
        return hr;
    }

    WriteResult WriteVideo(const VideoPicture& picture) override {
        if (!m_server) {
            return {S_FALSE, 0};
        }
        // With no client connected nobody sees the picture, so it is neither converted nor run
        // through the effects, work every running program paid for each frame. A client that
        // connects gets the next picture converted and through the effects.
        const std::vector<ComPtr<FramePipeClient>> clients = m_server->Clients();
        if (clients.empty()) {
            return {S_OK, 0};
        }
        ClientPicture& converted = m_converted;
        if (!ToClientPicture(picture, m_format.compression, &converted)) {
            return {E_INVALIDARG, 0};
        }
        RunEffects(converted);
        ComPtr<CJXPipesMsg> message(new CJXPipesMsg());
        BYTE* payload = nullptr;
        const std::u16string header = ClientFrameHeader(m_number++, converted, picture.time);
        HRESULT hr =
            message->SetHeader(header.c_str(), static_cast<UINT>(converted.bytes.size()), &payload);
        if (FAILED(hr)) {
            return {hr, 0};
        }
        std::copy(converted.bytes.begin(), converted.bytes.end(), payload);
        for (const ComPtr<FramePipeClient>& client : clients) {
            client->Offer(message.Get());
        }
        return {S_OK, static_cast<LONGLONG>(converted.bytes.size())};
    }

    WriteResult WriteAudio(const AudioSamples&) override { return {S_OK, 0}; }

    void Close() override {
        if (m_server) {
            m_server.reset();
        }
    }

private:
    // The effects that are on change the picture in place, each told the picture's type with
    // its first picture; one that refuses the type is passed over.
    void RunEffects(ClientPicture& picture) {
        for (std::size_t index = 0; index < m_format.effects.size(); ++index) {
            const FrameEffect& effect = m_format.effects[index];
            if (!effect.enabled->load()) {
                continue;
            }
            ComPtr<IMediaSample> sample(
                new CMediaSample(picture.bytes.data(), static_cast<LONG>(picture.bytes.size())));
            if (!m_effectTypeSent[index]) {
                AM_MEDIA_TYPE* type = devices::NewMediaType(devices::MakeVideoType(
                    picture.subtype, picture.width, picture.height, m_format.frameTime));
                sample->SetMediaType(type);
                DeleteMediaType(type);
                m_effectTypeSent[index] = true;
            }
            effect.input->Receive(sample.Get());
        }
    }

    MediaFormat m_format;
    std::vector<bool> m_effectTypeSent;
    LONGLONG m_number = 0;
    // Kept from picture to picture: a fresh picture-sized buffer each time cost the output a
    // cleared allocation and its page faults per picture, even with no client reading.
    ClientPicture m_converted;
    std::unique_ptr<FramePipeServer> m_server;
};

}  // namespace

std::unique_ptr<WriterBackend> CreateFrameServerBackend() {
    return std::make_unique<FrameServerBackend>();
}

std::u16string FrameServerPipeName(std::u16string_view channel) {
    return u"\\\\.\\pipe\\" + std::u16string(channel) + u"_VIDEO";
}

}  // namespace haldor::mediagraph
