#include "platform/automation/passed_descriptor.h"

#include <new>
#include <utility>

#include "platform/com/com_object.h"

namespace {

class PassedDescriptor final : public ComObject<IPassedDescriptor> {
public:
    explicit PassedDescriptor(haldor::kernel::UniqueFd descriptor)
        : descriptor_(std::move(descriptor)) {}

    int Descriptor() override { return descriptor_.get(); }
    haldor::kernel::UniqueFd Take() override { return std::move(descriptor_); }

private:
    haldor::kernel::UniqueFd descriptor_;
};

}  // namespace

HRESULT MakePassedDescriptor(haldor::kernel::UniqueFd descriptor, IPassedDescriptor** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (!descriptor.valid()) {
        return E_INVALIDARG;
    }
    auto* made = new (std::nothrow) PassedDescriptor(std::move(descriptor));
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    made->AddRef();
    *object = made;
    return S_OK;
}
