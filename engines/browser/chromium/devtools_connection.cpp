#include "engines/browser/chromium/devtools_connection.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engines/browser/chromium/devtools_message.h"
#include "engines/browser/chromium/devtools_message_reader.h"

namespace haldor::chromium {

namespace {

constexpr std::size_t kReadChunk = std::size_t(256) << 10;

DevToolsReply Failure(std::string why) {
    DevToolsReply reply;
    reply.error = std::move(why);
    return reply;
}

}  // namespace

struct DevToolsConnection::State {
    explicit State(process_start::StreamEnd end, DevToolsLimits given)
        : stream(std::move(end)), limits(given), reader(given.message) {}

    process_start::StreamEnd stream;
    const DevToolsLimits limits;
    DevToolsMessageReader reader;  // the reading thread's alone

    std::mutex lock;               // guards what follows
    std::condition_variable wake;  // the writing thread: a command queued, or the end
    bool open = true;
    std::int64_t nextId = 1;
    std::deque<std::string> outgoing;
    std::size_t outgoingBytes = 0;
    std::map<std::int64_t, ReplyHandler> waiting;
    std::map<std::string, std::weak_ptr<DevToolsListener>> listeners;
    std::size_t dropped = 0;

    std::thread readingThread;
    std::thread writingThread;

    // Marks the conversation ended and hands back what must hear of it, to be told without
    // the lock.
    void End(std::map<std::int64_t, ReplyHandler>& failed,
             std::vector<std::shared_ptr<DevToolsListener>>& lost) {
        std::lock_guard hold(lock);
        if (!open) {
            return;
        }
        open = false;
        failed.swap(waiting);
        for (auto& [session, weak] : listeners) {
            if (auto listener = weak.lock()) {
                lost.push_back(std::move(listener));
            }
        }
        listeners.clear();
        outgoing.clear();
        outgoingBytes = 0;
        wake.notify_all();
    }

    void EndAndTell() {
        std::map<std::int64_t, ReplyHandler> failed;
        std::vector<std::shared_ptr<DevToolsListener>> lost;
        End(failed, lost);
        stream.Shutdown();
        for (auto& [id, handler] : failed) {
            if (handler) {
                handler(Failure("the browser process is gone"));
            }
        }
        for (const auto& listener : lost) {
            listener->OnConnectionLost();
        }
    }

    void Dispatch(std::string_view text) {
        std::optional<DevToolsMessage> message = ParseDevToolsMessage(text);
        if (!message) {
            std::lock_guard hold(lock);
            ++dropped;
            return;
        }
        if (message->id) {
            ReplyHandler handler;
            {
                std::lock_guard hold(lock);
                const auto found = waiting.find(*message->id);
                if (found == waiting.end()) {
                    return;
                }
                handler = std::move(found->second);
                waiting.erase(found);
            }
            if (handler) {
                DevToolsReply reply;
                reply.ok = !message->error;
                reply.error = message->error.value_or(std::string());
                reply.result = std::move(message->payload);
                handler(std::move(reply));
            }
            return;
        }
        std::shared_ptr<DevToolsListener> listener;
        {
            std::lock_guard hold(lock);
            const auto found = listeners.find(message->sessionId);
            if (found != listeners.end()) {
                listener = found->second.lock();
            }
        }
        if (listener) {
            listener->OnDevToolsEvent(message->method, std::move(message->payload));
        }
    }
};

DevToolsConnection::DevToolsConnection(process_start::StreamEnd stream, DevToolsLimits limits)
    : state_(std::make_shared<State>(std::move(stream), limits)) {
    state_->readingThread = std::thread(Read, state_);
    state_->writingThread = std::thread(Write, state_);
}

DevToolsConnection::~DevToolsConnection() {
    Close();
}

void DevToolsConnection::Read(std::shared_ptr<State> state) {
    std::vector<char> chunk(kReadChunk);
    const std::function<void(std::string_view)> dispatch = [&state](std::string_view text) {
        state->Dispatch(text);
    };
    for (;;) {
        const ssize_t got = state->stream.Receive(chunk.data(), chunk.size());
        if (got <= 0) {
            break;
        }
        const std::size_t droppedBefore = state->reader.Dropped();
        state->reader.Feed(chunk.data(), static_cast<std::size_t>(got), dispatch);
        if (const std::size_t more = state->reader.Dropped() - droppedBefore; more > 0) {
            std::lock_guard hold(state->lock);
            state->dropped += more;
        }
    }
    state->EndAndTell();
}

void DevToolsConnection::Write(std::shared_ptr<State> state) {
    for (;;) {
        std::string text;
        {
            std::unique_lock hold(state->lock);
            state->wake.wait(hold, [&] { return !state->open || !state->outgoing.empty(); });
            if (!state->open) {
                return;
            }
            text = std::move(state->outgoing.front());
            state->outgoing.pop_front();
            state->outgoingBytes -= text.size();
        }
        if (!state->stream.SendAll(text.data(), text.size())) {
            state->EndAndTell();
            return;
        }
    }
}

void DevToolsConnection::Send(std::string_view method, nlohmann::json params,
                              std::string_view sessionId, ReplyHandler handler) {
    const char* refusal = nullptr;
    {
        std::lock_guard hold(state_->lock);
        if (!state_->open) {
            refusal = "the browser process is gone";
        } else {
            const std::int64_t id = state_->nextId++;
            std::string text = DevToolsCommandText(id, method, params, sessionId);
            text.push_back('\0');
            if (state_->outgoingBytes + text.size() > state_->limits.queued) {
                refusal = "the browser process does not read its commands";
            } else {
                state_->outgoingBytes += text.size();
                state_->outgoing.push_back(std::move(text));
                state_->waiting.emplace(id, std::move(handler));
                state_->wake.notify_all();
            }
        }
    }
    if (refusal != nullptr && handler) {
        handler(Failure(refusal));
    }
}

DevToolsReply DevToolsConnection::Call(std::string_view method, nlohmann::json params,
                                       std::string_view sessionId, unsigned timeoutMs) {
    auto promise = std::make_shared<std::promise<DevToolsReply>>();
    std::future<DevToolsReply> reply = promise->get_future();
    Send(method, std::move(params), sessionId,
         [promise](DevToolsReply answer) { promise->set_value(std::move(answer)); });
    if (reply.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
        return Failure(std::string(method) + " was not answered in time");
    }
    return reply.get();
}

void DevToolsConnection::Listen(const std::string& sessionId,
                                std::weak_ptr<DevToolsListener> listener) {
    std::lock_guard hold(state_->lock);
    if (state_->open) {
        state_->listeners[sessionId] = std::move(listener);
    }
}

void DevToolsConnection::StopListening(const std::string& sessionId) {
    std::lock_guard hold(state_->lock);
    state_->listeners.erase(sessionId);
}

bool DevToolsConnection::Open() const {
    std::lock_guard hold(state_->lock);
    return state_->open;
}

std::size_t DevToolsConnection::DroppedMessages() const {
    std::lock_guard hold(state_->lock);
    return state_->dropped;
}

void DevToolsConnection::Close() {
    if (!state_) {
        return;
    }
    state_->EndAndTell();
    for (std::thread* thread : {&state_->readingThread, &state_->writingThread}) {
        if (!thread->joinable()) {
            continue;
        }
        if (thread->get_id() == std::this_thread::get_id()) {
            thread->detach();
        } else {
            thread->join();
        }
    }
}

}  // namespace haldor::chromium
