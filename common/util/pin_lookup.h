// Finding the pins of a media filter: counting them by direction and taking the index-th pin of
// a direction. Every pin handed out carries one reference for the caller; everything else taken
// on the way is released before returning.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/dshow/filter_interfaces.h"

// The numbers of input and output pins. A pin whose direction cannot be read counts as an
// output. E_POINTER (nothing written) for a null argument; the failure of EnumPins; otherwise
// the result of the last direction query, or that of EnumPins when there are no pins.
HRESULT CountPins(IBaseFilter* filter, ULONG* inputCount, ULONG* outputCount);

// The index-th pin of the direction, counted from where the filter's pin enumerator starts.
// E_POINTER for a null filter or out pin; the failure of EnumPins unchanged; E_FAIL when the
// filter has no such pin. *pin is null on failure.
HRESULT GetPinByDirection(IBaseFilter* filter, PIN_DIRECTION direction, ULONG index, IPin** pin);

// The index-th output pin, or null.
ComPtr<IPin> GetOutputPin(IBaseFilter* filter, ULONG index);

// For a pin: that pin when it is an output, whatever the index. For a filter: its index-th
// output pin. Null for anything else, a null object, or an input pin.
ComPtr<IPin> GetOutputPinOf(IUnknown* object, ULONG index);
