// A fake's 64-bit flag word (IJXFilterProp) over a plain value, for test objects that carry one
// beside their other faces. Test code only.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/com/com_object.h"

namespace haldor::testing {

template <class... Faces>
class FlagWordObject : public ComObject<Faces...> {
public:
    explicit FlagWordObject(ULONGLONG initial = 0) : flags(initial) {}

    HRESULT GetFlags(ULONGLONG* value) override {
        *value = flags;
        return S_OK;
    }
    HRESULT SetFlags(ULONGLONG value) override {
        flags = value;
        return S_OK;
    }
    HRESULT SetFlagBits(ULONGLONG mask) override {
        flags |= mask;
        return S_OK;
    }
    HRESULT ClearFlagBits(ULONGLONG mask) override {
        flags &= ~mask;
        return S_OK;
    }
    HRESULT TestFlagBits(ULONGLONG mask) override {
        return (flags & mask) == mask ? S_OK : S_FALSE;
    }

    ULONGLONG flags;
};

}  // namespace haldor::testing
