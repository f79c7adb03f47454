// The record exchange on a 10 MB document of 50,000 elements, beside plain pugixml on the same
// text as the yardstick: loading (parse + exchange into records) against pugixml's load_string,
// saving (exchange out of records straight into the document's UTF-8 text, as a file save writes
// it) against pugixml's save. The presentation
// benchmark runs these too, as its own yardstick. Both keep freed memory in the process
// (kept_memory_main.cpp).
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "bench/pugixml_string_writer.h"
#include "common/xml/serialize_node.h"
#include "platform/text/convert.h"

namespace {

constexpr int kEntries = 50000;

// A small record with the usual kinds of fields.
class BenchEntry : public CXMLSerializable {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override {
        node.ExchangeField(u"id", NODE_ATTRIBUTE, id, 0);
        node.ExchangeField(u"width", NODE_ATTRIBUTE, width, 0);
        node.ExchangeField(u"height", NODE_ATTRIBUTE, height, 0);
        node.ExchangeField(u"frametime", NODE_ATTRIBUTE, frametime, 0);
        node.ExchangeField(u"volume", NODE_ATTRIBUTE, volume, 1.0);
        node.ExchangeField(u"videosubtype", NODE_ATTRIBUTE, videosubtype, GUID_NULL);
        node.ExchangeField(u"desc", NODE_ATTRIBUTE, desc, CString());
        return true;
    }

    INT id = 0;
    INT width = 0;
    INT height = 0;
    INT64 frametime = 0;
    double volume = 1.0;
    GUID videosubtype = GUID_NULL;
    CString desc;
};

class BenchData : public CXMLSerializable {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override {
        return node.ExchangeList(u"entry", entries);
    }

    std::vector<BenchEntry> entries;
};

const BenchData& Records() {
    static const BenchData data = [] {
        BenchData made;
        made.entries.resize(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            BenchEntry& entry = made.entries[static_cast<std::size_t>(i)];
            entry.id = i;
            entry.width = 640 + i % 1280;
            entry.height = 360 + i % 720;
            entry.frametime = 333333 + i;
            entry.volume = 1.0 / (1 + i % 7);
            entry.videosubtype = {static_cast<DWORD>(0x32595559 + i),
                                  0x0000,
                                  0x0010,
                                  {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
            entry.desc.Format(u"Studio camera %i on the left balcony, wide shot with pan", i);
        }
        return made;
    }();
    return data;
}

// A new document the records are written into.
CXMLSerializeNode DocumentOf(BenchData& data) {
    CXMLSerializeNode root(false, 0);
    root.NewDocument();
    root.GetChild(u"configuration", NODE_ELEMENT, true).ExchangeObject(data);
    return root;
}

// The records' document text as a save writes it to its file (UTF-8), made straight from them.
std::string SaveRecords(BenchData& data) {
    std::string text;
    CXMLSerializeNode::WriteDocumentText(
        u"configuration", 0, [&data](CXMLSerializeNode& node) { return data.ExchangeXml(node); },
        text);
    return text;
}

const std::string& DocumentUtf8() {
    static const std::string text = [] {
        BenchData data = Records();
        return SaveRecords(data);
    }();
    return text;
}

const CString& DocumentText() {
    static const CString text(Utf8ToUtf16(DocumentUtf8()));
    return text;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DocumentUtf8().size()));
}

void LoadExchange(benchmark::State& state) {
    const CString& text = DocumentText();
    for (auto _ : state) {
        BenchData data;
        CXMLSerializeNode root(true, 0);
        root.LoadDocument(text, false);
        root.GetChild(u"configuration", NODE_ELEMENT, true).ExchangeObject(data);
        if (data.entries.size() != kEntries) {
            state.SkipWithError("the records were not read");
        }
        benchmark::DoNotOptimize(data);
    }
    SetBytes(state);
}
BENCHMARK(LoadExchange)->Unit(benchmark::kMillisecond);

void LoadPugixml(benchmark::State& state) {
    const std::string& text = DocumentUtf8();
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_string(text.c_str())) {
            state.SkipWithError("the text did not parse");
        }
        benchmark::DoNotOptimize(document);
    }
    SetBytes(state);
}
BENCHMARK(LoadPugixml)->Unit(benchmark::kMillisecond);

void SaveExchange(benchmark::State& state) {
    BenchData data = Records();
    for (auto _ : state) {
        const std::string text = SaveRecords(data);
        benchmark::DoNotOptimize(text);
    }
    SetBytes(state);
}
BENCHMARK(SaveExchange)->Unit(benchmark::kMillisecond);

void SavePugixml(benchmark::State& state) {
    pugi::xml_document document;
    document.load_string(DocumentUtf8().c_str());
    for (auto _ : state) {
        xml_bench::StringWriter writer;
        document.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
        benchmark::DoNotOptimize(writer.text);
    }
    SetBytes(state);
}
BENCHMARK(SavePugixml)->Unit(benchmark::kMillisecond);

// Where a load's time goes: the document alone (the text converted to UTF-8, parsed and checked),
// without the exchange into records.
void LoadDocumentOnly(benchmark::State& state) {
    const CString& text = DocumentText();
    for (auto _ : state) {
        CXMLSerializeNode root(true, 0);
        if (!root.LoadDocument(text, false)) {
            state.SkipWithError("the text did not parse");
        }
        benchmark::DoNotOptimize(root);
    }
    SetBytes(state);
}
BENCHMARK(LoadDocumentOnly)->Unit(benchmark::kMillisecond);

// What a save through a tree costs (the way records that write out of document order are
// saved): the exchange filling a document, without its text; beside pugixml building the same
// tree from the same texts, the least any save through its tree costs.
void BuildTreeExchange(benchmark::State& state) {
    BenchData data = Records();
    for (auto _ : state) {
        const CXMLSerializeNode root = DocumentOf(data);
        benchmark::DoNotOptimize(root);
    }
    SetBytes(state);
}
BENCHMARK(BuildTreeExchange)->Unit(benchmark::kMillisecond);

void BuildTreePugixml(benchmark::State& state) {
    pugi::xml_document parsed;
    parsed.load_string(DocumentUtf8().c_str());
    const pugi::xml_node entries = parsed.document_element();
    for (auto _ : state) {
        pugi::xml_document document;
        pugi::xml_node configuration = document.append_child("configuration");
        for (pugi::xml_node entry : entries.children()) {
            pugi::xml_node made = configuration.append_child("entry");
            for (pugi::xml_attribute attribute : entry.attributes()) {
                made.append_attribute(attribute.name()).set_value(attribute.value());
            }
        }
        benchmark::DoNotOptimize(document);
    }
    SetBytes(state);
}
BENCHMARK(BuildTreePugixml)->Unit(benchmark::kMillisecond);

}  // namespace
