// The types of the dialog's audio, meter and window-thread members (app/main_dialog.h), in one
// place so the dialog's header names them with one include.
#pragma once

#include "app/audio_proxy_server.h"
#include "app/haldor_event_thread.h"
#include "app/locked_text_store.h"
#include "devices/audio_engine_sources_mix.h"
#include "engines/audio/audio_engine.h"
#include "engines/companions/companion_interfaces.h"
#include "engines/mediagraph/media_graph.h"
#include "htmlui/ui_event_handler.h"
#include "items/event_handlers.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/mfc/cwnd.h"
#include "platform/module/modules.h"
#include "platform/ui/window_classes.h"
