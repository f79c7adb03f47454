#include "devices/source_configuration_pages.h"

#include <array>

#include "engines/mediagraph/media_graph.h"

namespace source_configuration_pages {

constexpr std::array<ConfigurationPage, 16> kPages{{
    {1, u"Live:VideoSource", u"Video Input"},
    {2, u"Live:VideoCapturePin", u"Video Output"},
    {3, u"Live:TVTuner", u"TV Tuner"},
    {4, u"Live:VideoCrossbar1", u"Crossbar"},
    {5, u"Live:VideoCrossbar2", u"Crossbar 2"},
    {6, u"Live:AudioSource", u"Audio Input"},
    {7, u"Live:AudioCapturePin", u"Audio Output"},
    {8, u"Live:TVAudio", u"TV Tuner (audio)"},
    {9, u"Live:VfwCaptureSource", u"VFW Input"},
    {10, u"Live:VfwCaptureFormat", u"VFW Output"},
    {11, u"Live:VfwCaptureDisplay", u"VFW Display"},
    {12, u"Live:HwVideoEncoder", u"Hw Video Encoder"},
    {13, u"Live:HwAudioEncoder", u"Hw Audio Encoder"},
    {14, u"Live:HwMux", u"Hw Multiplexer"},
    {15, u"Render:VideoRenderer", u"Video Renderer"},
    {16, u"Render:AudioRenderer", u"Audio Renderer"},
}};

}  // namespace source_configuration_pages

const ConfigurationPage* FindConfigurationPage(UINT id) {
    if (id < 1 || id > source_configuration_pages::kPages.size()) {
        return nullptr;
    }
    return &source_configuration_pages::kPages[id - 1];
}

std::vector<ConfigurationPage> ListConfigurationPages(IJXMediaGraph& graph, bool withRenderers) {
    std::vector<ConfigurationPage> pages;
    for (const ConfigurationPage& page : source_configuration_pages::kPages) {
        if (page.id >= kFirstRendererPageId && !withRenderers) {
            break;
        }
        if (graph.ShowPropertyPage(page.key, nullptr, 0) == 0) {
            pages.push_back(page);
        }
    }
    return pages;
}
