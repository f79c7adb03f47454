#include "common/pipes/pipe_test_support.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock/clock.h"
#include "platform/ipc/named_pipes.h"
#include "platform/ipc/overlapped_io.h"
#include "platform/kernel/events.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"

namespace pipe_testing {

std::u16string ProcessOwnName(std::u16string_view stem) {
    const std::string id = std::to_string(GetCurrentProcessId());
    return std::u16string(stem) + std::u16string(id.begin(), id.end());
}

std::u16string UniquePipeName() {
    static std::atomic<int> counter{0};
    const std::string number = std::to_string(++counter);
    return ProcessOwnName(u"\\\\.\\pipe\\haldor-test-") + u"-" +
           std::u16string(number.begin(), number.end());
}

Bytes Body(DWORD tag, const Bytes& rest) {
    Bytes body(4);
    StoreLittleEndian32(body.data(), tag);
    body.insert(body.end(), rest.begin(), rest.end());
    return body;
}

Bytes Utf16(std::u16string_view text, bool withNul) {
    Bytes bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    if (withNul) {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

Bytes MessageBody(std::u16string_view header, const Bytes& payload) {
    return Body(PIPE_TAG_MSG, Concat(Utf16(header), payload));
}

Bytes Frame(const Bytes& body) {
    Bytes frame(4);
    StoreLittleEndian32(frame.data(), static_cast<DWORD>(body.size()));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

Bytes BodyOf(const CJXPipesMsg& message) {
    return Bytes(message.GetBody(), message.GetBody() + message.GetTotalSize());
}

Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

HRESULT RecordingConnection::OnFrame(const BYTE* body, UINT length) {
    Change([&] { m_frameLengths.push_back(length); });
    return CJXPipesConn::OnFrame(body, length);
}

HRESULT RecordingConnection::OnMessage(const WCHAR* header, const BYTE* payload, UINT length) {
    Change([&] {
        m_messages.push_back(
            {header, payload == nullptr,
             payload != nullptr ? Bytes(payload, payload + length) : Bytes(length)});
    });
    return m_messageResult.load();
}

HRESULT RecordingConnection::OnRawData(const BYTE* bytes, UINT length) {
    Change([&] { m_rawChunks.emplace_back(bytes, bytes + length); });
    return S_OK;
}

INT RecordingConnection::FilterSend(CJXPipesMsg* message) {
    Change([&] { m_filteredBodies.push_back(BodyOf(*message)); });
    return m_filter ? m_filter(*message) : 0;
}

INT RecordingConnection::OnSent(CJXPipesMsg* message) {
    Change([&] { m_sentBodies.push_back(BodyOf(*message)); });
    return 0;
}

DWORD RecordingConnection::Wait(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds) {
    // Counted on entry. The paused wait is the one on the stop and reading-enabled events; the
    // main wait has three.
    Change([&] {
        if (count == 2) {
            ++m_pausedWaits;
        } else if (count == 3) {
            ++m_mainWaits;
        }
    });
    if (count == 3 && m_holdMainWaitsUntilStop) {
        Change([&] { m_holding = true; });
        CJXPipesConn::Wait(1, handles, FALSE, INFINITE);
    }
    return CJXPipesConn::Wait(count, handles, waitAll, milliseconds);
}

void RecordingConnection::Note(char event) {
    Change([&] { m_events += event; });
}

bool RecordingConnection::WaitUntil(const std::function<bool()>& done) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kRealLimitMs);
    std::unique_lock lock(m_mutex);
    for (;;) {
        // `done` takes the lock itself; a change while it runs moves the generation on, so the
        // wait below does not miss it.
        const std::uint64_t generation = m_generation;
        lock.unlock();
        if (done()) {
            return true;
        }
        lock.lock();
        if (!m_changed.wait_until(lock, deadline, [&] { return m_generation != generation; })) {
            lock.unlock();
            return done();
        }
    }
}

bool RecordingConnection::WaitForMessages(std::size_t count) {
    return WaitUntil([&] { return MessageCount() >= count; });
}

bool RecordingConnection::WaitForEvents(const std::string& events) {
    if (WaitUntil([&] { return Events() == events; })) {
        return true;
    }
    ADD_FAILURE() << "callbacks \"" << Events() << "\", awaited \"" << events << "\"";
    return false;
}

std::vector<ReceivedMessage> RecordingConnection::Messages() {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

std::size_t RecordingConnection::MessageCount() {
    std::lock_guard lock(m_mutex);
    return m_messages.size();
}

std::vector<Bytes> RecordingConnection::FilteredBodies() {
    std::lock_guard lock(m_mutex);
    return m_filteredBodies;
}

std::vector<Bytes> RecordingConnection::SentBodies() {
    std::lock_guard lock(m_mutex);
    return m_sentBodies;
}

std::vector<UINT> RecordingConnection::FrameLengths() {
    std::lock_guard lock(m_mutex);
    return m_frameLengths;
}

std::vector<Bytes> RecordingConnection::RawChunks() {
    std::lock_guard lock(m_mutex);
    return m_rawChunks;
}

std::string RecordingConnection::Events() {
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::size_t RecordingConnection::QueuedMessages() {
    CAutoLock lock(&m_sendLock);
    return m_sendQueue.Count();
}

ComPtr<CJXPipesMsg> RecordingConnection::TakeQueued() {
    CAutoLock lock(&m_sendLock);
    return m_sendQueue.PopFront();
}

bool RawPeer::Open(const std::u16string& name) {
    Close();
    const ULONGLONG end = GetTickCount64() + kRealLimitMs;
    while (GetTickCount64() < end) {
        HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            m_pipe = pipe;
            return true;
        }
        // The server may not have created its instance yet.
        WaitNamedPipeW(name.c_str(), 20);
        Sleep(1);
    }
    return false;
}

namespace {

// Runs one overlapped operation to its end, bounded in time; the bytes moved, or nothing.
template <class Start>
bool Complete(HANDLE pipe, Start start, DWORD* bytes) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    bool ok = start(&overlapped, bytes);
    if (!ok && GetLastError() == ERROR_IO_PENDING) {
        if (WaitForSingleObject(event, kRealLimitMs) != WAIT_OBJECT_0) {
            CancelIo(pipe);
        }
        ok = GetOverlappedResult(pipe, &overlapped, bytes, TRUE);
    }
    CloseHandle(event);
    return ok;
}

}  // namespace

bool RawPeer::Write(const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        bool ok = Complete(
            m_pipe,
            [&](OVERLAPPED* overlapped, DWORD* count) {
                return WriteFile(m_pipe, bytes.data() + done,
                                 static_cast<DWORD>(bytes.size() - done), count, overlapped);
            },
            &written);
        if (!ok || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

bool RawPeer::Read(std::size_t count, Bytes* out) {
    out->assign(count, 0);
    std::size_t done = 0;
    while (done < count) {
        DWORD read = 0;
        bool ok = Complete(
            m_pipe,
            [&](OVERLAPPED* overlapped, DWORD* bytes) {
                return ReadFile(m_pipe, out->data() + done, static_cast<DWORD>(count - done), bytes,
                                overlapped);
            },
            &read);
        if (!ok || read == 0) {
            return false;
        }
        done += read;
    }
    return true;
}

bool RawPeer::ReadMessage(ReceivedMessage* out) {
    Bytes prefix;
    Bytes body;
    if (!Read(kPipeFramePrefixBytes, &prefix) || !Read(LoadLittleEndian32(prefix.data()), &body) ||
        body.size() < 6 || LoadLittleEndian32(body.data()) != PIPE_TAG_MSG) {
        return false;
    }
    out->header.clear();
    std::size_t at = 4;
    for (; at + 1 < body.size(); at += 2) {
        const auto unit = static_cast<char16_t>(body[at] | (body[at + 1] << 8));
        if (unit == 0) {
            break;
        }
        out->header.push_back(unit);
    }
    if (at + 1 >= body.size()) {
        return false;
    }
    out->payload.assign(body.begin() + static_cast<std::ptrdiff_t>(at + 2), body.end());
    out->payloadNull = out->payload.empty();
    return true;
}

DWORD RawPeer::ReadUntilClosed() {
    const ULONGLONG end = GetTickCount64() + kRealLimitMs;
    BYTE byte = 0;
    while (GetTickCount64() < end) {
        DWORD read = 0;
        if (!Complete(
                m_pipe,
                [&](OVERLAPPED* overlapped, DWORD* bytes) {
                    return ReadFile(m_pipe, &byte, 1, bytes, overlapped);
                },
                &read)) {
            return GetLastError();
        }
    }
    return 0;
}

DWORD RawPeer::Available() {
    DWORD available = 0;
    PeekNamedPipe(m_pipe, nullptr, 0, nullptr, &available, nullptr);
    return available;
}

void RawPeer::Close() {
    if (m_pipe != nullptr) {
        CloseHandle(m_pipe);
        m_pipe = nullptr;
    }
}

}  // namespace pipe_testing
