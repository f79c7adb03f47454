// Test helper: the other process of the pipe tests.
//   ipc_test_peer serve NAME   creates a server instance of the ASCII pipe NAME, prints "ready"
//                              (or "error N"), waits for one client, writes "hello" to it and
//                              then reads until the client goes away.
//   ipc_test_peer client NAME  opens NAME as a client, writes "ping <its pid>" and expects
//                              "pong" back; the exit code is 0 only when it came.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/hresult.h"
#include "platform/ipc/named_pipes.h"
#include "platform/ipc/overlapped_io.h"

namespace {

std::u16string Widen(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

int Serve(const std::u16string& name) {
    HANDLE pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, 0, PIPE_UNLIMITED_INSTANCES,
                                   512, 512, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        std::printf("error %u\n", GetLastError());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
        return 1;
    }
    DWORD written = 0;
    WriteFile(pipe, "hello", 5, &written, nullptr);
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr)) {
    }
    CloseHandle(pipe);
    return 0;
}

int Client(const std::u16string& name) {
    HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "ipc_test_peer: open failed: %u\n", GetLastError());
        return 1;
    }
    const std::string ping = "ping " + std::to_string(getpid());
    DWORD count = 0;
    if (!WriteFile(pipe, ping.data(), static_cast<DWORD>(ping.size()), &count, nullptr) ||
        count != ping.size()) {
        return 1;
    }
    std::string reply;
    char buffer[16];
    while (reply.size() < 4 && ReadFile(pipe, buffer, sizeof buffer, &count, nullptr)) {
        reply.append(buffer, count);
    }
    CloseHandle(pipe);
    return reply == "pong" ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: ipc_test_peer serve|client <ascii pipe name>\n", stderr);
        return 2;
    }
    const std::u16string name = Widen(argv[2]);
    if (std::strcmp(argv[1], "serve") == 0) {
        return Serve(name);
    }
    if (std::strcmp(argv[1], "client") == 0) {
        return Client(name);
    }
    return 2;
}
