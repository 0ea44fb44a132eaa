/*
 * Turns JSON descriptions of script messages into byte packets and writes them to the files they
 * name. WriteFromManifest reads the source and hands each message to Write, which lays down the
 * header and the target address and then chooses the body by subtype. The helpers append to one
 * shared vector, so the order of the calls is the order of the bytes in the packet. Fields absent
 * from a description fall back to defaults, which keeps the fixed parts at their full length. An
 * unknown subtype fails with a reason, and no file is written for it.
 */
#include "ScriptMessageWriter.h"

#include <initializer_list>

#include "JsonLibrary.h"

#include "JsonSource.h"

namespace {

// Appends to a vector it refers to but does not own, so the vector must outlive it. Numbers arrive
// as int64_t and keep the low bits that fit the field, which lets signed and unsigned values share
// one path: -1 becomes FF as a Byte and FF FF FF FF as a Dword.
class CPacket {
public:
    explicit CPacket(std::vector<uint8_t>& aBytes) : m_aBytes(aBytes) {}
    void Byte(int64_t n) { m_aBytes.push_back(static_cast<uint8_t>(n)); }
    void Word(int64_t n) { AppendWord(m_aBytes, static_cast<uint16_t>(n)); }
    void Dword(int64_t n) { AppendDword(m_aBytes, static_cast<uint32_t>(n)); }
    // The prefix is 16 bits and counts bytes, and no terminator follows: "ab" gives 02 00 61 62,
    // and an empty text gives 00 00.
    void Text(const std::string& s) {
        Word(static_cast<int64_t>(s.size()));
        m_aBytes.insert(m_aBytes.end(), s.begin(), s.end());
    }
    // Takes eight bytes whatever the length of the name: a shorter one is filled up with zeros, a
    // longer one is cut, and one of exactly eight characters has no zero after it.
    void Name8(const std::string& s) {
        for (size_t i = 0; i < 8; i++) Byte(i < s.size() ? s[i] : 0);
    }
    // Anything but an array of two, a missing key included, is written as the address of no
    // object: four zero bytes and then four FF bytes.
    void Address(const nlohmann::json& j) {
        const bool bPair = j.is_array() && j.size() == 2;
        Dword(bPair ? j[0].get<int64_t>() : 0);
        Dword(bPair ? j[1].get<int64_t>() : -1);
    }
    // Writes exactly nCount fields, so what follows keeps its place: missing numbers become 0 and
    // extra ones are ignored. With nCount 3, [5] is written as 5, 0, 0. bWords chooses 16-bit
    // fields over 32-bit ones.
    void Numbers(const nlohmann::json& j, size_t nCount, bool bWords) {
        for (size_t i = 0; i < nCount; i++) {
            const int64_t n = j.is_array() && i < j.size() ? j[i].get<int64_t>() : 0;
            if (bWords) {
                Word(n);
            } else {
                Dword(n);
            }
        }
    }
    // The name is the one part of varying length. With an empty name a specifier takes 2 + 7 + 8 +
    // 5 = 22 bytes, or 24 with the event; short type and id lists are filled up with zeros.
    void Specifier(const nlohmann::json& j, bool bEvent) {
        Text(j.value("name", ""));
        const nlohmann::json cType = j.value("type", nlohmann::json::array());
        for (size_t i = 0; i < 7; i++) Byte(i < cType.size() ? cType[i].get<int64_t>() : 0);
        // The event sits in the middle of the layout, so it can't be appended by the caller
        // afterwards. Of the subtypes in Write, 47 alone asks for it.
        if (bEvent) Word(j.value("event", 0));
        Address(j.value("address", nlohmann::json()));
        const nlohmann::json cIds = j.value("ids", nlohmann::json::array());
        for (size_t i = 0; i < 5; i++) Byte(i < cIds.size() ? cIds[i].get<int64_t>() : 0);
    }
    // All three objects are written even when absent, as empty specifiers, because nothing in the
    // bytes marks a skipped one. An empty action therefore takes 2 + 3 * 22 + 12 + 2 * 2 + 8 = 92
    // bytes.
    void Action(const nlohmann::json& j) {
        Word(j.value("id", 0));
        for (const char* szObject : {"actor", "target", "third"}) {
            Specifier(j.value(szObject, nlohmann::json::object()), false);
        }
        Numbers(j.value("params", nlohmann::json()), 3, false);
        const nlohmann::json cStrings = j.value("strings", nlohmann::json::array());
        for (size_t i = 0; i < 2; i++) Text(i < cStrings.size() ? cStrings[i].get<std::string>() : "");
        Numbers(j.value("point", nlohmann::json()), 2, false);
    }

private:
    std::vector<uint8_t>& m_aBytes;
};

// Each field has a fixed width, so an effect comes to 80 bytes whatever its description holds.
// Subtype 105 states the size of its entries as a number that counts on this.
void WriteEffect(CPacket& p, const nlohmann::json& e) {
    p.Word(e.value("opcode", 0));
    p.Byte(e.value("targetType", 0));
    p.Byte(e.value("power", 0));
    p.Numbers(e.value("params", nlohmann::json()), 2, false);
    p.Word(e.value("timing", 0));
    p.Dword(e.value("duration", 0));
    // The default pair covers a missing key, and the size checks below cover a list that is too
    // short: [50] gives 50 and 0, and an empty list gives 100 and 0.
    const nlohmann::json cChances = e.value("probabilities", nlohmann::json::array({100, 0}));
    p.Byte(cChances.size() > 0 ? cChances[0].get<int64_t>() : 100);
    p.Byte(cChances.size() > 1 ? cChances[1].get<int64_t>() : 0);
    p.Name8(e.value("resource", ""));
    p.Name8(e.value("sourceResource", ""));
    p.Numbers(e.value("dice", nlohmann::json()), 2, false);
    p.Numbers(e.value("save", nlohmann::json()), 2, false);
    p.Dword(e.value("special", 0));
    // The -1 defaults apply when the key is missing altogether. A list that is present but short
    // is filled up by Numbers with 0, so [5] gives 5, 0 and not 5, -1.
    p.Numbers(e.value("source", nlohmann::json::array({-1, -1})), 2, false);
    p.Address(e.value("sourceAddress", nlohmann::json()));
    p.Numbers(e.value("point", nlohmann::json::array({-1, -1})), 2, false);
}

// A name as its length byte and characters.
void WriteShortName(CPacket& p, const std::string& s) {
    // The length has a single byte here, against two in Text, so it can express names of up to 255
    // characters.
    p.Byte(static_cast<int64_t>(s.size()));
    for (char c : s) p.Byte(c);
}

// Reads a number by position and gives 0 past the end or when j is not an array, so callers may
// index absent lists without checking first.
int64_t At(const nlohmann::json& j, size_t i) { return j.is_array() && i < j.size() ? j[i].get<int64_t>() : 0; }

// A list of records, each a list of numbers of the given widths, behind
// its size in bytes.
void WriteRecords(CPacket& p, const nlohmann::json& cRecords, std::initializer_list<int> aWidths) {
    size_t nRecord = 0;
    for (int n : aWidths) nRecord += static_cast<size_t>(n);
    // The prefix counts bytes, not records: three records of widths 1 and 1 give 6. A missing list
    // still sends its size, as 0, so the reader finds the next field where it expects it.
    p.Dword(static_cast<int64_t>((cRecords.is_array() ? cRecords.size() : 0) * nRecord));
    if (!cRecords.is_array()) return;
    for (const nlohmann::json& r : cRecords) {
        size_t i = 0;
        for (int n : aWidths) {
            // The position advances once per width, so a short record is filled up with zeros and
            // stays as long as the size above promises.
            const int64_t v = At(r, i++);
            // Widths are 1, 2 or 4. Any other would be counted in the size above but write no
            // bytes, so a new width needs its own line here.
            if (n == 1) p.Byte(v);
            if (n == 2) p.Word(v);
            if (n == 4) p.Dword(v);
        }
    }
}

}  // namespace

