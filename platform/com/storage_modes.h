// The access modes of storage opens (property stores, persisted files).
#pragma once

#include "platform/base/types.h"

constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
