// Group 12, in its order: the microphone and speaker keys and the "sound_" keys
// (microphone_keys.cpp); the audio objects of the mix ("audiodev", "audiodev:" id,
// "audiodevprop:" id ':' name) and where the meters go ("meterswnd", "metersmsg"), all at full
// trust in both directions; then the sound device and mixer control keys
// (sound_device_keys.cpp).
#include <map>
#include <string_view>

#include "app/audio_object_text.h"
#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "control/properties/key_groups.h"
#include "control/properties/sound_keys.h"
#include "platform/text/number_parse.h"

namespace {

using AudioObjectMap = std::map<CString, ComPtr<IZorvicAudioObject>>;

constexpr std::u16string_view kObjectKey = u"audiodev:";
constexpr std::u16string_view kObjectPropertyKey = u"audiodevprop:";
constexpr std::u16string_view kAudioKeys = u"audio";
// The property whose change takes an object into or out of the final mix.
constexpr const WCHAR* kMixTrackProperty = u"custom\\mixtrack";

// An object whose sound the host pushes ("custom") takes the push source of the audio proxy's
// incoming sound; other objects take none.
HRESULT SoundSourceFor(CHaldorDlg& dialog, const CString& source, ComPtr<IUnknown>& pushSource) {
    pushSource.Reset();
    if (source != u"custom") {
        return S_OK;
    }
    if (!dialog.m_audioProxyInput) {
        return E_UNEXPECTED;
    }
    return dialog.m_audioProxyInput->GetCustomSoundSource(pushSource.ReleaseAndGetAddressOf());
}

// Makes the `object` element the description of the object `id`: the engine knows it by
// "source_" and the id. Gives the element's text and the push source it needs.
HRESULT PrepareDescription(CHaldorDlg& dialog, const CString& id, const haldor::xml::Node& element,
                           CString& description, ComPtr<IUnknown>& pushSource) {
    const haldor::xml::Node sourceAttribute = element.Attribute(u"source");
    const CString source = sourceAttribute ? sourceAttribute.Text() : CString();
    HRESULT hr = element.SetAttribute(u"id", (u"source_" + id).str());
    if (SUCCEEDED(hr)) {
        hr = SoundSourceFor(dialog, source, pushSource);
    }
    if (SUCCEEDED(hr)) {
        description = element.Xml();
    }
    return hr;
}

// Reconfigures the object, or creates it when there is none.
HRESULT ApplyDescription(CHaldorDlg& dialog, const CString& description, IUnknown* pushSource,
                         ComPtr<IZorvicAudioObject>& object) {
    if (object) {
        return object->Update(description, pushSource);
    }
    if (!dialog.m_audioEngine) {
        return E_UNEXPECTED;
    }
    return dialog.m_audioEngine->CreateObject(description, pushSource,
                                              object.ReleaseAndGetAddressOf());
}

// Every object's description, each with its map id as its "id", in one configuration.
HRESULT ReadAllObjects(CHaldorDlg& dialog, CString& value) {
    CString all = u"<configuration>";
    for (const auto& [id, object] : dialog.m_audioObjects) {
        BSTR text = nullptr;
        HRESULT hr = object->GetDescription(&text);
        const CString description = TakeBstrText(text);
        CJXXMLParser2 parser;
        if (SUCCEEDED(hr)) {
            hr = parser.LoadXml(description);
        }
        if (SUCCEEDED(hr)) {
            hr = parser.SetValue(u"id", id);
        }
        CString xml;
        if (SUCCEEDED(hr)) {
            hr = parser.GetXml(xml);
        }
        if (FAILED(hr)) {
            return hr;
        }
        all += xml;
    }
    all += u"</configuration>";
    value = std::move(all);
    return S_OK;
}

// Replaces every object by those the configuration lists. The new map is built aside: objects
// of equal ids are carried over and reconfigured, the others created. Only a complete new map
// takes the old one's place, so a failure part-way keeps the audio set-up the dialog had.
HRESULT ReplaceAllObjects(CHaldorDlg& dialog, const CString& value) {
    if (dialog.m_hWnd == nullptr || !dialog.m_audioEngine) {
        return E_UNEXPECTED;
    }
    CJXXMLParser2 parser;
    HRESULT hr = parser.LoadXml(value);
    if (FAILED(hr)) {
        return hr;
    }
    AudioObjectMap built;
    const haldor::xml::Node root = parser.parser.GetRootElement();
    for (haldor::xml::Node element = root.ChildElement(u"object"); element;
         element = element.NextSiblingElement(u"object")) {
        const haldor::xml::Node idAttribute = element.Attribute(u"id");
        const CString id = idAttribute ? idAttribute.Text() : CString();
        ComPtr<IZorvicAudioObject>& object = built[id];
        if (!object) {
            auto old = dialog.m_audioObjects.find(id);
            if (old != dialog.m_audioObjects.end()) {
                object = old->second;
            }
        }
        CString description;
        ComPtr<IUnknown> pushSource;
        hr = PrepareDescription(dialog, id, element, description, pushSource);
        if (SUCCEEDED(hr)) {
            hr = ApplyDescription(dialog, description, pushSource.Get(), object);
        }
        if (FAILED(hr)) {
            // Objects reconfigured before the failure keep their new descriptions.
            dialog.BuildFinalMix();
            return hr;
        }
        dialog.SyncVolumeFromAudioObject(id, object.Get());
    }
    // The objects not carried over go with the old map.
    dialog.m_audioObjects.swap(built);
    dialog.BuildFinalMix();
    return S_OK;
}

// Creates, reconfigures or (with an empty value) removes the object `id`. A failure removes it.
HRESULT WriteOneObject(CHaldorDlg& dialog, const CString& id, const CString& value) {
    HRESULT hr = S_OK;
    if (value.IsEmpty()) {
        dialog.m_audioObjects.erase(id);
    } else {
        CJXXMLParser2 parser;
        CString description;
        ComPtr<IUnknown> pushSource;
        hr = parser.LoadXml(value);
        if (SUCCEEDED(hr)) {
            hr = PrepareDescription(dialog, id, parser.parser.GetRootElement(), description,
                                    pushSource);
        }
        ComPtr<IZorvicAudioObject> object;
        if (SUCCEEDED(hr)) {
            auto found = dialog.m_audioObjects.find(id);
            if (found != dialog.m_audioObjects.end()) {
                object = found->second;
            }
            hr = ApplyDescription(dialog, description, pushSource.Get(), object);
        }
        if (FAILED(hr)) {
            dialog.m_audioObjects.erase(id);
        } else {
            dialog.m_audioObjects[id] = object;
            dialog.SyncVolumeFromAudioObject(id, object.Get());
        }
    }
    dialog.BuildFinalMix();
    return hr;
}

HRESULT ObjectKey(CHaldorDlg& dialog, PropertyCall& call) {
    const CString id = call.key.Mid(static_cast<int>(kObjectKey.size()));
    if (!call.read) {
        return WriteOneObject(dialog, id, call.value);
    }
    auto found = dialog.m_audioObjects.find(id);
    if (found == dialog.m_audioObjects.end()) {
        call.value.Empty();
        return S_OK;
    }
    BSTR text = nullptr;
    HRESULT hr = found->second->GetDescription(&text);
    const CString description = TakeBstrText(text);
    if (SUCCEEDED(hr)) {
        call.value = description;
    }
    return hr;
}

// "audiodevprop:" id ':' name; the name keeps any later ':'.
HRESULT ObjectPropertyKey(CHaldorDlg& dialog, PropertyCall& call) {
    const CString argument = call.key.Mid(static_cast<int>(kObjectPropertyKey.size()));
    const int colon = argument.Find(u':');
    const CString id = colon < 0 ? argument : argument.Left(colon);
    const CString name = colon < 0 ? CString() : argument.Mid(colon + 1);
    auto found = dialog.m_audioObjects.find(id);
    if (found == dialog.m_audioObjects.end()) {
        return E_INVALIDARG;
    }
    IZorvicAudioObject* object = found->second.Get();
    if (call.read) {
        CString property;
        const HRESULT hr = ReadAudioObjectText(object, name, property);
        if (hr == S_FALSE) {
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        }
        if (SUCCEEDED(hr)) {
            call.value = property;
        }
        return hr;
    }
    HRESULT hr = object->SetText(name, call.value);
    if (SUCCEEDED(hr)) {
        dialog.SyncVolumeFromAudioObject(id, object);
        if (name == kMixTrackProperty) {
            dialog.BuildFinalMix();
        }
    }
    return hr;
}

template <bool window>
HRESULT MetersKey(CHaldorDlg& dialog, PropertyCall& call) {
    CAutoLock hold(&dialog.m_metersLock);
    if (call.read) {
        if constexpr (window) {
            call.value.Format(u"%I64d", dialog.m_metersWindow);
        } else {
            call.value.Format(u"%d", dialog.m_metersMessage);
        }
    } else if constexpr (window) {
        dialog.m_metersWindow = ParseInt64(call.value.str(), 10);
    } else {
        dialog.m_metersMessage = ParseLong(call.value.str(), 10);
    }
    return S_OK;
}

HRESULT AllObjectsKey(CHaldorDlg& dialog, PropertyCall& call) {
    return call.read ? ReadAllObjects(dialog, call.value) : ReplaceAllObjects(dialog, call.value);
}

constexpr KeyRow kAudioObjectRows[] = {
    {u"audiodev", KeyMatch::kWhole, kTrustFull, kTrustFull, AllObjectsKey,
     u"every audio object of the mix (XML); a write replaces them all"},
    {kObjectKey, KeyMatch::kPrefix, kTrustFull, kTrustFull, ObjectKey,
     u"audiodev:ID: one audio object (XML); empty removes it"},
    {kObjectPropertyKey, KeyMatch::kPrefix, kTrustFull, kTrustFull, ObjectPropertyKey,
     u"audiodevprop:ID:NAME: a text property of an audio object"},
    {u"meterswnd", KeyMatch::kWhole, kTrustFull, kTrustFull, MetersKey<true>,
     u"the window the level meters are posted to"},
    {u"metersmsg", KeyMatch::kWhole, kTrustFull, kTrustFull, MetersKey<false>,
     u"the message the level meters are posted with"},
};

std::span<const KeyRow> AudioObjectKeyRows() {
    return kAudioObjectRows;
}

bool IsAudioObjectKey(PropertyKey key) {
    return key.starts_with(kAudioKeys) || AnyRowTakesKey(kAudioObjectRows, key);
}

// The group owns every "audio" key, so a caller below full trust is refused before the key is
// looked at.
HRESULT DispatchAudioObjectKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    return DispatchKeyTable(kAudioObjectRows, dialog, call);
}

