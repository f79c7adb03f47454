// One call through the property dispatcher, as the key groups see it.
#pragma once

#include <string_view>

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/text/number_parse.h"

// The trust levels the key groups and commands compare the caller's level with.
constexpr UINT kTrustFull = 255;    // native callers, automation clients, start-up
constexpr UINT kTrustScenes = 20;   // pages that may change the scenes
constexpr UINT kTrustBrowser = 10;  // web pages, such as those shown as browser sources
constexpr UINT kTrustLowest = 0;    // pages nobody vouched for: global scripts without a level
constexpr UINT kAnyLevel = 0;       // what every caller may use

// A key's text as the key groups compare it.
using PropertyKey = std::u16string_view;

struct PropertyCall {
    CString key;     // lower-cased, leading modifiers removed
    CString& value;  // filled by a read, taken by a write
    bool read;
    UINT level;
    CString transition;    // the "tr:" modifier's token, empty when none
    INT sceneChange = -1;  // the "scenechange:" modifier's number, -1 when none
    // Set by a handler whose written value is a credential: it is never announced.
    bool secret = false;
    // The key in the caller's letter case, leading modifiers removed: for the keys whose
    // argument is a name the caller chose (a global script's, a page function's). A view of the
    // caller's key, valid for the call.
    PropertyKey keyAsWritten;
};

// Whether the call's level reaches what its key needs in the call's direction.
inline bool LevelAllows(const PropertyCall& call, UINT readLevel, UINT writeLevel) {
    return call.level >= (call.read ? readLevel : writeLevel);
}

// A switch: read as "0" or "1", written as a decimal of which any value but 0 is on.
template <typename Flag>
void ReadWriteSwitch(PropertyCall& call, Flag& flag) {
    if (call.read) {
        call.value = flag != 0 ? u"1" : u"0";
    } else {
        flag = ParseLong(call.value.str(), 10) != 0 ? 1 : 0;
    }
}
