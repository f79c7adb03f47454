// One call through the property dispatcher, as the key groups see it.
#pragma once

#include <string_view>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The trust levels the key groups and commands compare the caller's level with.
constexpr UINT kTrustFull = 255;    // native callers, automation clients, start-up
constexpr UINT kTrustScenes = 20;   // pages that may change the scenes
constexpr UINT kTrustBrowser = 10;  // web pages, such as those shown as browser sources
constexpr UINT kTrustLowest = 0;    // pages nobody vouched for: global scripts without a level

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
    // argument is a name the caller chose (a global script's, a page function's).
    CString keyAsWritten;
};
