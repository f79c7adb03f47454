// The start and clean-up of the sockets library: a process-wide count of starts, each matched by
// a clean-up. Nothing else of the sockets interface lives here yet. The version granted is the
// one asked for, capped at the highest this library offers (2.2; tests change it through
// winsock_testing.h to drive a caller's other-version branch).
#pragma once

#include "platform/base/types.h"

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;
constexpr int SOCKET_ERROR = -1;

constexpr int WSAEFAULT = 10014;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
};

// 0 with `*data` filled and the start counted; otherwise the error, nothing counted and `*data`
// untouched: WSAEFAULT for null data, WSAVERNOTSUPPORTED for a version below 1.0. Versions are
// MAKEWORD(major, minor).
int WSAStartup(WORD versionRequested, WSADATA* data);

// Undoes one start: 0, or SOCKET_ERROR with WSANOTINITIALISED as the last error when no start is
// left to undo.
int WSACleanup();

int WSAGetLastError();
