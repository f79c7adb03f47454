// Helpers for the pipe tests: frame builders, a connection that records its callbacks, and a
// bare client end that writes and reads exact bytes. Test code only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/pipes/pipe_connection.h"
#include "platform/base/types.h"

namespace pipe_testing {

using Bytes = std::vector<BYTE>;

// Below the watchdog's limit, so that a wait that fails is reported as a failure.
constexpr DWORD kRealLimitMs = 10000;

// `stem` followed by this process's id. Pipe names are machine-wide and other test processes
// run at the same time (CTest's shards, other checkouts), so a name part that the tests of one
// process share, such as the application name of the in-game pages' pipes, carries this.
std::u16string ProcessOwnName(std::u16string_view stem);
// A pipe name no other test of this run uses: "\\.\pipe\haldor-test-<pid>-<n>".
std::u16string UniquePipeName();

// A body: the tag, then the bytes given.
Bytes Body(DWORD tag, const Bytes& rest);
// The UTF-16LE bytes of a text, with its NUL when asked.
Bytes Utf16(std::u16string_view text, bool withNul = true);
// A body of tag PIPE_TAG_MSG: header, NUL, payload.
Bytes MessageBody(std::u16string_view header, const Bytes& payload = {});
// A length prefix and the body.
Bytes Frame(const Bytes& body);
// The body a message goes on the wire with.
Bytes BodyOf(const CJXPipesMsg& message);
Bytes Concat(const Bytes& a, const Bytes& b);

// One delivered message, copied out of the callback.
struct ReceivedMessage {
    std::u16string header;
    bool payloadNull;
    Bytes payload;
};

// A connection that records what its callbacks see. Callback results and filters are set
// before the connection starts.
class RecordingConnection : public CJXPipesConn {
public:
    RecordingConnection() : CJXPipesConn(0) {}
    ~RecordingConnection() override { Disconnect(0); }

    HRESULT OnFrame(const BYTE* body, UINT length) override;
    HRESULT OnMessage(const WCHAR* header, const BYTE* payload, UINT length) override;
    HRESULT OnRawData(const BYTE* bytes, UINT length) override;
    void OnConnect() override { Note('C'); }
    void OnDisconnect() override { Note('D'); }
    void OnThreadExit() override { Note('X'); }
    INT FilterSend(CJXPipesMsg* message) override;
    INT OnSent(CJXPipesMsg* message) override;
    DWORD Wait(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) override;

    // Waits (at most kRealLimitMs of real time) until `done` holds; its last answer.
    bool WaitUntil(const std::function<bool()>& done);
    bool WaitForMessages(std::size_t count);
    bool WaitForEvents(const std::string& events);

    // Copies of the recorded state.
    std::vector<ReceivedMessage> Messages();
    std::size_t MessageCount();
    // The bodies of the messages FilterSend was asked about and OnSent was called for, in order.
    std::vector<Bytes> FilteredBodies();
    std::vector<Bytes> SentBodies();
    std::vector<UINT> FrameLengths();
    std::vector<Bytes> RawChunks();
    std::string Events();  // C: OnConnect, D: OnDisconnect, X: OnThreadExit
    // How often the I/O thread has entered a wait while its reading was paused.
    int PausedWaits() { return m_pausedWaits.load(); }
    // How often it has entered its main wait (stop, read done, send).
    int MainWaits() { return m_mainWaits.load(); }

    // The send queue, as a derived class reaches it.
    std::size_t QueuedMessages();
    ComPtr<CJXPipesMsg> TakeQueued();

    // While set, each main wait first waits for the stop request, so that whatever completed
    // meanwhile is seen together with it. Holding() tells that the thread is held there.
    std::atomic<bool> m_holdMainWaitsUntilStop{false};
    bool Holding() { return m_holding.load(); }

    std::atomic<HRESULT> m_messageResult{S_OK};
    std::function<INT(CJXPipesMsg&)> m_filter;

private:
    void Note(char event);
    // Runs `change` under the lock and wakes every WaitUntil.
    template <class F>
    void Change(F change) {
        {
            std::lock_guard lock(m_mutex);
            change();
            ++m_generation;
        }
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_generation = 0;
    std::vector<ReceivedMessage> m_messages;
    std::vector<Bytes> m_filteredBodies;
    std::vector<Bytes> m_sentBodies;
    std::vector<UINT> m_frameLengths;
    std::vector<Bytes> m_rawChunks;
    std::string m_events;
    std::atomic<int> m_pausedWaits{0};
    std::atomic<int> m_mainWaits{0};
    std::atomic<bool> m_holding{false};
};

// The client end of a pipe, driven by the test: exact writes, exact reads, each bounded in time.
class RawPeer {
public:
    RawPeer() = default;
    ~RawPeer() { Close(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Opens the client end, retrying while the server is not there yet or busy.
    bool Open(const std::u16string& name);
    bool Write(const Bytes& bytes);
    // Exactly `count` bytes; false when they did not all arrive in time or the link failed.
    bool Read(std::size_t count, Bytes* out);
    // One whole frame of tag PIPE_TAG_MSG, taken apart; false when it did not arrive whole in
    // time, the link failed or the frame is of another kind.
    bool ReadMessage(ReceivedMessage* out);
    // Waits until a read fails (the server closed its end); its error, 0 when none in time.
    DWORD ReadUntilClosed();
    // Bytes waiting to be read.
    DWORD Available();
    void Close();
    // Hands the handle over to the caller.
    HANDLE Detach() { return std::exchange(m_pipe, nullptr); }

private:
    HANDLE m_pipe = nullptr;
};

}  // namespace pipe_testing
