// A small HTTP/1.1 server on the loopback address for tests of code that fetches web content:
// it answers the paths a test gives it, counts the requests, and can hold a response back until
// the test lets it go. Nothing reaches beyond this machine. Test code only.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace haldor::net::testing {

struct HttpReply {
    int status = 200;
    std::string body;
    // A redirect's target (the "Location" header); none when empty.
    std::string location;
    // Sends the headers and the first `stallAfter` bytes of the body, then holds the connection
    // open without another byte until the server stops.
    bool stall = false;
    std::size_t stallAfter = 0;
};

class LoopbackHttpServer {
public:
    // Listens on `address` (a loopback IPv4 address) at a port the system chooses.
    explicit LoopbackHttpServer(const char* address = "127.0.0.1");
    // Stops listening and ends every connection, stalled ones too.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // What `path` ("/a") answers from now on; a path not served answers 404 with an empty body.
    void Serve(const std::string& path, HttpReply reply);
    // "http://<address>:<port><path>".
    std::string Url(std::string_view path) const;
    // How many requests named `path`, and the user agent of the last request.
    std::size_t RequestCount(const std::string& path) const;
    std::string LastUserAgent() const;

private:
    void AcceptLoop();
    void Answer(int connection);
    HttpReply ReplyFor(const std::string& path);

    std::string m_address;
    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    unsigned short m_port = 0;
    mutable std::mutex m_lock;
    std::map<std::string, HttpReply> m_replies;          // under m_lock
    std::map<std::string, std::size_t> m_requestCounts;  // under m_lock
    std::string m_lastUserAgent;                         // under m_lock
    std::vector<std::thread> m_connections;              // the accept thread's
    std::thread m_acceptor;
};

}  // namespace haldor::net::testing
