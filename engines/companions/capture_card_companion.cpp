#include "engines/companions/capture_card_companion.h"

#include <cstring>

#include "engines/companions/companions_module.h"
#include "platform/com/class_table.h"
#include "platform/com/task_mem.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_enumeration.h"

namespace haldor::companions {
namespace {

std::optional<std::u16string> DeviceText(const std::u16string& displayName) {
    CompanionAnswers answers = Answers();
    auto mapped = answers.deckLinkDeviceTexts.find(displayName);
    if (mapped != answers.deckLinkDeviceTexts.end()) {
        return mapped->second;
    }
    std::optional<devices::DeviceEntry> device = devices::FindDevice(displayName);
    if (!device || device->category != CLSID_DeckLinkCompanion) {
        return std::nullopt;
    }
    for (const devices::PropertyEntry& property : device->properties) {
        if (property.name == u"FriendlyName" && !property.number) {
            return property.text;
        }
    }
    return device->displayName;
}

}  // namespace

CaptureCardCompanion::CaptureCardCompanion(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kCaptureCardKind) {}

HRESULT CaptureCardCompanion::GetDeviceText(const WCHAR* displayName, WCHAR** deviceText) {
    std::string arguments = JournalText(displayName);
    if (HRESULT failure = ScriptedFailure(kCaptureCardKind, "GetDeviceText", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (displayName == nullptr || deviceText == nullptr) {
        return Journaled(kCaptureCardKind, "GetDeviceText", arguments, E_POINTER);
    }
    *deviceText = nullptr;
    std::optional<std::u16string> text = DeviceText(displayName);
    if (!text) {
        return Journaled(kCaptureCardKind, "GetDeviceText", arguments, E_FAIL);
    }
    auto* copy = static_cast<WCHAR*>(CoTaskMemAlloc((text->size() + 1) * sizeof(WCHAR)));
    if (copy == nullptr) {
        return Journaled(kCaptureCardKind, "GetDeviceText", arguments, E_OUTOFMEMORY);
    }
    std::memcpy(copy, text->c_str(), (text->size() + 1) * sizeof(WCHAR));
    *deviceText = copy;
    return Journaled(kCaptureCardKind, "GetDeviceText", arguments, S_OK);
}

HRESULT CaptureCardCompanion::GetPlayoutDevices(IUnknown** collection) {
    if (HRESULT failure = ScriptedFailure(kCaptureCardKind, "GetPlayoutDevices", {});
        FAILED(failure)) {
        return failure;
    }
    if (collection == nullptr) {
        return Journaled(kCaptureCardKind, "GetPlayoutDevices", {}, E_POINTER);
    }
    *collection = nullptr;
    ComPtr<ICreateDevEnum> enumerator;
    HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                  uuidof<ICreateDevEnum>(),
                                  reinterpret_cast<void**>(enumerator.GetAddressOf()));
    ComPtr<IEnumMoniker> monikers;
    if (SUCCEEDED(hr)) {
        hr = enumerator->CreateClassEnumerator(CLSID_DeckLinkCompanion, monikers.GetAddressOf(), 0);
    }
    if (hr == S_OK) {
        *collection = monikers.Detach();
    }
    return Journaled(kCaptureCardKind, "GetPlayoutDevices", {}, hr);
}

}  // namespace haldor::companions
