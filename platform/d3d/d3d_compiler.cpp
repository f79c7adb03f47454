#include "platform/d3d/d3d_compiler.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com_object.h"

namespace {

constexpr std::string_view kBlobMark = "simulated shader:";
constexpr const char* kProfiles[] = {"vs_4_0", "ps_4_0"};

class Blob : public ComObject<ID3DBlob> {
public:
    explicit Blob(std::string bytes) : m_bytes(std::move(bytes)) {}
    void* GetBufferPointer() override { return m_bytes.data(); }
    SIZE_T GetBufferSize() override { return m_bytes.size(); }

private:
    std::string m_bytes;
};

void HandOut(std::string bytes, ID3DBlob** out) {
    auto* blob = new Blob(std::move(bytes));
    blob->AddRef();
    *out = blob;
}

}  // namespace

HRESULT D3DCompile(const void* source, SIZE_T sourceLength, const char*, const void*, void*,
                   const char* entryPoint, const char* target, UINT, UINT, ID3DBlob** code,
                   ID3DBlob** errors) {
    if (code != nullptr) {
        *code = nullptr;
    }
    if (errors != nullptr) {
        *errors = nullptr;
    }
    if (source == nullptr || code == nullptr || entryPoint == nullptr || target == nullptr) {
        return E_POINTER;
    }
    const std::string_view text(static_cast<const char*>(source), sourceLength);
    std::string message;
    bool knownProfile = false;
    for (const char* profile : kProfiles) {
        knownProfile = knownProfile || std::strcmp(profile, target) == 0;
    }
    if (!knownProfile) {
        message = std::string("error X3501: unknown profile '") + target + "'";
    } else if (text.find(std::string(entryPoint) + "(") == std::string_view::npos) {
        message = std::string("error X3501: '") + entryPoint + "': entrypoint not found";
    }
    if (!message.empty()) {
        if (errors != nullptr) {
            HandOut(message + '\0', errors);
        }
        return E_FAIL;
    }
    HandOut(std::string(kBlobMark) + target, code);
    return S_OK;
}

const char* CompiledShaderProfile(const void* code, SIZE_T length) {
    const std::string_view bytes(static_cast<const char*>(code), code != nullptr ? length : 0);
    for (const char* profile : kProfiles) {
        if (bytes == std::string(kBlobMark) + profile) {
            return profile;
        }
    }
    return "";
}
