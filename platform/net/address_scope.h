// Where a network address leads: to this machine or a network of its own, or out to the
// internet. Requests made for less trusted callers must not reach the first kind.
#pragma once

struct sockaddr;

namespace haldor::net {

// True for an IPv4 or IPv6 address of this machine or of a local or private network: the
// unspecified address, loopback (127.0.0.0/8, ::1), link-local (169.254.0.0/16, fe80::/10),
// private (10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16, fc00::/7), the shared address space
// (100.64.0.0/10), "this network" (0.0.0.0/8), multicast and broadcast, and an IPv4 address of
// these written as IPv6 (::ffff:a.b.c.d and the compatible ::a.b.c.d). Any other family counts
// as local too.
bool IsLocalNetworkAddress(const sockaddr* address);

}  // namespace haldor::net
