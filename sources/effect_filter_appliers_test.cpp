// The depth camera filter and background removal settings, on recording filters.
#include "sources/effect_filter_appliers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/bstr.h"
#include "platform/text/convert.h"

namespace effect_filter_appliers_test {

// Records the property sets in order.
class RecordingPropertySet : public ComObject<IKsPropertySet> {
public:
    HRESULT Set(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD length) override {
        EXPECT_EQ(set, kSmartCamPropertySet);
        EXPECT_EQ(length, 4u);
        sets.emplace_back(id, *static_cast<LONG*>(data));
        return E_FAIL;  // ignored by the configurator
    }
    HRESULT Get(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT QuerySupported(REFGUID, DWORD, DWORD*) override { return E_NOTIMPL; }

    std::vector<std::pair<DWORD, LONG>> sets;
};

// Records every set as "name=value" and answers its own property list; the set whose name is
// `failingName` fails.
class RecordingEffect : public ComObject<IJXEffectSettings> {
public:
    HRESULT GetInt(const WCHAR* name, LONG* value) override {
        if (std::u16string(name) != u"properties\\count") {
            return E_INVALIDARG;
        }
        *value = static_cast<LONG>(ownProperties.size());
        return S_OK;
    }
    HRESULT SetInt(const WCHAR* name, LONG value) override {
        return Record(name, std::to_string(value));
    }
    HRESULT SetUInt(const WCHAR* name, ULONG value) override {
        return Record(name, std::to_string(value));
    }
    HRESULT SetInt64(const WCHAR* name, LONGLONG value) override {
        return Record(name, std::to_string(value));
    }
    HRESULT GetText(const WCHAR* name, BSTR* text) override {
        const std::u16string path(name);
        for (std::size_t index = 0; index < ownProperties.size(); ++index) {
            if (path == u"properties\\prop " + Utf8ToUtf16(std::to_string(index)) + u"\\name") {
                *text = SysAllocString(ownProperties[index].c_str());
                return S_OK;
            }
        }
        return E_INVALIDARG;
    }
    HRESULT SetText(const WCHAR* name, const WCHAR* text) override {
        return Record(name, Narrow(CString(text)));
    }
    HRESULT Configure(const WCHAR*) override { return E_NOTIMPL; }

    HRESULT Record(const WCHAR* name, const std::string& value) {
        const std::string path = Narrow(CString(name));
        if (path == failingName) {
            return E_ACCESSDENIED;
        }
        sets.push_back(path + "=" + value);
        return S_OK;
    }

    std::vector<std::u16string> ownProperties;
    std::string failingName;
    std::vector<std::string> sets;
};

TEST(SmartCamFilterTest, TakesItsFourKeysWithTheirDefaults) {
    struct Case {
        const WCHAR* config;
        std::vector<LONG> values;  // q, m, e, sb
    };
    const Case cases[] = {
        {u"", {0, 0, 2, 0}},          {u"q:3&e:1", {3, 0, 1, 0}},
        {u"e", {0, 0, 0, 0}},         {u"sb:7&x:9&q:1&q:4&m:abc", {4, 0, 2, 7}},
        {u"Q:5&e:-3", {0, 0, -3, 0}},
    };
    for (const Case& c : cases) {
        CVideoSourcePlace settings;
        settings.key_smartcamconfig = c.config;
        const ComPtr<RecordingPropertySet> properties(new RecordingPropertySet);
        EXPECT_EQ(ConfigureSmartCamFilter(settings, properties.Get()), S_OK);
        const std::vector<std::pair<DWORD, LONG>> expected = {{kSmartCamQuality, c.values[0]},
                                                              {kSmartCamMode, c.values[1]},
                                                              {kSmartCamEdge, c.values[2]},
                                                              {kSmartCamSmoothBlur, c.values[3]}};
        EXPECT_EQ(properties->sets, expected) << Narrow(CString(c.config));
    }
    EXPECT_EQ(ConfigureSmartCamFilter(CVideoSourcePlace(), nullptr), E_POINTER);
}

TEST(BackgroundRemovalTest, SetsTheParametersInOrderWithDefaultsAndOwnProperties) {
    CVideoSourcePlace settings;
    settings.key_xssmartcamconfig =
        u"pref_id:2&model_file:C%3A\\m%26n.bin&blur:%2526&strength:5&blur:9";
    const ComPtr<RecordingEffect> effect(new RecordingEffect);
    effect->ownProperties = {u"blur", u"edge"};
    BackgroundRemovalHostSettings host;
    host.deviceFlags = 4294967295u;
    host.cachePath = u"/cache";
    ASSERT_EQ(ConfigureBackgroundRemoval(settings, effect.Get(), &host), S_OK);
    const std::vector<std::string> expected = {
        "enum\\device_flags=4294967295",
        "cache_path=/cache",
        "pref_id=2",
        "pref_idx=-1",
        "pref_accel=-1",
        "helper\\pref_accel=-1",
        "helper\\pref_idx=-1",
        "helper\\pref_accel=-1",
        "model_file=C:\\m&n.bin",
        "passthrough=0",
        "flags=0",
        "outputchequerrgb0=0",
        "outputchequerrgb1=16777215",
        "outputwidth=0",
        "outputheight=0",
        "outputscale=-1",
        "outputmode=0",
        // A repeated key keeps its last value; an escaped percent sign stays an escape.
        "properties\\prop 0\\value=9",
        "properties\\prop 0\\usedefault=0",
        "properties\\prop 1\\usedefault=1",
    };
    EXPECT_EQ(effect->sets, expected);
}

TEST(BackgroundRemovalTest, UnescapesPercentLast) {
    CVideoSourcePlace settings;
    settings.key_xssmartcamconfig = u"model_file:%2526%3A%26";
    const ComPtr<RecordingEffect> effect(new RecordingEffect);
    ASSERT_EQ(ConfigureBackgroundRemoval(settings, effect.Get(), nullptr), S_OK);
    // Without host settings the sequence starts with the preferences.
    EXPECT_EQ(effect->sets.front(), "pref_id=-1");
    EXPECT_NE(std::find(effect->sets.begin(), effect->sets.end(), "model_file=%26:&"),
              effect->sets.end());
}

TEST(BackgroundRemovalTest, TheFirstFailingSetEndsTheSequence) {
    CVideoSourcePlace settings;
    const ComPtr<RecordingEffect> effect(new RecordingEffect);
    effect->failingName = "passthrough";
    EXPECT_EQ(ConfigureBackgroundRemoval(settings, effect.Get(), nullptr), E_ACCESSDENIED);
    EXPECT_EQ(effect->sets.back(), "model_file=");
    EXPECT_EQ(ConfigureBackgroundRemoval(settings, nullptr, nullptr), E_POINTER);
}

TEST(BackgroundRemovalTest, ALongConfigurationCostsLinearWork) {
    CVideoSourcePlace settings;
    CString config;
    for (int pair = 0; pair < 20000; ++pair) {
        config += u"k:%25%26&";
    }
    settings.key_xssmartcamconfig = config;
    const ComPtr<RecordingEffect> effect(new RecordingEffect);
    effect->ownProperties = {u"k"};
    ASSERT_EQ(ConfigureBackgroundRemoval(settings, effect.Get(), nullptr), S_OK);
    EXPECT_EQ(effect->sets[effect->sets.size() - 2], "properties\\prop 0\\value=%&");
}

}  // namespace effect_filter_appliers_test
