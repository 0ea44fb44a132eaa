/*
 * Turns a JSON description of panels and their controls into a binary layout. FromJson builds the
 * list of panels, with ControlFromJson reading the fields common to all controls and
 * WriteExtension encoding those of the control's kind through CExtension. Write then lays out the
 * header, the panels, a table of control offsets and lengths, and the control records. An error
 * gains its context on the way up, as in "panel 3: control 7: ...", and WriteFromManifest reports
 * it with the source's name.
 */
#include "LayoutWriter.h"

#include <cstdlib>

#include "JsonLibrary.h"

#include "JsonSource.h"

namespace {

using nlohmann::json;

// The kinds in the order of their numbers in the type word.
const char* const s_aKinds[] = {"button", "slider", "edit", "textdisplay", "label", "scrollbar"};

// A field from the control, else from its kind's defaults.
const json* Field(const json& cControl, const json& cDefaults, const char* szName) {
    // The control's own value wins even when it is null, which the readers then refuse instead of
    // falling back to the default. contains() must come first, because operator[] on a const json
    // needs the key to exist.
    if (cControl.contains(szName)) return &cControl[szName];
    if (cDefaults.is_object() && cDefaults.contains(szName)) return &cDefaults[szName];
    return nullptr;
}

// Accepts three notations: an integer, a text or a list of three integers. Callers cut the result
// to the width of their field, so -1 ends as 0xFFFF in a word and 0xFFFFFFFF in a dword.
bool ToNumber(const json& cValue, uint64_t& nValue) {
    if (cValue.is_number_integer()) {
        nValue = static_cast<uint64_t>(cValue.get<int64_t>());
        return true;
    }
    if (cValue.is_string()) {
        std::string s = cValue.get<std::string>();
        char* pEnd = nullptr;
        // Base 0 lets the prefix choose the base: "0x10" is 16 and "010" is octal 8. The whole
        // text must be used up, so "12px" and an empty text are refused.
        nValue = std::strtoull(s.c_str(), &pEnd, 0);
        return !s.empty() && pEnd != nullptr && *pEnd == 0;
    }
    if (cValue.is_array() && cValue.size() == 3) {
        nValue = 0;
        for (size_t i = 0; i < 3; i++) {
            if (!cValue[i].is_number_integer()) return false;
            // The first element lands in the lowest byte: [255, 128, 0] gives 0x0080FF. The mask
            // keeps an element from reaching into its neighbour's byte.
            nValue |= (static_cast<uint64_t>(cValue[i].get<int>()) & 0xFF) << (8 * i);
        }
        return true;
    }
    return false;
}

// Reads the fields of one extension in order, appending them.
class CExtension {
public:
    // Holds references only, so the control, the defaults, the byte list and the error text must
    // outlive this object.
    CExtension(const json& cControl, const json& cDefaults, std::vector<uint8_t>& aBytes, std::string& sError)
        : m_cControl(cControl), m_cDefaults(cDefaults), m_aBytes(aBytes), m_sError(sError) {}

    // Appends two bytes, or nothing if the value is not a number. An absent field is no error: it
    // is written as nDefault, so the fields after it keep their places.
    bool Word(const char* szName, uint16_t nDefault = 0) {
        uint64_t n = nDefault;
        if (!Number(szName, n)) return false;
        AppendWord(m_aBytes, static_cast<uint16_t>(n));
        return true;
    }
    bool Dword(const char* szName, uint32_t nDefault = 0) {
        uint64_t n = nDefault;
        if (!Number(szName, n)) return false;
        AppendDword(m_aBytes, static_cast<uint32_t>(n));
        return true;
    }
    bool Name(const char* szName) { return Text(szName, 8); }
    // Takes exactly nWidth bytes of the extension, whether the text is shorter or absent. A text
    // that is too long is refused, not cut.
    bool Text(const char* szName, size_t nWidth) {
        const json* p = Field(m_cControl, m_cDefaults, szName);
        std::string s;
        if (p != nullptr) {
            if (!p->is_string() || p->get<std::string>().size() > nWidth) {
                m_sError = std::string("\"") + szName + "\" must be a text of at most " + std::to_string(nWidth) +
                           " characters";
                return false;
            }
            s = p->get<std::string>();
        }
        AppendText(m_aBytes, s, nWidth);
        return true;
    }
    void Zeros(size_t n) { m_aBytes.insert(m_aBytes.end(), n, 0); }

private:
    bool Number(const char* szName, uint64_t& n) {
        const json* p = Field(m_cControl, m_cDefaults, szName);
        // Leaves n as the caller set it, which is how the default gets through.
        if (p == nullptr) return true;
        if (!ToNumber(*p, n)) {
            m_sError = std::string("\"") + szName + "\" is not a number";
            return false;
        }
        return true;
    }