bool IsSoundProcessingKey(PropertyKey key) {
    return key.starts_with(u"sound_");
}

// The group owns every "sound_" key, and every write of one needs full trust: below it, a write
// or a key the group does not have is refused before the key is looked at.
HRESULT DispatchSoundProcessingKeys(CHaldorDlg& dialog, PropertyCall& call) {
    const std::span<const KeyRow> rows = SoundProcessingKeyRows();
    if (call.level < kTrustFull && (!call.read || !AnyRowTakesKey(rows, call.key.str()))) {
        return E_ACCESSDENIED;
    }
    return DispatchKeyTable(rows, dialog, call);
}

// In the group's order: the microphone and speaker keys, the "sound_" keys, the audio objects
// and the meters, then the sound device and mixer control keys.
constexpr KeyGroup kAudioGroups[] = {
    {.rows = MicrophoneKeyRows},
    {.takes = IsSoundProcessingKey,
     .handle = DispatchSoundProcessingKeys,
     .rows = SoundProcessingKeyRows},
    {.takes = IsAudioObjectKey, .handle = DispatchAudioObjectKeys, .rows = AudioObjectKeyRows},
    {.rows = SoundDeviceKeyRows},
};

const KeyGroupIndex& AudioGroupIndex() {
    static const KeyGroupIndex index(kAudioGroups);
    return index;
}

}  // namespace

std::span<const KeyGroup> AudioKeyGroups() {
    return kAudioGroups;
}

bool IsAudioKey(PropertyKey key) {
    return AudioGroupIndex().FirstTaking(key) != nullptr;
}

HRESULT DispatchAudioKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchFirstKeyGroup(AudioGroupIndex(), dialog, call);
}
