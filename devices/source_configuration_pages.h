// The property pages a source's graph may offer, as the Configure button of the control dialog
// lists them: a menu entry's id is its position in the table, from 1.
#pragma once

#include <vector>

#include "platform/base/types.h"

struct IJXMediaGraph;

struct ConfigurationPage {
    UINT id;               // 1 to 16
    const WCHAR* key;      // the graph part whose page is shown
    const WCHAR* caption;  // the menu entry
};

// The renderer pages (ids 15 and 16) are offered only while Shift is held.
inline constexpr UINT kFirstRendererPageId = 15;

// The entry of `id`; null outside 1 to 16.
const ConfigurationPage* FindConfigurationPage(UINT id);

// The pages `graph` has, in table order: a page is there when asking for it without an owner
// window answers 0. `withRenderers` adds the renderer pages.
std::vector<ConfigurationPage> ListConfigurationPages(IJXMediaGraph& graph, bool withRenderers);
