// Registers the DirectShow classes of the device catalogue in the class table: the system
// device enumerator (CLSID_SystemDeviceEnum) and the capture graph builder
// (CLSID_CaptureGraphBuilder2). Called in the program's start-up order, and by tests.
#pragma once

void RegisterDirectShowClasses();
