// The machine's sound server, reached with the client library of the PulseAudio protocol (which
// PulseAudio speaks, and PipeWire's PulseAudio service too).
//
// While connected, the server's sinks are the catalogue's render endpoints and its sources its
// capture endpoints (the sources that only hear a sink are that sink's loopback, not endpoints
// of their own), with the server's defaults as the default endpoints of every role; the
// catalogue's other endpoints are replaced. Endpoints that come and go, and defaults that move,
// are announced as the catalogue announces its changes. Streams play on a sink, hear a source,
// or hear what a sink plays through its monitor; volumes and mutes are the server's.
//
// When the connection is lost every server endpoint goes (streams answer
// AUDCLNT_E_DEVICE_INVALIDATED) and the connection is tried again every second; when it is back
// the endpoints come back. The client library runs one thread of its own; a second thread
// watches the connection.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/coreaudio/endpoint_stream.h"

namespace haldor::devices {

struct SoundServerOptions {
    // The server's address as the client library takes it ("unix:/path/to/socket"); empty for
    // the user's own server wherever the library's usual rules find it. No server is ever
    // started by the library.
    std::string address;
    // Told (on the watching thread) when the connection is lost and when it is back.
    std::function<void(const std::string& message)> log;
    // Called on the watching thread before each try to connect again, for whoever keeps the
    // server running.
    std::function<void()> beforeReconnect;
};

// Connects and takes the server's endpoints into the catalogue. S_OK once connected; otherwise
// the failure, with the library's reason in *why, and nothing is left running. A connection made
// before is ended first.
HRESULT ConnectSoundServer(const SoundServerOptions& options, std::string* why);
// Ends the connection and takes the server's endpoints out of the catalogue.
void DisconnectSoundServer();
// Whether a connection is kept (it may be lost and being tried again).
bool SoundServerKept();
// The number of the server's render and capture endpoints now, as "N outputs, M inputs".
std::string SoundServerSummary();

// A stream of a server endpoint (its serverName set). AUDCLNT_E_DEVICE_INVALIDATED while there
// is no connection or the device is gone.
HRESULT OpenServerStream(const EndpointEntry& endpoint, const StreamRequest& request,
                         std::shared_ptr<EndpointStream>* stream);
// Sets a server endpoint's volume and mute.
HRESULT SetServerEndpointVolume(const EndpointEntry& endpoint, const VolumeLevels& levels);

}  // namespace haldor::devices
