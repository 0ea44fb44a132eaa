// Writes panel layouts ("TKUI", "V1  ") from a readable description of the
// panels and their controls.
//
// Source (JSON): {"defaults": {"<kind>": {...}}, "panels": [{"id": 0, "x":
//   0, "y": 0, "width": 640, "height": 480, "background": "NAME",
//   "controls": [{"id": 3, "kind": "button", "x": 10, "y": 20, "width": 100,
//   "height": 30, ...}, ...]}, ...]}
// A panel with "background" gets background type 1. A control's kind is one
// of "button", "slider", "edit", "textdisplay", "label", "scrollbar"; the
// fields of its kind (below) come from the control, else from the defaults
// of its kind. Ids may be written as numbers or as text ("0x10000000").
// Colours are [r, g, b] or a number; "hover": true sets bit 0x100 of the
// type word, whose low byte is the kind's number.
//   button: image, sequence, frameNormal, framePressed, frameSelected,
//     frameDisabled
//   slider: background, knob, knobSequence, knobFrame, knobFrameGrabbed,
//     knobX, knobY, stepWidth, positionCount, activeTop, activeBottom,
//     activeLeft, activeRight
//   edit: background1, background2, background3, caret, caretSequence,
//     caretFrame, textX, textY, x2, y2, font, text, maxLength, textCase,
//     inputMode
//   textdisplay: font, labelFont, textColor, labelColor, backgroundColor,
//     scrollBar (-1: none)
//   label: strref, font, foreground, background, flags
//   scrollbar: image, sequence, frameUpNormal, frameUpPressed,
//     frameDownNormal, frameDownPressed, frameTrough, frameKnob, textDisplay
//
// A control may also name the texts the game's code gives it: "caption" and
// "tooltip" (string references) and "captionText" (the longest text the
// code composes for it). They are not written; the layout captions data
// test checks them against the talk file and the control's size.
//
// Layout written: the 20-byte header, the panel records from offset 20,
// the control table after them, then the control records in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

struct SLayoutControl {
    uint32_t nId = 0;
    uint16_t nX = 0;
    uint16_t nY = 0;
    uint16_t nWidth = 0;
    uint16_t nHeight = 0;
    uint16_t nType = 0;
    // The bytes after the 14-byte common part.
    std::vector<uint8_t> aExtension;
};

struct SLayoutPanel {
    uint32_t nId = 0;
    uint16_t nX = 0;
    uint16_t nY = 0;
    uint16_t nWidth = 0;
    uint16_t nHeight = 0;
    uint16_t nBackgroundType = 0;
    std::string sBackground;
    std::vector<SLayoutControl> aControls;
};

class CLayoutWriter {
public:
    static const uint32_t HEADER_SIZE = 20;
    static const uint32_t PANEL_SIZE = 28;
    static const uint32_t ENTRY_SIZE = 8;
    static const uint32_t COMMON_SIZE = 14;

    static std::vector<uint8_t> Write(const std::vector<SLayoutPanel>& aPanels);
    static bool FromJson(const nlohmann::json& cJson, std::vector<SLayoutPanel>& aPanels, std::string& sError);
    // {"kind": "layout", "source": "ui/X.json", "target": "override\\X.CHU"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
