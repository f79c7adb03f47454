#include "platform/shell/shell_link.h"

#include <algorithm>
#include <string>

#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/files/resolved_path.h"

namespace {

class ShellLink final : public ComObject<IShellLinkW, IPersistFile> {
public:
    explicit ShellLink(IUnknown* outer) : ComObject(outer) {}

    HRESULT Load(LPCWSTR fileName, DWORD) override {
        if (fileName == nullptr) {
            return E_POINTER;
        }
        std::u16string target;
        if (FAILED(haldor::files::ReadLinkTarget(fileName, &target))) {
            return E_FAIL;
        }
        m_target = std::move(target);
        return S_OK;
    }

    HRESULT GetPath(LPWSTR file, int size, void* findData, DWORD) override {
        if (file == nullptr || size < 1 || findData != nullptr) {
            return E_INVALIDARG;
        }
        const std::size_t copied = std::min(m_target.size(), static_cast<std::size_t>(size) - 1);
        std::copy_n(m_target.begin(), copied, file);
        file[copied] = 0;
        return m_target.empty() ? S_FALSE : S_OK;
    }

private:
    std::u16string m_target;
};

}  // namespace

void RegisterShellClasses() {
    RegisterComClass(CLSID_ShellLink, CreateInstanceOf<ShellLink>);
}
