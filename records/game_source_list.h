// The game-source window list (the running games that game capture can take, as a companion
// component reports them) and the parameters in the companion file of a Flash movie. Both
// parameter lists share one record.
#pragma once

#include <vector>

#include "common/xml/serialize_node.h"

// One name and value parameter ("param" element).
class CZorvicGameSourceXML_src_param : public CXMLSerializable {
public:
    // "name", then "value". Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    CString name;
    CString value;
};

// The parameters of a Flash movie's companion file are the same record.
using CHaldorSwfXML_param = CZorvicGameSourceXML_src_param;

// One game output ("src" element).
class CZorvicGameSourceXML_src : public CXMLSerializable {
public:
    // The attributes in declaration order, "mods" written only when set, then the "param"
    // children. Gives the parameter list's result.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    DWORD pid = 0;      // process id of the game
    UINT64 handle = 0;  // handle reported for the game's output
    UINT64 hwnd = 0;    // the game's window
    CString GapiType;   // graphics interface of the output
    DWORD width = 0;    // output size in pixels
    DWORD height = 0;
    DWORD flags = 0;
    CString wndname;        // title of the game's window
    DWORD lastframets = 0;  // tick count (ms) of the output's last frame
    CString mods;
    float fpsRender = 0;   // frame rate at which the game renders
    float fpsCapture = 0;  // frame rate at which its frames are captured
    DWORD GPU_VendorId = 0;
    DWORD GPU_DeviceId = 0;
    INT64 GPU_Luid = 0;
    std::vector<CZorvicGameSourceXML_src_param> params;
};

// The list of game outputs ("configuration" element, one "src" child per output).
class CZorvicGameSourceXML : public CXMLSerializable {
public:
    // Gives the list exchange's result.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    std::vector<CZorvicGameSourceXML_src> sources;
};

// The parameters of a Flash movie's companion file ("config" element, "param" children).
class CHaldorSwfXML : public CXMLSerializable {
public:
    // Gives the list exchange's result.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // Gives the movie its variables from the parameters named exactly "flashvars", in order,
    // each only while the variables are still empty: variables the source text gave are kept,
    // and otherwise the first non-empty value wins.
    void ApplyFlashVars(CString& movieVariables) const;

    std::vector<CHaldorSwfXML_param> params;
};
