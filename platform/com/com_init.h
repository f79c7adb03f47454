// Per-thread initialisation of the object model. Each thread keeps a count and an apartment
// model: the first initialisation gives S_OK, later ones with the same model S_FALSE (each to be
// matched by CoUninitialize), and one asking for the other model RPC_E_CHANGED_MODE (not counted).
// Nothing is marshalled in-process, so the model is only bookkeeping.
#pragma once

#include "platform/base/hresult.h"

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;

// reserved must be null (E_INVALIDARG otherwise).
HRESULT CoInitializeEx(void* reserved, DWORD coinit);
// A single-threaded apartment.
HRESULT CoInitialize(void* reserved);
// Ends one initialisation of this thread; does nothing on a thread not initialised.
void CoUninitialize();

// A single-threaded apartment, counted with the others.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
