// The texts a host hands a writer for its streams and files, read into what the writer sends:
// commands become AMF0 data messages, metadata becomes named text entries. Both texts come from
// pages and automation clients, so each is read in one pass and bounded in size and depth.
//
// A command is an "invoke" element in the external-interface form of the host's pages:
//   <invoke name="onCuePoint"><arguments>
//     <string>text</string> <number>1.5</number> <true/> <false/> <null/> <undefined/>
//     <object><property id="key">value</property>...</object>
//     <array><property id="0">value</property>...</array>
//   </arguments></invoke>
// Metadata is one element whose child elements are the entries, each named by its element and
// valued by its text: <meta><title>Live</title><comment>...</comment></meta>.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/mediagraph/amf0.h"
#include "platform/base/hresult.h"

namespace haldor::mediagraph {

// The longest command message and the most metadata text a writer takes.
constexpr std::size_t kMaxCommandBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxMetadataBytes = std::size_t{64} << 10;
// The most metadata entries a writer keeps, and the deepest nesting of a command's values.
constexpr std::size_t kMaxMetadataEntries = 256;
constexpr int kMaxCommandDepth = 32;

// Name and value, UTF-8, in the order they were given.
using MetadataEntries = std::vector<std::pair<std::string, std::string>>;

// The AMF0 data message of an "invoke" text: its name, then each argument. E_INVALIDARG for a
// text that is not such an element, a value element of another name, nesting deeper than
// kMaxCommandDepth or a message longer than kMaxCommandBytes; `message` is then left empty.
HRESULT ReadCommandMessage(std::u16string_view text, amf0::Bytes* message);

// The entries of a metadata text. E_INVALIDARG for a text that is not one element, more than
// kMaxMetadataEntries entries or more than kMaxMetadataBytes of names and values.
HRESULT ReadMetadataEntries(std::u16string_view text, MetadataEntries* entries);

// Puts `update` into `entries`: an entry of a name already there takes the new value in its
// place, the others follow in their order. E_INVALIDARG, with `entries` as they were, when the
// result would hold more than kMaxMetadataEntries entries or kMaxMetadataBytes.
HRESULT MergeMetadata(MetadataEntries& entries, const MetadataEntries& update);

// An "onMetaData" data message: the numbers, then the entries as strings.
amf0::Bytes MetadataMessage(const std::vector<std::pair<std::string, double>>& numbers,
                            const MetadataEntries& entries);

}  // namespace haldor::mediagraph
