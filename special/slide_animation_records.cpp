#include "special/slide_animation_records.h"

#include "common/xml/serialize_list.h"
#include "special/slide_member_steps.h"
#include "special/slide_record_documents.h"

using haldor::special::AutomationValue;
using haldor::special::GetFlagMember;
using haldor::special::GetFloatMember;
using haldor::special::GetIntMember;
using haldor::special::GetObjectMember;
using haldor::special::GetTextMember;
using haldor::special::MemberWrites;
using haldor::special::PutFlagMember;
using haldor::special::PutFloatMember;
using haldor::special::PutIntMember;
using haldor::special::PutTextMember;

namespace {

// The timing's members, in the program's and the document's order; each name is the member's and
// its attribute's. The trigger bookmark, whose refusal does not count, comes after them.
struct TimingMember {
    const WCHAR* name;
    float CPowerPointTiming::*real;  // a float member, or
    INT CPowerPointTiming::*number;  // an integer member, which `flag` says is a tri-state
    bool flag;
};
constexpr TimingMember kTimingMembers[] = {
    {u"Duration", &CPowerPointTiming::Duration, nullptr, false},
    {u"TriggerType", nullptr, &CPowerPointTiming::TriggerType, false},
    {u"TriggerDelayTime", &CPowerPointTiming::TriggerDelayTime, nullptr, false},
    {u"RepeatCount", nullptr, &CPowerPointTiming::RepeatCount, false},
    {u"RepeatDuration", &CPowerPointTiming::RepeatDuration, nullptr, false},
    {u"Speed", &CPowerPointTiming::Speed, nullptr, false},
    {u"Accelerate", &CPowerPointTiming::Accelerate, nullptr, false},
    {u"Decelerate", &CPowerPointTiming::Decelerate, nullptr, false},
    {u"AutoReverse", nullptr, &CPowerPointTiming::AutoReverse, true},
    {u"SmoothStart", nullptr, &CPowerPointTiming::SmoothStart, true},
    {u"SmoothEnd", nullptr, &CPowerPointTiming::SmoothEnd, true},
    {u"RewindAtEnd", nullptr, &CPowerPointTiming::RewindAtEnd, true},
    {u"Restart", nullptr, &CPowerPointTiming::Restart, false},
    {u"BounceEnd", nullptr, &CPowerPointTiming::BounceEnd, true},
    {u"BounceEndIntensity", &CPowerPointTiming::BounceEndIntensity, nullptr, false},
};

// The sequence's effect `index` (from 1); a null one is E_POINTER.
HRESULT EffectAt(IDispatch* sequence, LONG index, ComPtr<IDispatch>& effect) {
    const HRESULT hr = GetObjectMember(sequence, u"Item", effect, {AutomationValue::Int(index)});
    return SUCCEEDED(hr) && !effect ? E_POINTER : hr;
}

// The second colour of an effect's parameters, all but its type.
HRESULT ApplyColor2(IDispatch* parameters, const CPowerPointColorFormat& color) {
    ComPtr<IDispatch> color2;
    if (FAILED(GetObjectMember(parameters, u"Color2", color2))) {
        return S_OK;  // parameters without a second colour
    }
    if (!color2) {
        return E_POINTER;
    }
    return MemberWrites(color2.Get())
        .Int(u"RGB", color.pptRGB)
        .Int(u"SchemeColor", color.SchemeColor)
        .Float(u"TintAndShade", color.TintAndShade)
        .Int(u"ObjectThemeColor", color.ObjectThemeColor)
        .Float(u"Brightness", color.Brightness)
        .Result();
}

HRESULT ApplyEffect(IDispatch* effect, const CPowerPointEffect& record) {
    ComPtr<IDispatch> timing;
    HRESULT hr = GetObjectMember(effect, u"Timing", timing);
    if (SUCCEEDED(hr)) {
        hr = record.Timing.ApplyToPowerPoint(timing.Get());
    }
    if (SUCCEEDED(hr)) {
        hr = PutIntMember(effect, u"EffectType", record.EffectType);
    }
    ComPtr<IDispatch> parameters;
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(effect, u"EffectParameters", parameters);
    }
    if (SUCCEEDED(hr) && !parameters) {
        hr = E_POINTER;
    }
    if (FAILED(hr)) {
        return hr;
    }
    const CPowerPointEffectParameters& values = record.EffectParameters;
    // Not every effect takes a direction, an amount or a size: those refusals do not count.
    PutIntMember(parameters.Get(), u"Direction", values.Direction);
    PutFloatMember(parameters.Get(), u"Amount", values.Amount);
    PutFloatMember(parameters.Get(), u"Size", values.Size);
    if (hr = ApplyColor2(parameters.Get(), values.Color2); FAILED(hr)) {
        return hr;
    }
    PutFlagMember(parameters.Get(), u"Relative", values.Relative);
    PutTextMember(parameters.Get(), u"FontName", values.FontName);
    return S_OK;
}

}  // namespace

bool CPowerPointTiming::ExchangeXml(CXMLSerializeNode& node) {
    for (const TimingMember& member : kTimingMembers) {
        if (member.real != nullptr) {
            node.ExchangeField(member.name, NODE_ATTRIBUTE, this->*member.real, 0.0F);
        } else {
            node.ExchangeField(member.name, NODE_ATTRIBUTE, this->*member.number, 0);
        }
    }
    node.ExchangeField(u"TriggerBookmark", NODE_ATTRIBUTE, TriggerBookmark, CString());
    return true;
}

