#include "special/slide_transition_records.h"

#include "special/slide_member_steps.h"
#include "special/slide_record_documents.h"

using haldor::special::GetIntMember;
using haldor::special::GetObjectMember;
using haldor::special::GetTextMember;
using haldor::special::MemberReads;
using haldor::special::MemberWrites;
using haldor::special::PutFlagMember;
using haldor::special::PutIntMember;
using haldor::special::PutTextMember;

bool CPowerPointSoundEffect::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"Name", NODE_ATTRIBUTE, Name, CString());
    node.ExchangeField(u"Type", NODE_ATTRIBUTE, Type, 0);
    return true;
}

bool CPowerPointSlideShowTransition::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"AdvanceOnClick", NODE_ATTRIBUTE, AdvanceOnClick, 0);
    node.ExchangeField(u"AdvanceOnTime", NODE_ATTRIBUTE, AdvanceOnTime, 0);
    node.ExchangeField(u"AdvanceTime", NODE_ATTRIBUTE, AdvanceTime, 0.0F);
    node.ExchangeField(u"EntryEffect", NODE_ATTRIBUTE, EntryEffect, 0);
    node.ExchangeField(u"Hidden", NODE_ATTRIBUTE, Hidden, 0);
    node.ExchangeField(u"LoopSoundUntilNext", NODE_ATTRIBUTE, LoopSoundUntilNext, 0);
    const bool soundExchanged = ExchangeSlideSubRecord(node, u"SoundEffect", SoundEffect);
    node.ExchangeField(u"Speed", NODE_ATTRIBUTE, Speed, 0);
    node.ExchangeField(u"Duration", NODE_ATTRIBUTE, Duration, 0.0F);
    return soundExchanged;
}

HRESULT CPowerPointSlideShowTransition::ReadFromPowerPoint(IDispatch* transition) {
    *this = CPowerPointSlideShowTransition();
    if (transition == nullptr) {
        return E_POINTER;
    }
    ComPtr<IDispatch> sound;
    HRESULT hr = MemberReads(transition)
                     .Flag(u"AdvanceOnClick", AdvanceOnClick)
                     .Flag(u"AdvanceOnTime", AdvanceOnTime)
                     .Float(u"AdvanceTime", AdvanceTime)
                     .Int(u"EntryEffect", EntryEffect)
                     .Flag(u"Hidden", Hidden)
                     .Flag(u"LoopSoundUntilNext", LoopSoundUntilNext)
                     .Result();
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(transition, u"SoundEffect", sound);
    }
    if (SUCCEEDED(hr) && !sound) {
        hr = E_POINTER;
    }
    if (FAILED(hr)) {
        return hr;
    }
    // A transition without sound has no name to give.
    if (FAILED(GetTextMember(sound.Get(), u"Name", SoundEffect.Name))) {
        SoundEffect.Name.Empty();
    }
    if (hr = GetIntMember(sound.Get(), u"Type", SoundEffect.Type); FAILED(hr)) {
        return hr;
    }
    return MemberReads(transition).Int(u"Speed", Speed).Float(u"Duration", Duration).Result();
}

HRESULT CPowerPointSlideShowTransition::ApplyToPowerPoint(IDispatch* transition) const {
    if (transition == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = MemberWrites(transition)
                     .Flag(u"AdvanceOnClick", AdvanceOnClick)
                     .Flag(u"AdvanceOnTime", AdvanceOnTime)
                     .Float(u"AdvanceTime", AdvanceTime)
                     .Int(u"EntryEffect", EntryEffect)
                     .Flag(u"Hidden", Hidden)
                     .Result();
    if (FAILED(hr)) {
        return hr;
    }
    PutFlagMember(transition, u"LoopSoundUntilNext", LoopSoundUntilNext);  // refusal ignored
    ComPtr<IDispatch> sound;
    hr = GetObjectMember(transition, u"SoundEffect", sound);
    if (SUCCEEDED(hr) && !sound) {
        hr = E_POINTER;
    }
    if (FAILED(hr)) {
        return hr;
    }
    PutTextMember(sound.Get(), u"Name", SoundEffect.Name);  // refusal ignored
    if (hr = PutIntMember(sound.Get(), u"Type", SoundEffect.Type); FAILED(hr)) {
        return hr;
    }
    return MemberWrites(transition).Int(u"Speed", Speed).Float(u"Duration", Duration).Result();
}
