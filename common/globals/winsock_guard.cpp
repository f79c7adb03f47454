#include "common/globals/winsock_guard.h"

#include "platform/net/winsock_startup.h"

namespace {

constexpr WORD kWantedVersion = MAKEWORD(2, 2);

}  // namespace

WinsockGuard::~WinsockGuard() {
    if (started_ != 0) {
        WSACleanup();
        started_ = 0;
    }
}

bool WinsockGuard::Start() {
    CAutoLock hold(&lock_);
    if (started_ == 0) {
        WSADATA data{};
        if (WSAStartup(kWantedVersion, &data) == 0) {
            if (data.wVersion == kWantedVersion) {
                started_ = 1;
            } else {
                WSACleanup();
            }
        }
    }
    return started_ != 0;
}

bool WinsockGuard::IsStarted() {
    CAutoLock hold(&lock_);
    return started_ != 0;
}
