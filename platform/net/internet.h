// Asynchronous web requests in the manner of the platform's internet functions: a session opened
// with INTERNET_FLAG_ASYNC, a status callback, URL requests that complete later, and reads into
// the caller's buffer. The transfers run on libcurl, one worker thread per request, and the
// status callback is called from those threads.
//
// Only http and https are fetched. TLS certificates are checked; redirects are followed up to
// ten times and never from https to http; a connection that cannot be made in 30 seconds, or a
// transfer that moves no byte for 60 seconds, fails. A server's error page is read as any body:
// the request completes with the page, as the platform's functions do.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

using HINTERNET = void*;

// The platform's failure codes of internet requests, as the thread's last error or in a
// completion.
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_INVALID_CA = 12045;
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_HTTP_REDIRECT_FAILED = 12156;
constexpr DWORD ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_FLAG_ASYNC = 0x10000000;
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000;
constexpr DWORD INTERNET_FLAG_PRAGMA_NOCACHE = 0x00000100;
constexpr DWORD FTP_TRANSFER_TYPE_BINARY = 0x00000002;
constexpr DWORD IRF_ASYNC = 0x00000001;

// Statuses the callback receives: the request handle exists (`info` points to an
// INTERNET_ASYNC_RESULT whose dwResult is the handle), and an operation that answered
// ERROR_IO_PENDING completed (dwResult non-zero on success, else 0 with dwError).
constexpr DWORD INTERNET_STATUS_HANDLE_CREATED = 60;
constexpr DWORD INTERNET_STATUS_REQUEST_COMPLETE = 100;

struct INTERNET_ASYNC_RESULT {
    DWORD_PTR dwResult;
    DWORD dwError;
};

using INTERNET_STATUS_CALLBACK = void (*)(HINTERNET handle, DWORD_PTR context, DWORD status,
                                          LPVOID info, DWORD infoLength);
// What InternetSetStatusCallbackW answers for a handle it cannot take a callback on.
INTERNET_STATUS_CALLBACK InternetInvalidStatusCallback();

struct INTERNET_BUFFERSW {
    DWORD dwStructSize = sizeof(INTERNET_BUFFERSW);
    INTERNET_BUFFERSW* Next = nullptr;
    LPCWSTR lpcszHeader = nullptr;
    DWORD dwHeadersLength = 0;
    DWORD dwHeadersTotal = 0;
    LPVOID lpvBuffer = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBufferTotal = 0;
    DWORD dwOffsetLow = 0;
    DWORD dwOffsetHigh = 0;
};

// A session. Only asynchronous sessions are offered: without INTERNET_FLAG_ASYNC, or with an
// access type other than the two above, null with ERROR_INVALID_PARAMETER. With
// INTERNET_OPEN_TYPE_PRECONFIG the proxy of the environment is used ("http_proxy", ...), except
// for the loopback host; proxy and bypass list must be null.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass,
                        DWORD flags);
// Sets the session's status callback (null removes it) and answers the one it replaces;
// InternetInvalidStatusCallback() for a handle that is no session.
INTERNET_STATUS_CALLBACK InternetSetStatusCallbackW(HINTERNET session,
                                                    INTERNET_STATUS_CALLBACK callback);
// Starts a request for `url` with `context` handed to the callback. It always completes later:
// INTERNET_STATUS_HANDLE_CREATED is called on the calling thread before the call returns null
// with ERROR_IO_PENDING; INTERNET_STATUS_REQUEST_COMPLETE follows from the request's thread once
// the response's body starts (or the transfer ended). Null at once with
// ERROR_INTERNET_UNRECOGNIZED_SCHEME for an address that is not http or https, and with
// ERROR_INVALID_HANDLE for a handle that is no session. Headers are not supported (they must be
// null). Failures after the start come in the completion: ERROR_INTERNET_NAME_NOT_RESOLVED,
// ERROR_INTERNET_CANNOT_CONNECT, ERROR_INTERNET_TIMEOUT, ..., and ERROR_ACCESS_DENIED when the
// session refuses every address the host resolved to (SetInternetPublicAddressesOnly).
HINTERNET InternetOpenUrlW(HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD headersLength,
                           DWORD flags, DWORD_PTR context);
// Reads body bytes into buffers->lpvBuffer, at most buffers->dwBufferLength, which becomes the
// count read (0 at the end of the body). TRUE when bytes (or the end) were at hand; FALSE with
// ERROR_IO_PENDING when not yet: the buffer must stay valid until INTERNET_STATUS_REQUEST_COMPLETE
// reports the read done (dwBufferLength then holds the count). FALSE with the transfer's failure
// once it failed, with ERROR_INTERNET_INCORRECT_HANDLE_STATE before the request opened or while
// a read is pending, and ERROR_INTERNET_INCORRECT_HANDLE_TYPE for a handle that is no request.
BOOL InternetReadFileExW(HINTERNET request, INTERNET_BUFFERSW* buffers, DWORD flags,
                         DWORD_PTR context);
// Ends a request (its transfer stops and no further callback is made for it once this returns,
// unless it is called from that callback) or a session with the requests made in it. FALSE with
// ERROR_INVALID_HANDLE for an unknown handle.
BOOL InternetCloseHandle(HINTERNET handle);

// This system's own setting of a session: with `publicOnly`, its requests connect to no address
// of this machine or of a private network (address_scope.h), neither the one a host name
// resolves to nor any a redirect leads to, and they take no proxy, so that the address checked
// is the one connected to. FALSE with ERROR_INVALID_HANDLE for a handle that is no session.
BOOL SetInternetPublicAddressesOnly(HINTERNET session, BOOL publicOnly);
