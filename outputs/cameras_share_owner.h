// What the camera sharing service asks of the program that shares its cameras: which cameras
// it may list, and which of them to grab because some client receives their pictures.
#pragma once

#include <set>
#include <vector>

#include "platform/text/cstring.h"

struct SharedCamera {
    CString name;  // the device's name; empty when no device of that key is known
    CString key;   // the key clients subscribe with
};

class CamerasShareOwner {
public:
    virtual ~CamerasShareOwner() = default;
    // The cameras open now, in the order a list reply gives them.
    virtual std::vector<SharedCamera> SharedCameras() = 0;
    // Grabbing on for the cameras whose keys are in the set, off for the others.
    virtual void EnableSourcesByName(const std::set<CString>& keys) = 0;
};