    const json& m_cControl;
    const json& m_cDefaults;
    std::vector<uint8_t>& m_aBytes;
    std::string& m_sError;
};

// The order of the calls is the order of the bytes, since && runs from left to right and stops at
// the first failure, whose message stays in the error text. A button, for example, takes an 8-byte
// name and five words, 18 bytes in all. A new field or a swapped pair moves everything after it.
bool WriteExtension(int nKind, CExtension& e) {
    switch (nKind) {
        case 0:
            return e.Name("image") && e.Word("sequence") && e.Word("frameNormal") && e.Word("framePressed") &&
                   e.Word("frameSelected") && e.Word("frameDisabled");
        case 1:
            return e.Name("background") && e.Name("knob") && e.Word("knobSequence") && e.Word("knobFrame") &&
                   e.Word("knobFrameGrabbed") && e.Word("knobX") && e.Word("knobY") && e.Word("stepWidth") &&
                   e.Word("positionCount") && e.Word("activeTop") && e.Word("activeBottom") && e.Word("activeLeft") &&
                   e.Word("activeRight");
        case 2:
            if (!(e.Name("background1") && e.Name("background2") && e.Name("background3") && e.Name("caret") &&
                  e.Word("caretSequence") && e.Word("caretFrame") && e.Word("textX") && e.Word("textY") &&
                  e.Word("x2") && e.Word("y2") && e.Name("font"))) {
                return false;
            }
            // Two zero bytes keep the place between the font and the text. Zeros returns nothing,
            // so it cannot join the && chain, which is why this case is split in two.
            e.Zeros(2);
            return e.Text("text", 32) && e.Word("maxLength") && e.Word("textCase") && e.Word("inputMode");
        case 3:
            return e.Name("font") && e.Name("labelFont") && e.Dword("textColor") && e.Dword("labelColor") &&
                   e.Dword("backgroundColor") && e.Dword("scrollBar", 0xFFFFFFFF);
        case 4:
            return e.Dword("strref", 0xFFFFFFFF) && e.Name("font") && e.Dword("foreground") && e.Dword("background") &&
                   e.Word("flags");
        // Reached by kind 5, the scrollbar, as ControlFromJson lets through only 0 to 5. A kind
        // added to s_aKinds needs a case of its own above this one.
        default:
            return e.Name("image") && e.Word("sequence") && e.Word("frameUpNormal") && e.Word("frameUpPressed") &&
                   e.Word("frameDownNormal") && e.Word("frameDownPressed") && e.Word("frameTrough") &&
                   e.Word("frameKnob") && e.Dword("textDisplay");
    }
}

// Fills four values in the order x, y, width, height. A missing one is 0, and a negative one keeps
// its low 16 bits, so -2 is stored as 0xFFFE.
bool Geometry(const json& cItem, uint16_t* pValues, std::string& sError) {
    static const char* const s_aNames[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; i++) {
        uint64_t n = 0;
        if (cItem.contains(s_aNames[i]) && !ToNumber(cItem[s_aNames[i]], n)) {
            sError = std::string("\"") + s_aNames[i] + "\" is not a number";
            return false;
        }
        pValues[i] = static_cast<uint16_t>(n);
    }
    return true;
}

bool ControlFromJson(const json& cControl, const json& cDefaults, SLayoutControl& c, std::string& sError) {
    uint64_t nId = 0;
    // contains() is false for anything but an object, so an entry of another type is turned away
    // here, before value() could throw on it.
    if (!cControl.contains("id") || !ToNumber(cControl["id"], nId)) {
        sError = "a control has no id";
        return false;
    }
    c.nId = static_cast<uint32_t>(nId);
    std::string sKind = cControl.value("kind", "");
    int nKind = -1;
    // The bound has to match the length of s_aKinds. The index found is also the number that goes
    // into the type word and selects the extension.
    for (int i = 0; i < 6; i++) {
        if (sKind == s_aKinds[i]) nKind = i;
    }
    if (nKind < 0) {
        sError = "control " + std::to_string(c.nId) + " has no known kind";
        return false;
    }
    uint16_t aGeometry[4];
    if (!Geometry(cControl, aGeometry, sError)) return false;
    c.nX = aGeometry[0];
    c.nY = aGeometry[1];
    c.nWidth = aGeometry[2];
    c.nHeight = aGeometry[3];
    // The kind sits in the low byte and the hover flag is bit 8: a scrollbar with hover is 5 |
    // 0x100 = 0x105.
    c.nType = static_cast<uint16_t>(nKind | (cControl.value("hover", false) ? 0x100 : 0));
    // The conditional makes a temporary, either a copy of the kind's defaults or a null value.
    // Binding it to a const reference keeps it alive to the end of the function, as long as the
    // extension reader refers to it. With the null value, Field finds no defaults.
    const json& cKindDefaults = cDefaults.is_object() && cDefaults.contains(sKind) ? cDefaults[sKind] : json();
    CExtension e(cControl, cKindDefaults, c.aExtension, sError);
    if (!WriteExtension(nKind, e)) {
        // CExtension wrote its message into this same sError, so the control's number is put in
        // front of it.
        sError = "control " + std::to_string(c.nId) + ": " + sError;
        return false;
    }
    return true;
}

}  // namespace

