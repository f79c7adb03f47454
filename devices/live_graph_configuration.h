// Changes a live device graph's configuration text takes before it is built: the capture format
// the device's camera record chose, the switches of a camera that delivers H.264, and the
// source of a graph that reads frames back from a channel instead of the device.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"
#include "records/presentation_camera.h"

// One attribute path of the `configure` document and the value it takes.
using ConfigurationPatch = std::pair<CString, CString>;
using ConfigurationPatches = std::vector<ConfigurationPatch>;

// Sets every path of the configuration text to its value, in order, creating what is missing.
// The first failure (a text that is no XML document) leaves `patched` untouched.
HRESULT PatchConfiguration(const CString& configuration, const ConfigurationPatches& patches,
                           CString& patched);

// The capture format of the record: the size only when both sides are positive, the frame time
// when positive, the subtype when chosen, the interlace flags always, the kept device states
// when there are any; and the stream is never cued.
ConfigurationPatches CameraRecordPatches(const CVideoPlaceGlobalCam& camera);

// A camera whose first output is H.264 hands it on as it comes, with the decoder and the
// direct and copying paths on.
ConfigurationPatches NativeH264Patches();

// A device captured in the companion process: the graph opens, in place of the device, the
// process's camera that `processId` names.
ConfigurationPatches CompanionCaptureProcessPatches(const CString& processId);

// A graph reading the frames and sound that another graph writes into the channel `channel`
// ("jxffio:<channel>*0") in place of opening the device a second time.
ConfigurationPatches ChannelReaderPatches(const CString& channel);
