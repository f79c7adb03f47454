#include "app/error_log.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>

#include "app/log_file_name.h"
#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/environment/user_folder.h"
#include "platform/files/debug_output.h"
#include "platform/files/file_append.h"
#include "platform/files/standard_error.h"
#include "platform/ipc/named_pipes.h"
#include "platform/ipc/overlapped_io.h"
#include "platform/ipc/standard_error_pipe.h"
#include "platform/kernel/threads.h"

namespace {

constexpr DWORD kPipeBufferSize = 1024;
constexpr DWORD kPipeDefaultTimeOutMs = 120000;

// Counts the capture pipes of this process; the first name carries 1.
std::atomic<DWORD> g_pipeSequence{0};

}  // namespace

CString ErrorLogPipeName(DWORD processId, DWORD sequence) {
    CString name;
    name.Format(u"\\\\.\\Pipe\\ZorvicRemoteExeAnon.%08x.%08x", processId, sequence);
    return name;
}

CZorvicErrorLog::CZorvicErrorLog() : CJXPipesConn(0) {
    m_raw = 1;
}

CZorvicErrorLog::~CZorvicErrorLog() {
    Stop();
}

HRESULT CZorvicErrorLog::Start() {
    Stop();
    const CString name = ErrorLogPipeName(GetCurrentProcessId(), ++g_pipeSequence);
    {
        CAutoLock lock(&m_lock);
        m_pipeName = name;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read =
        CreateNamedPipeW(name.GetString(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, kPipeBufferSize,
                         kPipeBufferSize, kPipeDefaultTimeOutMs, &inheritable);
    if (read == INVALID_HANDLE_VALUE) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    HANDLE write =
        CreateFileW(name.GetString(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr);
    if (write == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        CloseHandle(read);
        return HRESULT_FROM_WIN32(error);
    }
    m_pipeRead = read;
    m_pipeWrite = write;
    // The client end waits at the listener until the server end takes it; it is there already,
    // so this answers at once.
    if (!ConnectNamedPipe(read, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
        const DWORD error = GetLastError();
        OutputDebugStringA("Create console error pipe failed\n");
        return HRESULT_FROM_WIN32(error);
    }
    // From here the connection owns the read end, also when Attach fails: its next Disconnect
    // closes it.
    m_pipeRead = nullptr;
    m_adoptedPipe = read;
    if (const HRESULT hr = Attach(read, nullptr, 0, 1); FAILED(hr)) {
        return hr;
    }
    if (const DWORD error = haldor::ipc::RedirectStandardErrorToPipe(write, &m_savedStandardError);
        error != ERROR_SUCCESS) {
        Stop();
        return HRESULT_FROM_WIN32(error);
    }
    return S_OK;
}

void CZorvicErrorLog::Stop() {
    if (m_savedStandardError.valid()) {
        haldor::ipc::RestoreStandardError(&m_savedStandardError);
        // New lines go to the restored descriptor now, but a thread that took the pipe before
        // may still be blocked in its write until the I/O thread makes room; closing the pipe
        // under it would lose its line.
        WaitForEarlierStandardErrorWrites();
    }
    // OnDisconnect reads what is still in the pipe before the I/O thread ends.
    Disconnect(0);
    m_adoptedPipe = nullptr;
    CloseHeldPipeEnds();
    if (m_lineLength > 0) {
        FlushLine();
    }
}

void CZorvicErrorLog::CloseHeldPipeEnds() {
    for (HANDLE* end : {&m_pipeRead, &m_pipeWrite}) {
        if (*end != nullptr) {
            CloseHandle(*end);
            *end = nullptr;
        }
    }
}

void CZorvicErrorLog::OnDisconnect() {
    // Bytes written before Stop that the I/O thread has not read yet. Only what the pipe holds
    // now is read, so that a child still writing cannot keep Stop from ending.
    DWORD left = 0;
    if (m_adoptedPipe == nullptr ||
        !PeekNamedPipe(m_adoptedPipe, nullptr, 0, nullptr, &left, nullptr)) {
        return;
    }
    BYTE chunk[256];
    while (left > 0) {
        DWORD got = 0;
        if (!ReadFile(m_adoptedPipe, chunk, std::min<DWORD>(left, sizeof chunk), &got, nullptr) ||
            got == 0) {
            return;
        }
        OnRawData(chunk, got);
        left -= std::min(left, got);
    }
}

HRESULT CZorvicErrorLog::OnRawData(const BYTE* bytes, UINT length) {
    {
        CAutoLock lock(&m_lock);
        if (m_logFile.valid()) {
            // A log file that cannot be written (a full disk) must not stop the capture.
            haldor::files::AppendToFile(m_logFile, bytes, length);
        }
    }
    TakeLineBytes(bytes, length);
    return S_OK;
}

void CZorvicErrorLog::TakeLineBytes(const BYTE* bytes, UINT length) {
    for (UINT i = 0; i < length; ++i) {
        const BYTE byte = bytes[i];
        if (byte == '\r') {
            FlushLine();
            m_lastWasCr = true;
        } else if (byte == '\n') {
            // "\r\n" ends one line, not two.
            if (!m_lastWasCr) {
                FlushLine();
            }
            m_lastWasCr = false;
        } else {
            if (m_lineLength == kMaxLineLength) {
                FlushLine();
            }
            m_line[m_lineLength++] = byte < 0x20 || byte == 0xFF ? ' ' : static_cast<char>(byte);
            m_lastWasCr = false;
        }
    }
}

void CZorvicErrorLog::FlushLine() {
    m_line[m_lineLength] = '\n';
    m_line[m_lineLength + 1] = '\0';
    {
        CAutoLock lock(&m_lock);
        if (m_debugOutput) {
            OutputDebugStringA(m_line);
        }
    }
    m_lineLength = 0;
}

void CZorvicErrorLog::SetDebugOutput(BOOL on) {
    CAutoLock lock(&m_lock);
    m_debugOutput = on;
}

HRESULT CZorvicErrorLog::SetLogOutputFile(const CString& name) {
    haldor::kernel::UniqueFd file;
    CString path;
    HRESULT hr = S_OK;
    if (!name.IsEmpty()) {
        std::string folder;
        if (const DWORD error = haldor::environment::CreateUserFolder(&folder);
            error != ERROR_SUCCESS) {
            hr = HRESULT_FROM_WIN32(error);
        } else {
            SYSTEMTIME now{};
            GetLocalTime(&now);
            path = LogFilePath(name, CString(folder.c_str()), now);
            hr = haldor::files::OpenFileForAppending(
                std::u16string_view(path.GetString(), path.GetLength()), &file);
        }
    }
    CAutoLock lock(&m_lock);
    if (FAILED(hr)) {
        path.Empty();
    }
    m_logFile = std::move(file);
    m_logFileName = path;
    return hr;
}

CString CZorvicErrorLog::LogOutputFileName() {
    CAutoLock lock(&m_lock);
    return m_logFileName;
}

CString CZorvicErrorLog::PipeName() {
    CAutoLock lock(&m_lock);
    return m_pipeName;
}

CZorvicErrorLog& TheErrorLog() {
    // Never destroyed: shut-down stops it, and it must outlive every static that might still
    // write to standard error.
    static auto* errorLog = new CZorvicErrorLog;
    return *errorLog;
}

HRESULT SetLogOutputFile(const CString& name) {
    return TheErrorLog().SetLogOutputFile(name);
}
