// Test hook of the web requests (internet.h): which addresses a session limited to public
// addresses refuses, so that a test can let one loopback address count as public and see the
// refusal of a redirect to another. Test code only.
#pragma once

struct sockaddr;

namespace internet_testing {

// Replaces the rule (address_scope.h) for every session; none restores it.
using LocalAddressRule = bool (*)(const sockaddr* address);
void SetLocalAddressRule(LocalAddressRule rule);

}  // namespace internet_testing
