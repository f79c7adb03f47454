// An RTMP server for tests: nginx with its RTMP module, started on a free loopback port with a
// configuration written into a temporary folder, recording every stream it receives into that
// folder ("<stream name>.flv"). Test code only; nginx is installed by scripts/setup.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/clock/test_watchdog.h"
#include "platform/kernel/handles.h"
#include "platform/module/child_process_test_support.h"
#include "platform/net/tcp_listener.h"
#include "platform/net/tcp_testing.h"

namespace haldor::mediagraph::testing {

// A loopback port nothing listens on now; 0 when none was found.
inline WORD FreePort() {
    std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const WORD port = static_cast<WORD>(20000 + random() % 40000);
        int error = 0;
        if (HANDLE listener = haldor::net::ListenTcp(port, &error)) {
            CloseHandle(listener);
            return port;
        }
    }
    return 0;
}

inline bool Accepts(WORD port) {
    HANDLE connection = tcp_testing::ConnectLoopback(port);
    if (connection == nullptr) {
        return false;
    }
    CloseHandle(connection);
    return true;
}

class RtmpServer {
public:
    explicit RtmpServer(std::filesystem::path folder) : m_folder(std::move(folder)) {
        m_port = FreePort();
        std::ofstream(m_folder / "nginx.conf")
            << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
            << "error_log " << (m_folder / "error.log").string() << ";\n"
            << "pid " << (m_folder / "nginx.pid").string() << ";\n"
            << "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n"
            << "events { worker_connections 16; }\n"
            << "rtmp { server { listen 127.0.0.1:" << m_port << ";\n"
            << "  application live { live on; meta copy; record all; record_path "
            << m_folder.string() << "; } } }\n";
        m_process = std::make_unique<haldor::testing::ChildProcess>(std::vector<std::string>{
            "nginx", "-p", m_folder.string(), "-e", (m_folder / "error.log").string(), "-c",
            (m_folder / "nginx.conf").string()});
        m_ready = m_port != 0 && m_process->started() &&
                  haldor::testing::WaitUntil([this] { return Accepts(m_port); });
    }

    bool ready() const { return m_ready; }
    // The application's address: streams go to "<url>/<stream name>".
    std::string Url() const { return "rtmp://127.0.0.1:" + std::to_string(m_port) + "/live"; }
    std::filesystem::path Recording(const std::string& streamName) const {
        return m_folder / (streamName + ".flv");
    }
    // The server goes away at once, as a crashed or unplugged one does.
    void Kill() { m_process->Kill(); }

private:
    std::filesystem::path m_folder;
    WORD m_port = 0;
    std::unique_ptr<haldor::testing::ChildProcess> m_process;
    bool m_ready = false;
};

}  // namespace haldor::mediagraph::testing
