// CZorvicErrorLog: the one place the program's log ends up. Everything the process, and each
// child it starts while the capture runs, writes to standard error goes through a pipe of the
// process's own; the raw bytes go to the optional log file, and the same bytes cut into lines
// go to the debugger output while that is switched on.
//
// Threads: OnRawData runs on the connection's I/O thread; SetLogOutputFile and SetDebugOutput
// on any other. The lock guards the log file and the debugger switch; the line buffer is only
// touched by the I/O thread, and by Stop once that thread has ended.
#pragma once

#include "common/pipes/pipe_connection.h"
#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/kernel/unique_fd.h"
#include "platform/text/cstring.h"

// The capture pipe's name: process id and sequence number, so that two processes, or two
// starts in one process, never share a pipe.
CString ErrorLogPipeName(DWORD processId, DWORD sequence);

class CZorvicErrorLog : public CJXPipesConn {
public:
    // Longest line handed to the debugger output; a longer one is cut into lines of this
    // length, so that a writer that never ends its line cannot grow the buffer.
    static constexpr int kMaxLineLength = 128;

    CZorvicErrorLog();
    ~CZorvicErrorLog() override;

    // Stops any capture, then creates a new pipe and makes its client end standard error.
    // S_OK, or the HRESULT of the step that failed; standard error then stays where it was.
    HRESULT Start();
    // Puts standard error back, waits for the writes that took the pipe before to end, hands on
    // what was written before (bytes that still wait in the pipe and the pending line), and
    // closes the pipe. Nothing happens when not started.
    void Stop();
    // Opens the log file `name` (see LogFilePath) for appending, replacing the previous one, or
    // closes it when `name` is empty. A file that cannot be opened leaves no log file (the
    // previous one is closed) and an empty name, and answers the open's HRESULT.
    HRESULT SetLogOutputFile(const CString& name);
    // The full path of the open log file; empty when there is none.
    CString LogOutputFileName();
    void SetDebugOutput(BOOL on);
    // Ends the pending line: it goes to the debugger output with a '\n' when that is on.
    void FlushLine();
    // The name of the pipe of the last Start; empty before the first.
    CString PipeName();

    HRESULT OnRawData(const BYTE* bytes, UINT length) override;
    void OnDisconnect() override;

private:
    void CloseHeldPipeEnds();
    void TakeLineBytes(const BYTE* bytes, UINT length);

    HANDLE m_pipeRead = nullptr;   // until the connection adopts it
    HANDLE m_pipeWrite = nullptr;  // descriptor 2 is a copy of it while capturing
    // The pipe the connection reads: not owned, kept to read what is left at Stop.
    HANDLE m_adoptedPipe = nullptr;
    haldor::kernel::UniqueFd m_savedStandardError;
    char m_line[kMaxLineLength + 2] = {};
    int m_lineLength = 0;
    bool m_lastWasCr = false;

    CCritSec m_lock;
    haldor::kernel::UniqueFd m_logFile;  // guarded by m_lock
    CString m_logFileName;               // guarded by m_lock
    BOOL m_debugOutput = TRUE;           // guarded by m_lock
    CString m_pipeName;                  // guarded by m_lock
};

// The process-wide error log, built on first use; start-up starts it, shut-down stops it.
CZorvicErrorLog& TheErrorLog();

// SetLogOutputFile of the process-wide error log, for the start-up setting and the property.
HRESULT SetLogOutputFile(const CString& name);