// Works in two stages: offsets follow from the counts and sizes, then the parts are appended in
// file order. The bytes appended for each part must add up to its size constant, or the offsets
// stored earlier point to the wrong place.
std::vector<uint8_t> CLayoutWriter::Write(const std::vector<SLayoutPanel>& aPanels) {
    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "TKUI", 4);
    AppendText(aBytes, "V1  ", 4);
    size_t nControls = 0;
    for (const SLayoutPanel& p : aPanels) nControls += p.aControls.size();
    uint32_t nTable = HEADER_SIZE + PANEL_SIZE * static_cast<uint32_t>(aPanels.size());
    AppendDword(aBytes, static_cast<uint32_t>(aPanels.size()));
    AppendDword(aBytes, nTable);
    AppendDword(aBytes, HEADER_SIZE);
    uint32_t nFirst = 0;
    for (const SLayoutPanel& p : aPanels) {
        AppendDword(aBytes, p.nId);
        AppendWord(aBytes, p.nX);
        AppendWord(aBytes, p.nY);
        AppendWord(aBytes, p.nWidth);
        AppendWord(aBytes, p.nHeight);
        AppendWord(aBytes, p.nBackgroundType);
        AppendWord(aBytes, static_cast<uint16_t>(p.aControls.size()));
        AppendText(aBytes, p.sBackground, 8);
        // An index into the one control table that all panels share, not a byte offset. Panels
        // with 3, 0 and 2 controls store 0, 0 and 3.
        AppendDword(aBytes, p.aControls.empty() ? 0 : nFirst);
        nFirst += static_cast<uint32_t>(p.aControls.size());
    }
    // Records differ in length with their kind, so each offset is the sum of the lengths before
    // it, starting right after the table. This loop and the one that writes the records must visit
    // the controls in the same order.
    uint32_t nRecord = nTable + ENTRY_SIZE * static_cast<uint32_t>(nControls);
    for (const SLayoutPanel& p : aPanels) {
        for (const SLayoutControl& c : p.aControls) {
            uint32_t nLength = COMMON_SIZE + static_cast<uint32_t>(c.aExtension.size());
            AppendDword(aBytes, nRecord);
            AppendDword(aBytes, nLength);
            nRecord += nLength;
        }
    }
    for (const SLayoutPanel& p : aPanels) {
        for (const SLayoutControl& c : p.aControls) {
            AppendDword(aBytes, c.nId);
            AppendWord(aBytes, c.nX);
            AppendWord(aBytes, c.nY);
            AppendWord(aBytes, c.nWidth);
            AppendWord(aBytes, c.nHeight);
            AppendWord(aBytes, c.nType);
            aBytes.insert(aBytes.end(), c.aExtension.begin(), c.aExtension.end());
        }
    }
    return aBytes;
}

bool CLayoutWriter::FromJson(const json& cJson, std::vector<SLayoutPanel>& aPanels, std::string& sError) {
    // After a failure the list still holds the panels read before the bad one, so a caller should
    // use it only on true.
    aPanels.clear();
    if (!cJson.is_object() || !cJson.contains("panels") || !cJson["panels"].is_array()) {
        sError = "no \"panels\" list";
        return false;
    }
    const json cDefaults = cJson.value("defaults", json::object());
    for (const json& cPanel : cJson["panels"]) {
        SLayoutPanel p;
        uint64_t nId = 0;
        if (!cPanel.contains("id") || !ToNumber(cPanel["id"], nId)) {
            sError = "a panel has no id";
            return false;
        }
        p.nId = static_cast<uint32_t>(nId);
        uint16_t aGeometry[4];
        if (!Geometry(cPanel, aGeometry, sError)) return false;
        p.nX = aGeometry[0];
        p.nY = aGeometry[1];
        p.nWidth = aGeometry[2];
        p.nHeight = aGeometry[3];
        p.sBackground = cPanel.value("background", "");
        if (p.sBackground.size() > 8) {
            sError = "panel " + std::to_string(p.nId) + ": background name longer than 8 characters";
            return false;
        }
        // The type follows from the name: 1 with a background, 0 without one.
        p.nBackgroundType = p.sBackground.empty() ? 0 : 1;
        if (cPanel.contains("controls")) {
            for (const json& cControl : cPanel["controls"]) {
                SLayoutControl c;
                if (!ControlFromJson(cControl, cDefaults, c, sError)) {
                    sError = "panel " + std::to_string(p.nId) + ": " + sError;
                    return false;
                }
                p.aControls.push_back(c);
            }
        }
        aPanels.push_back(p);
    }
    return true;
}

bool CLayoutWriter::WriteFromManifest(CBuildContext& cContext, const json& cEntry) {
    json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "layout", cJson, sTarget)) return false;
    std::vector<SLayoutPanel> aPanels;
    std::string sError;
    // Nothing is written unless the whole layout converts.
    if (!FromJson(cJson, aPanels, sError)) {
        cContext.Error("layout " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, Write(aPanels));
}
