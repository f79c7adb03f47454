#include "platform/net/address_scope.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

struct AddressCase {
    const char* text;
    bool local;
};

bool IsLocal(const char* text) {
    sockaddr_in6 ipv6{};
    sockaddr_in ipv4{};
    if (inet_pton(AF_INET, text, &ipv4.sin_addr) == 1) {
        ipv4.sin_family = AF_INET;
        return haldor::net::IsLocalNetworkAddress(reinterpret_cast<const sockaddr*>(&ipv4));
    }
    EXPECT_EQ(inet_pton(AF_INET6, text, &ipv6.sin6_addr), 1) << text;
    ipv6.sin6_family = AF_INET6;
    return haldor::net::IsLocalNetworkAddress(reinterpret_cast<const sockaddr*>(&ipv6));
}

TEST(AddressScopeTest, AddressesOfThisMachineAndPrivateNetworksAreLocal) {
    const AddressCase cases[] = {
        {"127.0.0.1", true},
        {"127.255.0.9", true},
        {"0.0.0.0", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.32.0.1", false},
        {"172.15.255.255", false},
        {"192.168.1.1", true},
        {"192.169.0.1", false},
        {"169.254.169.254", true},
        {"100.64.0.1", true},
        {"100.128.0.1", false},
        {"224.0.0.1", true},
        {"255.255.255.255", true},
        {"8.8.8.8", false},
        {"93.184.216.34", false},
        {"::", true},
        {"::1", true},
        {"2606:4700::1", false},
        {"fe80::1", true},
        {"fc00::1", true},
        {"fd12:3456::1", true},
        {"ff02::1", true},
        {"::ffff:127.0.0.1", true},
        {"::ffff:10.0.0.1", true},
        {"::ffff:8.8.8.8", false},
        {"::127.0.0.1", true},
        {"2001:4860:4860::8888", false},
    };
    for (const AddressCase& entry : cases) {
        EXPECT_EQ(IsLocal(entry.text), entry.local) << entry.text;
    }
}

TEST(AddressScopeTest, NoAddressAndOtherFamiliesCountAsLocal) {
    EXPECT_TRUE(haldor::net::IsLocalNetworkAddress(nullptr));
    sockaddr other{};
    other.sa_family = AF_UNIX;
    EXPECT_TRUE(haldor::net::IsLocalNetworkAddress(&other));
}

}  // namespace