// The packet is complete only when this returns true. For an unknown subtype aPacket still holds
// the header and the target address, and the caller has to drop it.
bool CScriptMessageWriter::Write(const nlohmann::json& j, std::vector<uint8_t>& aPacket, std::string& sError) {
    // A missing subtype becomes -1, which matches no case and so ends in the error at the bottom.
    const int nSubType = j.value("subtype", -1);
    aPacket = {0xFF, 'C', static_cast<uint8_t>(nSubType)};
    // The writer refers to aPacket itself, so cases may cut the vector with resize(3) and go on
    // appending through p. That cut removes the eight address bytes written next and leaves the
    // three header bytes.
    CPacket p(aPacket);
    p.Address(j.value("target", nlohmann::json()));
    switch (nSubType) {
        case 1:
            WriteEffect(p, j.value("effect", nlohmann::json::object()));
            return true;
        case 27:
            p.Action(j.value("action", nlohmann::json::object()));
            return true;
        case 28: {
            p.Numbers(j.value("flags", nlohmann::json()), 2, false);
            // Four 16-bit numbers, after two 32-bit flags; the last argument makes the difference.
            p.Numbers(j.value("numbers", nlohmann::json()), 4, true);
            const nlohmann::json cActions = j.value("actions", nlohmann::json::array());
            // The actions vary in length with their names and strings, so a count goes ahead of
            // them and not a size in bytes.
            p.Word(static_cast<int64_t>(cActions.size()));
            for (const nlohmann::json& cAction : cActions) p.Action(cAction);
            return true;
        }
        case 47:
            p.Specifier(j.value("object", nlohmann::json::object()), true);
            return true;
        case 52: {
            const nlohmann::json t = j.value("trigger", nlohmann::json::object());
            p.Word(t.value("id", 0));
            // The first parameter stands before the object and the other two after the flags, so
            // the three can't be written as one run of Numbers.
            p.Dword(t.value("param1", 0));
            p.Specifier(t.value("object", nlohmann::json::object()), false);
            p.Dword(t.value("flags", 0));
            p.Dword(t.value("param2", 0));
            p.Dword(t.value("param3", 0));
            const nlohmann::json cStrings = t.value("strings", nlohmann::json::array());
            for (size_t i = 0; i < 2; i++) p.Text(i < cStrings.size() ? cStrings[i].get<std::string>() : "");
            return true;
        }
        case 53:
            p.Text(j.value("name", ""));
            p.Text(j.value("scope", ""));
            p.Dword(j.value("value", 0));
            p.Byte(j.value("mode", 0));
            return true;
        case 64:
            p.Dword(j.value("value", 0));
            return true;
        case 72:
            WriteShortName(p, j.value("area", ""));
            p.Numbers(j.value("point", nlohmann::json()), 2, false);
            return true;
        // These carry nothing past the header and the target address, 3 + 8 = 11 bytes in all.
        case 6:
        case 8:
        case 10:
        case 20:
        case 29:
            return true;
        case 34:
            p.Word(j.value("slot", 0));
            return true;
        case 46:
            p.Specifier(j.value("attacker", nlohmann::json::object()), false);
            return true;
        case 38:
            p.Byte(j.value("mask", 1));
            return true;
        case 41:
            p.Numbers(j.value("point", nlohmann::json()), 2, false);
            return true;
        case 48:
            p.Dword(j.value("count", 0));
            return true;
        case 50:
            p.Byte(j.value("sequence", 0));
            return true;
        case 67:
            p.Byte(j.value("kind", 0));
            p.Byte(j.value("value", 0));
            return true;
        case 68: {
            const std::string sName = j.value("dialog", "");
            // The same layout that WriteShortName gives.
            p.Byte(static_cast<int64_t>(sName.size()));
            for (char c : sName) p.Byte(c);
            return true;
        }
        case 71:
            p.Word(j.value("action", 0));
            return true;
        case 107:
            p.Byte(j.value("flag", 0));
            return true;
        case 2: {
            const nlohmann::json i = j.value("item", nlohmann::json::object());
            // The item's name is a short name, so the item varies in length; 6 + 2 + 4 = 12 bytes
            // follow the name.
            WriteShortName(p, i.value("name", ""));
            p.Numbers(i.value("counts", nlohmann::json()), 3, true);
            p.Word(i.value("wear", 0));
            p.Dword(i.value("flags", 0));
            return true;
        }
        case 55: {
            // The filled slots as given, which a test may put out of order.
            const nlohmann::json aSlots = j.value("slots", nlohmann::json::array());
            // The count comes ahead of the weapon and the ability, while the entries it counts
            // start after them.
            p.Word(static_cast<int64_t>(aSlots.size()));
            p.Byte(j.value("weapon", 10));
            p.Word(j.value("ability", 0));
            for (const nlohmann::json& c : aSlots) {
                p.Word(c.value("slot", 0));
                const nlohmann::json i = c.value("item", nlohmann::json::object());
                WriteShortName(p, i.value("name", ""));
                p.Numbers(i.value("counts", nlohmann::json()), 3, true);
                p.Word(i.value("wear", 0));
                p.Dword(i.value("flags", 0));
            }
            return true;
        }
        case 3:
            p.Word(j.value("animation", 0));
            return true;
        case 4:
            p.Word(j.value("facing", 0));
            return true;
        case 9:
            for (size_t i = 0; i < 7; i++) p.Byte(At(j.value("colors", nlohmann::json()), i));
            return true;
        case 11:
            // Two lists follow each other, each behind its own size. A range takes 2 bytes and an
            // effect 1 + 1 + 4 + 1 + 1 = 8, so two ranges and one effect give sizes of 4 and 8.
            WriteRecords(p, j.value("ranges", nlohmann::json()), {1, 1});
            WriteRecords(p, j.value("effects", nlohmann::json()), {1, 1, 4, 1, 1});
            return true;
        case 26:
            p.Word(j.value("type", 0));
            p.Address(j.value("projectileTarget", nlohmann::json()));
            p.Numbers(j.value("point", nlohmann::json()), 2, false);
            p.Dword(j.value("value", 0));
            p.Dword(j.value("extra", 0));
            return true;
        case 59:
            WriteShortName(p, j.value("area", ""));
            p.Numbers(j.value("from", nlohmann::json()), 2, false);
            p.Numbers(j.value("to", nlohmann::json()), 2, false);
            p.Byte(j.value("speed", 0));
            return true;
        case 60:
        case 69:
        case 82:
            return true;
        case 80:
            p.Byte(j.value("familiar", 0));
            return true;
        case 83:
        case 84:
            WriteShortName(p, j.value("resource", ""));
            return true;
        case 85:
        case 90:
        case 91:
        case 92:
        case 37:
        case 54:
        case 65:
            p.Dword(j.value("value", 0));
            return true;
        case 66:
        case 56:
            p.Byte(j.value("value", 0));
            return true;
        case 32: {
            p.Byte(j.value("kind", 0));
            const nlohmann::json cFlags = j.value("flags", nlohmann::json());
            p.Byte(At(cFlags, 0));
            p.Byte(At(cFlags, 1));
            return true;
        }
        case 39:
        case 44:
            p.Word(j.value("value", 0));
            return true;
        // This object is a second address, apart from the target that every packet starts out
        // with.
        case 40:
            p.Dword(j.value("value", 0));
            p.Address(j.value("object", nlohmann::json()));
            return true;
        case 58:
        case 61:
            return true;
        case 93:
            p.Dword(j.value("value", 0));
            return true;
        case 49: {
            WriteShortName(p, j.value("area", ""));
            p.Dword(j.value("start", 0));
            const nlohmann::json cSteps = j.value("steps", nlohmann::json::array());
            // The count of steps and the index both precede the destination here, with the steps
            // last. The path group of subtype 57 has another order, so the two can't share code.
            p.Word(static_cast<int64_t>(cSteps.size()));
            p.Word(j.value("index", 0));
            p.Numbers(j.value("dest", nlohmann::json()), 2, false);
            for (const nlohmann::json& n : cSteps) p.Dword(n.get<int64_t>());
            return true;
        }
        case 57: {
            // Each group present in the description travels, in the wire's
            // order; "flags" overrides the mask the groups give.
            struct SGroup {
                const char* szKey;
                int nBit;
            };
            static const SGroup s_aGroups[] = {
                {"area", 0x0400},      {"sequence", 0x0100}, {"position", 0x0002}, {"facing", 0x0200},
                {"state", 0x0004},     {"state2", 0x0800},   {"baseByte", 0x1000}, {"overlays", 0x2000},
                {"derivedByte", 0x4000}, {"hitPoints", 0x0008}, {"derived", 0x0010}, {"allegiance", 0x0040},
                {"portraitMark", 0x0080}, {"icons", 0x0020},  {"path", 0x0001}};
            // The mask is gathered from the keys before anything of the body is written, because
            // it goes first. A description with just "position" and "facing" gives 0x0002 | 0x0200
            // = 0x0202.
            int nFlags = 0;
            for (const SGroup& g : s_aGroups) {
                if (j.contains(g.szKey)) nFlags |= g.nBit;
            }
            // A given "flags" replaces the mask alone. The groups below still go by the keys
            // present, so a description can send a mask that disagrees with its body.
            p.Word(j.value("flags", nFlags));
            // From here the groups follow the order of the table and not that of their bits: area,
            // with bit 0x0400, comes first, and path, with bit 0x0001, last. Moving a line changes
            // the packet though the mask stays the same.
            if (j.contains("area")) WriteShortName(p, j.value("area", ""));
            if (j.contains("sequence")) p.Word(j.value("sequence", 0));
            if (j.contains("position")) p.Numbers(j["position"], 2, false);
            if (j.contains("facing")) p.Word(j.value("facing", 0));
            if (j.contains("state")) p.Dword(j.value("state", 0));
            if (j.contains("state2")) p.Dword(j.value("state2", 0));
            if (j.contains("baseByte")) p.Byte(j.value("baseByte", 0));
            if (j.contains("overlays")) p.Dword(j.value("overlays", 0));
            if (j.contains("derivedByte")) p.Byte(j.value("derivedByte", 0));
            if (j.contains("hitPoints")) p.Numbers(j["hitPoints"], 2, true);
            if (j.contains("derived")) p.Numbers(j["derived"], 5, true);
            if (j.contains("allegiance")) {
                for (size_t i = 0; i < 3; i++) p.Byte(At(j["allegiance"], i));
            }
            if (j.contains("portraitMark")) {
                // The two parts differ in width, one byte and then four, so they are read singly
                // and not through Numbers.
                p.Byte(At(j["portraitMark"], 0));
                p.Dword(At(j["portraitMark"], 1));
            }
            if (j.contains("icons")) {
                const nlohmann::json& cIcons = j["icons"];
                p.Word(static_cast<int64_t>(cIcons.size()));
                for (const nlohmann::json& n : cIcons) p.Dword(n.get<int64_t>());
            }
            if (j.contains("path")) {
                const nlohmann::json& cPath = j["path"];
                const nlohmann::json cSteps = cPath.value("steps", nlohmann::json::array());
                // The steps come straight after their count, and the index, the destination and
                // the scale follow them.
                p.Word(static_cast<int64_t>(cSteps.size()));
                for (const nlohmann::json& n : cSteps) p.Dword(n.get<int64_t>());
                p.Word(cPath.value("index", 0));
                p.Numbers(cPath.value("dest", nlohmann::json()), 2, false);
                p.Byte(cPath.value("moveScale", 0));
            }
            return true;
        }
        case 86:
            WriteShortName(p, j.value("resource", ""));
            WriteShortName(p, j.value("area", ""));
            p.Numbers(j.value("from", nlohmann::json()), 2, false);
            p.Numbers(j.value("to", nlohmann::json()), 2, false);
            p.Word(j.value("value", 0));
            return true;
        case 97:
            p.Dword(j.value("slot", 0));
            p.Name8(j.value("script", ""));
            return true;
        case 102:
            // Each record takes 2 + 4 + 4 + 4 = 14 bytes, so two weapons send a size of 28.
            WriteRecords(p, j.value("weapons", nlohmann::json()), {2, 4, 4, 4});
            return true;
        case 104: {
            // The values are given as plain numbers, but WriteRecords reads each record as a list
            // and would take a bare number for 0. Each value is therefore wrapped in a list of
            // one: [7, 9] becomes [[7], [9]] and is sent behind the size 8.
            nlohmann::json cValues = nlohmann::json::array();
            for (const nlohmann::json& v : j.value("values", nlohmann::json::array())) {
                cValues.push_back(nlohmann::json::array({v}));
            }
            WriteRecords(p, cValues, {4});
            return true;
        }
        case 105: {
            const nlohmann::json cEffects = j.value("effects", nlohmann::json::array());
            p.Byte(static_cast<int64_t>(cEffects.size()));
            // This equals the bytes of one entry below: 8 for the address and 80 from WriteEffect.
            // It is sent once, even when the list is empty, and must change along with either
            // part. Two entries make a body of 1 + 4 + 2 * 88 = 181 bytes after the target
            // address.
            p.Dword(88);
            for (const nlohmann::json& e : cEffects) {
                p.Address(e.value("target", nlohmann::json()));
                WriteEffect(p, e.value("effect", nlohmann::json::object()));
            }
            return true;
        }
        case 16:
            p.Text(j.value("name", ""));
            p.Text(j.value("text", ""));
            p.Numbers(j.value("colors", nlohmann::json()), 2, false);
            p.Dword(j.value("marker", -1));
            p.Byte(j.value("flag", 0));
            return true;
        // The same tail as subtype 16, but the name and the text go as 32-bit numbers, -1 when
        // absent, in place of the texts themselves.
        case 17:
        case 70:
            p.Dword(j.value("nameRef", -1));
            p.Dword(j.value("textRef", -1));
            p.Numbers(j.value("colors", nlohmann::json()), 2, false);
            p.Dword(j.value("marker", -1));
            p.Byte(j.value("flag", 0));
            return true;
        case 21:
            p.Dword(j.value("state", 0));
            p.Byte(j.value("opening", 0));
            return true;
        case 30:
            p.Text(j.value("dialog", ""));
            p.Address(j.value("speaker", nlohmann::json()));
            return true;
        case 31:
            // The party's gold names no object.
            aPacket.resize(3);
            p.Dword(j.value("amount", 0));
            p.Byte(j.value("mode", 1));
            p.Byte(j.value("feedback", 0));
            return true;
        case 63:
            p.Dword(j.value("flags", 0));
            return true;
        case 78:
        case 79:
        case 87:
        case 100: {
            // The store messages name no object: a store name, then for 78
            // a stored item, for 79 an item name and its flags.
            aPacket.resize(3);
            p.Name8(j.value("store", ""));
            // Subtypes 87 and 100 match neither check and end after the store's name.
            if (nSubType == 78) {
                // This layout differs from the item of subtypes 2 and 55: the name has a fixed
                // eight bytes, and the wear comes before the three counts.
                const nlohmann::json i = j.value("item", nlohmann::json::object());
                p.Name8(i.value("name", ""));
                p.Word(i.value("wear", 0));
                p.Numbers(i.value("usage", nlohmann::json()), 3, true);
                p.Dword(i.value("flags", 0));
            }
            if (nSubType == 79) {
                // Here "item" is a plain name, where subtype 78 expects an object under the same
                // key.
                p.Name8(j.value("item", ""));
                p.Dword(j.value("flags", 0));
            }
            return true;
        }
        case 101:
            p.Byte(j.value("inStore", 1));
            p.Byte(j.value("leaveScreen", 0));
            return true;
        case 19:
            p.Dword(j.value("flags", 0));
            p.Word(j.value("trapDetected", 0));
            p.Word(j.value("trapped", 0));
            p.Byte(j.value("open", 0));
            return true;
        case 14:
            p.Dword(j.value("flags", 0));
            // The trapped word comes before the detected one, the reverse of subtype 19, and no
            // byte for the open state follows.
            p.Word(j.value("trapped", 0));
            p.Word(j.value("trapDetected", 0));
            return true;
        case 33:
            WriteShortName(p, j.value("sound", ""));
            p.Byte(j.value("channel", 14));
            p.Byte(j.value("flag", 1));
            return true;
        case 35:
            p.Text(j.value("name", ""));
            p.Dword(j.value("state", 0));
            p.Dword(j.value("reply", 0));
            p.Dword(j.value("color", 0));
            return true;
        case 15:
            p.Byte(j.value("on", 1));
            return true;
        case 22:
        case 25:
            return true;
        case 24:
            p.Byte(j.value("value", 0));
            p.Byte(j.value("option", 0));
            return true;
        case 23:
            WriteShortName(p, j.value("store", ""));
            p.Specifier(j.value("proprietor", nlohmann::json::object()), false);
            p.Specifier(j.value("customer", nlohmann::json::object()), false);
            return true;
        case 36:
            p.Word(j.value("change", 0));
            return true;
        case 74:
            WriteShortName(p, j.value("text", ""));
            return true;
        case 73:
        case 99: {
            // The fade and the shake name no object.
            aPacket.resize(3);
            const nlohmann::json cBytes = j.value("bytes", nlohmann::json::array());
            // For 99 the first number goes as 16 bits and the rest as bytes, while 73 sends bytes
            // alone. [300, 2] becomes 2C 01 02 for 99. An empty list still gives 99 its word, as
            // 0.
            if (nSubType == 99) p.Word(At(cBytes, 0));
            // Starting at 1 for 99 keeps the number already sent as a word from going out again.
            for (size_t i = nSubType == 99 ? 1 : 0; i < cBytes.size(); i++) p.Byte(At(cBytes, i));
            return true;
        }
        default:
            sError = "no script message of subtype " + std::to_string(nSubType);
            return false;
    }
}

