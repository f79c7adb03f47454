#include "platform/net/winsock_startup.h"

#include <cstring>
#include <mutex>

#include "platform/base/hresult.h"
#include "platform/net/winsock_testing.h"

namespace {

constexpr WORD kHighestVersion = MAKEWORD(2, 2);
constexpr WORD kLowestVersion = MAKEWORD(1, 0);

struct WinsockState {
    std::mutex lock;
    WORD highestVersion = kHighestVersion;
    int startupError = 0;
    winsock_testing::Calls calls;
};

WinsockState& State() {
    static WinsockState* state = new WinsockState;
    return *state;
}

// Major version in the low byte, minor in the high one; compare the major first.
int VersionOrder(WORD version) {
    return LOBYTE(version) * 256 + HIBYTE(version);
}

}  // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
    if (data == nullptr) {
        return WSAEFAULT;
    }
    WinsockState& state = State();
    std::lock_guard guard(state.lock);
    if (state.startupError != 0) {
        return state.startupError;
    }
    if (VersionOrder(versionRequested) < VersionOrder(kLowestVersion)) {
        return WSAVERNOTSUPPORTED;
    }
    const bool capped = VersionOrder(versionRequested) > VersionOrder(state.highestVersion);
    std::memset(data, 0, sizeof(*data));
    data->wVersion = capped ? state.highestVersion : versionRequested;
    data->wHighVersion = state.highestVersion;
    std::strcpy(data->szDescription, "WinSock 2.0");
    std::strcpy(data->szSystemStatus, "Running");
    ++state.calls.startups;
    ++state.calls.outstanding;
    return 0;
}

int WSACleanup() {
    WinsockState& state = State();
    std::lock_guard guard(state.lock);
    ++state.calls.cleanups;
    if (state.calls.outstanding == 0) {
        SetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    --state.calls.outstanding;
    return 0;
}

int WSAGetLastError() {
    return static_cast<int>(GetLastError());
}

namespace winsock_testing {

void SetHighestVersion(WORD version) {
    WinsockState& state = State();
    std::lock_guard guard(state.lock);
    state.highestVersion = version;
}

void SetStartupError(int error) {
    WinsockState& state = State();
    std::lock_guard guard(state.lock);
    state.startupError = error;
}

Calls GetCalls() {
    WinsockState& state = State();
    std::lock_guard guard(state.lock);
    return state.calls;
}

void Reset() {
    WinsockState& state = State();
    std::lock_guard guard(state.lock);
    state.highestVersion = kHighestVersion;
    state.startupError = 0;
    state.calls = {};
}

}  // namespace winsock_testing
