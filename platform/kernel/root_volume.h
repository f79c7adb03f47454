// The device of the one volume that stands for the file-system root "/": device-form paths
// ("\Device\HarddiskVolume1\usr\bin") name native paths below it.
#pragma once

inline constexpr char16_t kRootVolumeDevice[] = u"\\Device\\HarddiskVolume1";
