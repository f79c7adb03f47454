// A slide's transition with its sound as value records: read from the slide-show program, to
// and from XML, and written back to the slide.
#pragma once

#include "common/xml/serialize_node.h"
#include "platform/base/hresult.h"
#include "platform/com/dispatch.h"
#include "platform/text/cstring.h"

// A transition's sound (SoundEffect).
class CPowerPointSoundEffect : public CXMLSerializable {
public:
    CString Name;
    INT Type = 0;

    bool ExchangeXml(CXMLSerializeNode& node) override;
};

// A slide's transition (SlideShowTransition).
class CPowerPointSlideShowTransition : public CXMLSerializable {
public:
    INT AdvanceOnClick = 0;
    INT AdvanceOnTime = 0;
    float AdvanceTime = 0;
    INT EntryEffect = 0;
    INT Hidden = 0;
    INT LoopSoundUntilNext = 0;
    CPowerPointSoundEffect SoundEffect;
    INT Speed = 0;
    float Duration = 0;

    bool ExchangeXml(CXMLSerializeNode& node) override;
    HRESULT ReadFromPowerPoint(IDispatch* transition);
    HRESULT ApplyToPowerPoint(IDispatch* transition) const;
};