HRESULT CPowerPointTiming::ReadFromPowerPoint(IDispatch* timing) {
    *this = CPowerPointTiming();
    if (timing == nullptr) {
        return E_POINTER;
    }
    for (const TimingMember& member : kTimingMembers) {
        const HRESULT hr = member.real != nullptr
                               ? GetFloatMember(timing, member.name, this->*member.real)
                           : member.flag ? GetFlagMember(timing, member.name, this->*member.number)
                                         : GetIntMember(timing, member.name, this->*member.number);
        if (FAILED(hr)) {
            return hr;
        }
    }
    if (FAILED(GetTextMember(timing, u"TriggerBookmark", TriggerBookmark))) {
        TriggerBookmark.Empty();  // older versions have no bookmarks
    }
    return S_OK;
}

HRESULT CPowerPointTiming::ApplyToPowerPoint(IDispatch* timing) const {
    if (timing == nullptr) {
        return E_POINTER;
    }
    for (const TimingMember& member : kTimingMembers) {
        const HRESULT hr = member.real != nullptr
                               ? PutFloatMember(timing, member.name, this->*member.real)
                           : member.flag ? PutFlagMember(timing, member.name, this->*member.number)
                                         : PutIntMember(timing, member.name, this->*member.number);
        if (FAILED(hr)) {
            return hr;
        }
    }
    PutTextMember(timing, u"TriggerBookmark", TriggerBookmark);  // its refusal does not count
    return S_OK;
}

bool CPowerPointEffectParameters::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"Direction", NODE_ATTRIBUTE, Direction, 0);
    node.ExchangeField(u"Amount", NODE_ATTRIBUTE, Amount, 0.0F);
    node.ExchangeField(u"Size", NODE_ATTRIBUTE, Size, 0.0F);
    const bool color = ExchangeSlideSubRecord(node, u"Color2", Color2);
    node.ExchangeField(u"Relative", NODE_ATTRIBUTE, Relative, 0);
    node.ExchangeField(u"FontName", NODE_ATTRIBUTE, FontName, CString());
    return color;
}

HRESULT CPowerPointEffectParameters::ReadFromPowerPoint(IDispatch* parameters) {
    *this = CPowerPointEffectParameters();
    if (parameters == nullptr) {
        return E_POINTER;
    }
    // Effects offer the parameters that apply to them: a refused one keeps its default.
    INT direction = 0;
    if (SUCCEEDED(GetIntMember(parameters, u"Direction", direction))) {
        Direction = direction;
    }
    if (FAILED(GetFloatMember(parameters, u"Amount", Amount))) {
        Amount = 0;
    }
    if (FAILED(GetFloatMember(parameters, u"Size", Size))) {
        Size = 0;
    }
    ComPtr<IDispatch> color2;
    if (SUCCEEDED(GetObjectMember(parameters, u"Color2", color2)) && color2) {
        if (const HRESULT hr = Color2.ReadFromPowerPoint(color2.Get()); FAILED(hr)) {
            return hr;
        }
    }
    INT relative = 0;
    if (SUCCEEDED(GetFlagMember(parameters, u"Relative", relative))) {
        Relative = relative;
    }
    CString fontName;
    if (SUCCEEDED(GetTextMember(parameters, u"FontName", fontName))) {
        FontName = fontName;
    }
    return S_OK;
}

bool CPowerPointEffect::ExchangeXml(CXMLSerializeNode& node) {
    const bool timing = ExchangeSlideSubRecord(node, u"Timing", Timing);
    node.ExchangeField(u"EffectType", NODE_ATTRIBUTE, EffectType, 0);
    const bool parameters = ExchangeSlideSubRecord(node, u"EffectParameters", EffectParameters);
    return timing && parameters;
}

bool CPowerPointSequence::ExchangeXml(CXMLSerializeNode& node) {
    return node.ExchangeList(u"Effect", Effects);
}

HRESULT CPowerPointSequence::ReadFromPowerPoint(IDispatch* sequence) {
    *this = CPowerPointSequence();
    if (sequence == nullptr) {
        return E_POINTER;
    }
    INT count = 0;
    HRESULT hr = GetIntMember(sequence, u"Count", count);
    for (LONG index = 1; SUCCEEDED(hr) && index <= count; ++index) {
        ComPtr<IDispatch> effect;
        ComPtr<IDispatch> timing;
        ComPtr<IDispatch> parameters;
        hr = EffectAt(sequence, index, effect);
        if (FAILED(hr)) {
            break;
        }
        CPowerPointEffect& record = Effects.emplace_back();
        hr = GetObjectMember(effect.Get(), u"Timing", timing);
        if (SUCCEEDED(hr)) {
            hr = record.Timing.ReadFromPowerPoint(timing.Get());
        }
        if (SUCCEEDED(hr)) {
            hr = GetIntMember(effect.Get(), u"EffectType", record.EffectType);
        }
        if (SUCCEEDED(hr)) {
            hr = GetObjectMember(effect.Get(), u"EffectParameters", parameters);
        }
        if (SUCCEEDED(hr)) {
            hr = record.EffectParameters.ReadFromPowerPoint(parameters.Get());
        }
    }
    return hr;
}

HRESULT CPowerPointSequence::ApplyToPowerPoint(IDispatch* sequence) const {
    if (sequence == nullptr) {
        return E_POINTER;
    }
    INT count = 0;
    HRESULT hr = GetIntMember(sequence, u"Count", count);
    LONG index = 1;
    for (auto record = Effects.begin(); SUCCEEDED(hr) && record != Effects.end() && index <= count;
         ++record, ++index) {
        ComPtr<IDispatch> effect;
        hr = EffectAt(sequence, index, effect);
        if (SUCCEEDED(hr)) {
            hr = ApplyEffect(effect.Get(), *record);
        }
    }
    return hr;
}
