#include "platform/net/loopback_http_server_test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace haldor::net::testing {
namespace {

// Requests are read up to the end of their headers, which tests keep short.
constexpr std::size_t kLongestRequestHead = 64 * 1024;

const char* ReasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

// Writes all of `bytes`, or stops when the peer went away.
void SendAll(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::string HeaderValue(const std::string& head, std::string_view name) {
    std::size_t line = head.find("\r\n");
    while (line != std::string::npos && line + 2 < head.size()) {
        const std::size_t start = line + 2;
        const std::size_t end = head.find("\r\n", start);
        const std::string text = head.substr(start, end - start);
        const std::size_t colon = text.find(':');
        if (colon != std::string::npos && colon == name.size()) {
            bool same = true;
            for (std::size_t index = 0; index < colon; ++index) {
                same = same && std::tolower(static_cast<unsigned char>(text[index])) ==
                                   std::tolower(static_cast<unsigned char>(name[index]));
            }
            if (same) {
                const std::size_t value = text.find_first_not_of(' ', colon + 1);
                return value != std::string::npos ? text.substr(value) : std::string();
            }
        }
        line = end;
    }
    return {};
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(const char* address) : m_address(address) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("loopback server: no socket");
    }
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = 0;
    socklen_t length = sizeof bound;
    if (inet_pton(AF_INET, address, &bound.sin_addr) != 1 ||
        bind(m_listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
        listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        throw std::runtime_error("loopback server: cannot listen");
    }
    m_port = ntohs(bound.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    const char stop = 1;
    (void)!write(m_stopPipe[1], &stop, 1);
    m_acceptor.join();
    for (std::thread& connection : m_connections) {
        connection.join();
    }
    close(m_listener);
    close(m_stopPipe[0]);
    close(m_stopPipe[1]);
}

void LoopbackHttpServer::Serve(const std::string& path, HttpReply reply) {
    std::lock_guard hold(m_lock);
    m_replies[path] = std::move(reply);
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return "http://" + m_address + ":" + std::to_string(m_port) + std::string(path);
}

std::size_t LoopbackHttpServer::RequestCount(const std::string& path) const {
    std::lock_guard hold(m_lock);
    const auto found = m_requestCounts.find(path);
    return found != m_requestCounts.end() ? found->second : 0;
}

std::string LoopbackHttpServer::LastUserAgent() const {
    std::lock_guard hold(m_lock);
    return m_lastUserAgent;
}

HttpReply LoopbackHttpServer::ReplyFor(const std::string& path) {
    std::lock_guard hold(m_lock);
    ++m_requestCounts[path];
    const auto found = m_replies.find(path);
    if (found == m_replies.end()) {
        HttpReply missing;
        missing.status = 404;
        return missing;
    }
    return found->second;
}

void LoopbackHttpServer::AcceptLoop() {
    for (;;) {
        pollfd waits[2] = {{m_listener, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            continue;
        }
        if (waits[1].revents != 0) {
            return;
        }
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            m_connections.emplace_back([this, connection] {
                Answer(connection);
                close(connection);
            });
        }
    }
}

void LoopbackHttpServer::Answer(int connection) {
    std::string head;
    char chunk[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kLongestRequestHead) {
        pollfd waits[2] = {{connection, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 || waits[1].revents != 0) {
            return;
        }
        const ssize_t received = recv(connection, chunk, sizeof chunk, 0);
        if (received <= 0) {
            return;
        }
        head.append(chunk, static_cast<std::size_t>(received));
    }
    const std::size_t pathStart = head.find(' ');
    const std::size_t pathEnd = head.find(' ', pathStart + 1);
    if (pathStart == std::string::npos || pathEnd == std::string::npos) {
        return;
    }
    const std::string path = head.substr(pathStart + 1, pathEnd - pathStart - 1);
    {
        std::lock_guard hold(m_lock);
        m_lastUserAgent = HeaderValue(head, "User-Agent");
    }
    const HttpReply reply = ReplyFor(path);
    std::string response =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) +
        "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
    if (!reply.location.empty()) {
        response += "Location: " + reply.location + "\r\n";
    }
    response += "\r\n";
    SendAll(connection, response);
    if (!reply.stall) {
        SendAll(connection, reply.body);
        return;
    }
    SendAll(connection, std::string_view(reply.body).substr(0, reply.stallAfter));
    pollfd stop{m_stopPipe[0], POLLIN, 0};
    while (poll(&stop, 1, -1) < 0) {
    }
}

}  // namespace haldor::net::testing
