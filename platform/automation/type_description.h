// The text form in which the program describes one member of its interfaces to automation
// clients (kGetTypeInfo): the interface's name and id, the member's name, dispatch id and access,
// and each parameter as name:type, with ":retval" on the return value. Fields are separated by
// single spaces, so names never contain one.
//
//     IHaldor {8E0A…} Version 5 2 version:8:retval
//
// The client reads texts a program sent, so the reader accepts exactly this shape, at most
// kMaxDescribedParams parameters, and works in one pass over the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guid.h"
#include "platform/com/dispatch.h"
#include "platform/com/type_library.h"

namespace haldor::automation {

// One member of the program's interfaces, as kGetTypeInfo describes it.
struct RemoteParam {
    std::u16string name;
    VARTYPE type = 0;
    bool retval = false;
};
struct RemoteMember {
    std::u16string interfaceName;
    IID interfaceId{};
    std::u16string name;
    DISPID id = 0;
    WORD access = 0;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
    std::vector<RemoteParam> params;
};

constexpr std::size_t kMaxDescribedParams = 64;

std::u16string DescribeMember(const TypeLibraryInterface& type, const TypeLibraryMember& member);

// false (and *member unspecified) for a text of any other shape.
bool ParseMemberDescription(std::u16string_view text, RemoteMember* member);

}  // namespace haldor::automation
