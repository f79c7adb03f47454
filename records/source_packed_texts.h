// The packed settings texts of a source: the file playback, screen capture, game capture and
// browser groups in mode 1, and the eye-tracker overlay settings always, each one attribute of
// key:value pieces:
//
//   "File" fdeint:%d|in:%I64d|out:%I64d|opfin:%d|stld:%d|stshw:%d|rempos:%d|lstpos:%I64d|lstst:%d
//   "ScrCap"      method:%d|layer:%d|excl:%d|showm:%d|showc:%d|trktitle:%d
//   "GameCap" showm:%d|ss:%d|enc:%d|alpha:%d|plsm:%d|gfrt:%I64d|trkact:%d|trkactfs:%d|hideinact:%d
//   "Browser"     szx:%d|szy:%d|tnsp:%d|rclk:%d|intr:%d|cookief:%d|f60:%d|z:%.9e
//   "tobiiconfig" decay:%.9e&str:%.9e&rad:%.9e&color:%u&trail:%.9e&filtering:%.9e&fill:%d
//
// They are written and parsed by members of CVideoSourcePlace (records/source_place.h), with the
// piece cutting and the 32-bit and float value readers that the item texts use
// (records/item_packed_texts.h), and the two readers below for the wider values.
#pragma once

#include <string_view>

#include "platform/base/types.h"

// The leading decimal number of a value (blanks and one sign allowed), 0 without one. The 64-bit
// reader saturates at its limits; the unsigned one negates a value with a minus sign modulo
// 2^32 ("-1" is 0xFFFFFFFF) and gives 0xFFFFFFFF beyond its range.
INT64 ReadPackedInt64(std::u16string_view value);
DWORD ReadPackedUInt32(std::u16string_view value);
