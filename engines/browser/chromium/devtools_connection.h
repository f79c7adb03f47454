// The DevTools conversation with the browser process over its private stream: commands go out
// in the order they were sent, on a writing thread, so a browser process that stops reading
// never blocks a caller; replies and events come in on a reading thread. A reply goes to the
// handler its command was sent with; an event goes to the listener of its session.
//
// Bounds: an incoming message longer than the message limit is dropped; commands waiting to be
// written beyond the queue limit fail at once. Either way the browser process cannot make this
// side hold more than those limits.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/module/piped_child.h"

namespace haldor::chromium {

struct DevToolsReply {
    bool ok = false;
    nlohmann::json result = nlohmann::json::object();
    std::string error;  // why not: the browser's own error, or that the connection ended
};
using ReplyHandler = std::function<void(DevToolsReply)>;

// Hears the events of one session, or of the browser itself. Called on the reading thread, in
// the order the events came, with no lock of the connection held: it must not wait for a reply.
class DevToolsListener {
public:
    virtual ~DevToolsListener() = default;
    virtual void OnDevToolsEvent(const std::string& method, nlohmann::json params) = 0;
    // The conversation ended (the browser process is gone or the connection closed); no event
    // follows.
    virtual void OnConnectionLost() = 0;
};

struct DevToolsLimits {
    std::size_t message = std::size_t(256) << 20;  // bytes of one incoming message
    std::size_t queued = std::size_t(64) << 20;    // bytes of commands not yet written
};

class DevToolsConnection {
public:
    // Starts talking over `stream`, which the connection keeps.
    DevToolsConnection(process_start::StreamEnd stream, DevToolsLimits limits = {});
    // Close().
    ~DevToolsConnection();
    DevToolsConnection(const DevToolsConnection&) = delete;
    DevToolsConnection& operator=(const DevToolsConnection&) = delete;

    // Queues a command for the browser (`sessionId` empty) or one session. `handler`, when
    // given, gets the reply on the reading thread; a command that cannot be queued (the queue is
    // full, the connection ended) fails at once, on the calling thread.
    void Send(std::string_view method, nlohmann::json params, std::string_view sessionId,
              ReplyHandler handler = {});
    // Sends and waits up to `timeoutMs` real milliseconds for the reply: a failed reply after
    // that, or when the connection ends first. Never on the reading thread.
    DevToolsReply Call(std::string_view method, nlohmann::json params, std::string_view sessionId,
                       unsigned timeoutMs);

    // The listener of `sessionId` ("" for the browser's own events), held weakly; a second
    // registration replaces the first.
    void Listen(const std::string& sessionId, std::weak_ptr<DevToolsListener> listener);
    void StopListening(const std::string& sessionId);

    // False once the conversation ended.
    bool Open() const;
    // Incoming messages dropped for their length so far.
    std::size_t DroppedMessages() const;

    // Ends the conversation: the stream is shut both ways, the threads end, and every command
    // still waiting for its reply fails. From a handler or a listener (the reading thread) it
    // does not wait for that thread, which ends once it returns.
    void Close();

private:
    struct State;
    static void Read(std::shared_ptr<State> state);
    static void Write(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

}  // namespace haldor::chromium
