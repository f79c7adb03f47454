// The dialog's raw-input filter: the device classes (usage page and usage) whose raw-input
// registrations the dialog's clean-up timer removes again, whichever component of the process
// made them. Callers take the filter's lock around every use of the list.
#pragma once

#include <vector>

#include "platform/kernel/critical_section.h"
#include "platform/ui/raw_input.h"

class RawInputFilter {
public:
    // Raw-input usage page and usage of the keyboard.
    static constexpr USHORT kGenericDesktopPage = 1;
    static constexpr USHORT kKeyboardUsage = 6;

    // Adds a device class to the list, or replaces the entry of the same usage page and usage:
    // a class is removed once however often it was asked for. The caller holds the lock.
    void Add(const RAWINPUTDEVICE& device);
    // Takes the lock and removes every registration of the process whose usage page and usage
    // are on the list, one device class per call, whoever registered it: the program wants no
    // component to take the keyboard's raw input from it. Registrations of other classes stay.
    void RemoveRegistrations();

    CCritSec lock;
    std::vector<RAWINPUTDEVICE> removals;  // under the lock, in the order added
    std::vector<RAWINPUTDEVICE> scratch;   // under the lock; the registrations last read
};
