// The codes of the requests a page's calls queue to its HTML dialog's window thread; the
// dialog's executor chooses the work by them. Codes not named here belong to the dialog's other
// callers or are not served yet.
#pragma once

#include "platform/base/types.h"

enum PageCallRequestCode : INT {
    kRegisteredFunctionRequest = 1,
    kGetLocalPropertyRequest = 2,
    kGetLocalPropertyAsyncRequest = 3,
    kSetLocalPropertyRequest = 4,
    kSetLocalPropertyAsyncRequest = 5,
    kAttachItemRequest = 6,
    kAppGetPropertyRequest = 10,
    kAppGetPropertyAsyncRequest = 11,
    kAppSetPropertyRequest = 12,
    kAppSetPropertyAsyncRequest = 13,
    kAppCallFunctionRequest = 14,
    kAppCallFunctionAsyncRequest = 15,
    kClipNamedWindowRequest = 16,
    kCallInnerRequest = 37,
    kMouseDownClientRequest = 41,
    kGetPresPropertyRequest = 47,
    kSetPresPropertyRequest = 48,
    kItemSubscribeRequest = 49,
    kItemUnsubscribeRequest = 50,
    kSceneActivateRequest = 51,
    kSceneDeactivateRequest = 52,
    kLockItemsOnResetRequest = 53,
};
