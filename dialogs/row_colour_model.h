// The colour a source's rows take in the scene panel's list when several items show it: a 16-bit
// checksum of the source's id text folded into a dark colour, so that rows of one source share a
// colour the user can pick out, and the same source keeps it across runs.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/types.h"

struct RowColourModel {
    BYTE registerWidth = 12;  // describes the checksum; the fold below reads the masks
    WORD topBit = 0x0800;
    WORD polynomial = 0x180F;
    WORD redMask = 0x0F00;
    WORD greenMask = 0x00F0;
    WORD blueMask = 0x000F;
    BYTE redShift = 8;
    BYTE greenShift = 4;
    WORD resultMask = 0x0FFF;
    BYTE multiplier = 9;  // each channel ends at most 15 x 9 = 135: dark on a white row

    // The colour of the source with the id `id` (0x00BBGGRR); black when the id has no text.
    COLORREF ColourOf(REFGUID id) const;
};
