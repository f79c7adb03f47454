// A slide's main animation sequence as value records: each effect with its timing and
// parameters. They fill themselves from the slide-show program's live objects, go to and come
// from XML, and are written back to the slide (ApplyToPowerPoint), so a page can read a slide's
// animation, change it and hand it back.
#pragma once

#include <list>

#include "common/xml/serialize_node.h"
#include "platform/base/hresult.h"
#include "platform/com/dispatch.h"
#include "platform/text/cstring.h"
#include "special/slide_text_records.h"

// An effect's timing (Timing). The trigger shape is not kept.
class CPowerPointTiming : public CXMLSerializable {
public:
    float Duration = 0;
    INT TriggerType = 0;
    float TriggerDelayTime = 0;
    INT RepeatCount = 0;
    float RepeatDuration = 0;
    float Speed = 0;
    float Accelerate = 0;
    float Decelerate = 0;
    INT AutoReverse = 0;
    INT SmoothStart = 0;
    INT SmoothEnd = 0;
    INT RewindAtEnd = 0;
    INT Restart = 0;
    INT BounceEnd = 0;
    float BounceEndIntensity = 0;
    CString TriggerBookmark;

    bool ExchangeXml(CXMLSerializeNode& node) override;
    HRESULT ReadFromPowerPoint(IDispatch* timing);
    HRESULT ApplyToPowerPoint(IDispatch* timing) const;
};

// An effect's parameters (EffectParameters).
class CPowerPointEffectParameters : public CXMLSerializable {
public:
    INT Direction = 0;
    float Amount = 0;
    float Size = 0;
    CPowerPointColorFormat Color2;
    INT Relative = 0;
    CString FontName;

    bool ExchangeXml(CXMLSerializeNode& node) override;
    HRESULT ReadFromPowerPoint(IDispatch* parameters);
};

// One animation effect (Effect).
class CPowerPointEffect : public CXMLSerializable {
public:
    CPowerPointTiming Timing;
    INT EffectType = 0;
    CPowerPointEffectParameters EffectParameters;

    bool ExchangeXml(CXMLSerializeNode& node) override;
};

// A slide's animation sequence (Sequence).
class CPowerPointSequence : public CXMLSerializable {
public:
    std::list<CPowerPointEffect> Effects;

    bool ExchangeXml(CXMLSerializeNode& node) override;
    // Reads every effect of the sequence; the effects read before a failure stay.
    HRESULT ReadFromPowerPoint(IDispatch* sequence);
    // Writes the record's effects onto the sequence's effects pair by pair, as far as the shorter
    // of the two goes: the program's effects beyond the record stay as they are.
    HRESULT ApplyToPowerPoint(IDispatch* sequence) const;
};
