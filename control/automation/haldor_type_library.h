// The program's type library, HaldorLib, as tables: the automation object's class, its
// interface, the events interface its clients advise, the scene item interface, the two
// interfaces clients implement and the remote face of engine objects. The automation object,
// the scene item object and the engine objects' remote face answer IDispatch from these tables,
// and the automation transport serves them to clients.
#pragma once

#include "platform/com/type_library.h"

const TypeLibrary& HaldorTypeLibrary();

const TypeLibraryInterface& HaldorInterfaceType();         // IHaldor
const TypeLibraryInterface& HaldorEventsType();            // _IHaldorEvents
const TypeLibraryInterface& HaldorVideoItemType();         // IHaldorVideoItem
const TypeLibraryInterface& HaldorScriptDllContextType();  // IHaldorScriptDllContext
const TypeLibraryInterface& HaldorHostContextType();       // IHaldorHostContext
const TypeLibraryInterface& HaldorEngineObjectType();      // IHaldorEngineObject
