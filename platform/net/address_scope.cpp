#include "platform/net/address_scope.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>

namespace haldor::net {
namespace {

// `address` in host order.
bool IsLocalIpv4(std::uint32_t address) {
    const auto in = [address](std::uint32_t network, int bits) {
        const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
        return (address & mask) == network;
    };
    return in(0x00000000, 8) ||    // "this network", the unspecified address among it
           in(0x7F000000, 8) ||    // loopback
           in(0x0A000000, 8) ||    // private
           in(0xAC100000, 12) ||   // private
           in(0xC0A80000, 16) ||   // private
           in(0xA9FE0000, 16) ||   // link-local
           in(0x64400000, 10) ||   // shared address space
           in(0xE0000000, 4) ||    // multicast
           address == 0xFFFFFFFF;  // broadcast
}

bool IsLocalIpv6(const std::uint8_t (&bytes)[16]) {
    static constexpr std::uint8_t kZero[10] = {};
    const bool firstTenZero = std::memcmp(bytes, kZero, sizeof kZero) == 0;
    const std::uint32_t lastFour = (std::uint32_t{bytes[12]} << 24) |
                                   (std::uint32_t{bytes[13]} << 16) |
                                   (std::uint32_t{bytes[14]} << 8) | bytes[15];
    if (firstTenZero && bytes[10] == 0xFF && bytes[11] == 0xFF) {
        return IsLocalIpv4(lastFour);  // an IPv4-mapped address
    }
    if (firstTenZero && bytes[10] == 0 && bytes[11] == 0) {
        // The unspecified address, loopback (::1) and the IPv4-compatible form.
        return lastFour <= 1 || IsLocalIpv4(lastFour);
    }
    return (bytes[0] & 0xFE) == 0xFC ||                        // unique local
           (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80) ||  // link-local
           (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0xC0) ||  // site-local (deprecated)
           bytes[0] == 0xFF;                                   // multicast
}

}  // namespace

bool IsLocalNetworkAddress(const sockaddr* address) {
    if (address == nullptr) {
        return true;
    }
    if (address->sa_family == AF_INET) {
        sockaddr_in ipv4;
        std::memcpy(&ipv4, address, sizeof ipv4);
        return IsLocalIpv4(ntohl(ipv4.sin_addr.s_addr));
    }
    if (address->sa_family == AF_INET6) {
        sockaddr_in6 ipv6;
        std::memcpy(&ipv6, address, sizeof ipv6);
        std::uint8_t bytes[16];
        std::memcpy(bytes, &ipv6.sin6_addr, sizeof bytes);
        return IsLocalIpv6(bytes);
    }
    return true;
}

}  // namespace haldor::net