bool CScriptMessageWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sTarget;
    nlohmann::json cSource;
    if (!ReadJsonSource(cContext, cEntry, "script-message", cSource, sTarget)) return false;
    const std::string sSource = cEntry.value("source", "");
    // The object check has to come first, since value() throws on JSON that is not an object.
    if (!cSource.is_object() || !cSource.value("messages", nlohmann::json()).is_array()) {
        cContext.Error(sSource + ": not a JSON object with a list of messages");
        return false;
    }
    // A message that fails is reported and skipped, so one run shows the faults of the whole list;
    // the result is false if any message failed.
    bool bWritten = true;
    for (const nlohmann::json& cMessage : cSource["messages"]) {
        std::vector<uint8_t> aPacket;
        std::string sError;
        const std::string sFile = cMessage.value("file", "");
        // An empty file name stops the check before Write runs, which leaves sError empty; the
        // error below therefore picks its text by the file name.
        if (sFile.empty() || !Write(cMessage, aPacket, sError)) {
            cContext.Error(sSource + ": " + (sFile.empty() ? std::string("a message names no file") : sError));
            bWritten = false;
            continue;
        }
        // WriteOutput stands on the left of && so that it still runs after an earlier failure. The
        // other way round, one bad message would keep all later files from being written.
        bWritten = cContext.WriteOutput(sTarget + "\\" + sFile, aPacket) && bWritten;
    }
    return bWritten;
}
