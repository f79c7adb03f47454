#include "records/audio_input_mix.h"

CJXAudioInputMixDev::CJXAudioInputMixDev(const CString& id, double level, INT enable)
    : id(id), level(level), enable(enable) {}

bool CJXAudioInputMixDev::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"id", NODE_ATTRIBUTE, id, CString(u"default"));
    node.ExchangeField(u"level", NODE_ATTRIBUTE, level, 1.0);
    node.ExchangeField(u"enable", NODE_ATTRIBUTE, enable, 1);
    node.ExchangeField(u"hwlevel", NODE_ATTRIBUTE, hwlevel, -1.0f);
    node.ExchangeField(u"hwenable", NODE_ATTRIBUTE, hwenable, 255);
    node.ExchangeField(u"delay", NODE_ATTRIBUTE, delay, 0);
    node.ExchangeField(u"mix", NODE_ATTRIBUTE, mix, 0);
    node.ExchangeField(u"trackname", NODE_ATTRIBUTE, trackname, CString());
    return true;
}

bool CJXAudioInputMixDevices::ExchangeXml(CXMLSerializeNode& node) {
    return node.ExchangeList(u"dev", devices);
}
