// What the output-viewer sources of a channel show: the objects of the replay output of that
// name. Sources are made under the render lock, which is taken inside the outputs lock and never
// the other way round, so a source cannot read the outputs map. It reads this copy instead, which
// the output code keeps equal to the map (RestartReplaySources publishes it under the outputs
// lock whenever a replay output of the name is stored or taken out) and which has a lock of its
// own that nothing is taken inside.
#pragma once

#include <map>

#include "engines/mediagraph/media_graph.h"
#include "engines/render/render_engine.h"
#include "outputs/output_entry.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

struct OutputViewerObjects {
    ComPtr<IJXMediaGraph> graph;
    ComPtr<IRenderObject> render;
    CString objectId;
    // The output holds its pictures back for a schedule: its viewers show nothing meanwhile.
    INT scheduleEnabled = 0;
};

class OutputViewerTable {
public:
    // Makes what viewers of `channel` find the objects of `output` (none: the name runs no
    // output), when it has its graph, its render object and their id; otherwise nothing.
    void Publish(const CString& channel, const OutputEntry* output) {
        CAutoLock lock(&m_lock);
        if (output == nullptr || !output->writer.writerGraph || !output->writer.renderVideoObject ||
            output->writer.renderVideoObjectId.IsEmpty()) {
            m_viewed.erase(channel);
            return;
        }
        m_viewed[channel] =
            OutputViewerObjects{output->writer.writerGraph, output->writer.renderVideoObject,
                                output->writer.renderVideoObjectId, output->writer.scheduleEnabled};
    }
    // The objects viewers of `channel` show; false when there are none. Any thread, any lock.
    bool Find(const CString& channel, OutputViewerObjects* objects) const {
        CAutoLock lock(&m_lock);
        const auto found = m_viewed.find(channel);
        if (found == m_viewed.end()) {
            return false;
        }
        *objects = found->second;
        return true;
    }

private:
    mutable CCritSec m_lock;
    std::map<CString, OutputViewerObjects> m_viewed;
};
