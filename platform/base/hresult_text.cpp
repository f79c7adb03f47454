#include "platform/base/hresult_text.h"

#include <cstdio>

namespace {

struct HresultName {
    HRESULT hr;
    std::string_view text;
};

constexpr HresultName kHresultNames[] = {
    {S_OK, "success"},
    {S_FALSE, "success, nothing done"},
    {E_NOTIMPL, "not implemented"},
    {E_NOINTERFACE, "no such interface"},
    {E_POINTER, "invalid pointer"},
    {E_ABORT, "aborted"},
    {E_FAIL, "unspecified failure"},
    {E_UNEXPECTED, "unexpected failure"},
    {E_ACCESSDENIED, "access denied"},
    {E_HANDLE, "invalid handle"},
    {E_OUTOFMEMORY, "out of memory"},
    {E_INVALIDARG, "invalid argument"},
    {REGDB_E_CLASSNOTREG, "class not registered"},
    {CO_E_SERVER_EXEC_FAILURE, "the program could not be started"},
    {MK_E_UNAVAILABLE, "no such object is running"},
    {RPC_E_DISCONNECTED, "the program went away"},
    {RPC_E_TIMEOUT, "no answer in time"},
    {RPC_E_INVALIDMETHOD, "not handled"},
    {DISP_E_MEMBERNOTFOUND, "no such member"},
    {DISP_E_UNKNOWNNAME, "unknown name"},
    {DISP_E_TYPEMISMATCH, "type mismatch"},
    {DISP_E_BADPARAMCOUNT, "wrong number of arguments"},
    {CONNECT_E_NOCONNECTION, "no such connection"},
    {CONNECT_E_ADVISELIMIT, "too many event sinks on one connection"},
    {HRESULT_FROM_WIN32(ERROR_PIPE_BUSY),
     "the program serves as many clients as it takes; try again later"},
    {HRESULT_FROM_WIN32(ERROR_TIMEOUT), "the program closed the connection, which stayed idle"},
    {HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA),
     "the user's clients hold as many studios as they may"},
    {HRESULT_FROM_WIN32(ERROR_NOT_FOUND), "not found"},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "file not found"},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "path not found"},
    {HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS), "already exists"},
    {HRESULT_FROM_WIN32(ERROR_DISK_FULL), "disk full"},
    {HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), "file too large"},
    {HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "invalid data"},
    // The socket errors a stream's connection ends with.
    {HRESULT_FROM_WIN32(10053), "connection aborted"},
    {HRESULT_FROM_WIN32(10054), "connection reset by the server"},
    {HRESULT_FROM_WIN32(10060), "connection timed out"},
    {HRESULT_FROM_WIN32(10061), "connection refused"},
    {HRESULT_FROM_WIN32(10065), "host unreachable"},
};

}  // namespace

std::string_view HresultMeaning(HRESULT hr) {
    for (const HresultName& name : kHresultNames) {
        if (name.hr == hr) {
            return name.text;
        }
    }
    return "unknown failure";
}

std::string HresultText(HRESULT hr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return std::string(code) + " (" + std::string(HresultMeaning(hr)) + ")";
}
