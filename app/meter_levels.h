// The level texts of the sound meters: the level words of the meter graph (message 1045) and the
// meter data of the audio engine (message 1053), as the views' level meters and the pages take
// them.
//
// A level word holds two 16-bit channel levels, the first channel in the low half and the second
// in the high half, each 0 to 32767 with 0xFFFF for "no value". The audio engine's meter data is
// a comma-separated list of channel levels between 0 and 1.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

namespace haldor::meters {

// A half of a level word that carries no value.
constexpr DWORD kNoLevel = 0xFFFF;

// The two levels a view's level meter shows.
struct MeterPair {
    INT first = 0;
    INT second = 0;
    bool operator==(const MeterPair&) const = default;
};

// Whether the dialog keeps a level word: not when bit 31 is set while the high half is not
// kNoLevel (the meter graph's marker of a word that only the listener window wants).
bool IsKeptLevelWord(DWORD word);
// A level word as a view's level meter shows it: the first channel with no value as 0, the
// second with no value as the first, each scaled from 15 bits to 7.
MeterPair LevelWordToMeterPair(DWORD word);
// The packed level the page's "OnMetersUpdate" gets: the high byte of the high half above the
// high byte of the low half.
INT64 PackedPageLevel(DWORD word);
// "OnMetersUpdate(id, packed, buttons);" and "OnMetersUpdate2(id, 'first,second', buttons);"
// (each channel as a fraction of 32767, or -1 without a value).
CString MetersUpdateCall(INT meterId, DWORD word, INT audioButtons);
CString MetersUpdate2Call(INT meterId, DWORD word, INT audioButtons);

// The audio engine's meter data as a stereo pair from 0 to 128: a 5.1 list (L, R, C, LFE, SL,
// SR) folds its centre and low-frequency channels into both sides at 0.7071 and its surround
// channels into their side; a 7.1 list also folds its back channels. Other lists are taken as
// they come; a single value is both sides, none gives 0.
MeterPair AudioEngineMeterPair(const CString& data);

}  // namespace haldor::meters
