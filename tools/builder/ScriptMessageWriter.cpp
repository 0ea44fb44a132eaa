#include "ScriptMessageWriter.h"

#include <nlohmann/json.hpp>

#include "JsonSource.h"

namespace {

class CPacket {
public:
    explicit CPacket(std::vector<uint8_t>& aBytes) : m_aBytes(aBytes) {}
    void Byte(int64_t n) { m_aBytes.push_back(static_cast<uint8_t>(n)); }
    void Word(int64_t n) { AppendWord(m_aBytes, static_cast<uint16_t>(n)); }
    void Dword(int64_t n) { AppendDword(m_aBytes, static_cast<uint32_t>(n)); }
    void Text(const std::string& s) {
        Word(static_cast<int64_t>(s.size()));
        m_aBytes.insert(m_aBytes.end(), s.begin(), s.end());
    }
    void Name8(const std::string& s) {
        for (size_t i = 0; i < 8; i++) Byte(i < s.size() ? s[i] : 0);
    }
    void Address(const nlohmann::json& j) {
        const bool bPair = j.is_array() && j.size() == 2;
        Dword(bPair ? j[0].get<int64_t>() : 0);
        Dword(bPair ? j[1].get<int64_t>() : -1);
    }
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
    void Specifier(const nlohmann::json& j, bool bEvent) {
        Text(j.value("name", ""));
        const nlohmann::json cType = j.value("type", nlohmann::json::array());
        for (size_t i = 0; i < 7; i++) Byte(i < cType.size() ? cType[i].get<int64_t>() : 0);
        if (bEvent) Word(j.value("event", 0));
        Address(j.value("address", nlohmann::json()));
        const nlohmann::json cIds = j.value("ids", nlohmann::json::array());
        for (size_t i = 0; i < 5; i++) Byte(i < cIds.size() ? cIds[i].get<int64_t>() : 0);
    }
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

void WriteEffect(CPacket& p, const nlohmann::json& e) {
    p.Word(e.value("opcode", 0));
    p.Byte(e.value("targetType", 0));
    p.Byte(e.value("power", 0));
    p.Numbers(e.value("params", nlohmann::json()), 2, false);
    p.Word(e.value("timing", 0));
    p.Dword(e.value("duration", 0));
    const nlohmann::json cChances = e.value("probabilities", nlohmann::json::array({100, 0}));
    p.Byte(cChances.size() > 0 ? cChances[0].get<int64_t>() : 100);
    p.Byte(cChances.size() > 1 ? cChances[1].get<int64_t>() : 0);
    p.Name8(e.value("resource", ""));
    p.Name8(e.value("sourceResource", ""));
    p.Numbers(e.value("dice", nlohmann::json()), 2, false);
    p.Numbers(e.value("save", nlohmann::json()), 2, false);
    p.Dword(e.value("special", 0));
    p.Numbers(e.value("source", nlohmann::json::array({-1, -1})), 2, false);
    p.Address(e.value("sourceAddress", nlohmann::json()));
    p.Numbers(e.value("point", nlohmann::json::array({-1, -1})), 2, false);
}

}  // namespace

bool CScriptMessageWriter::Write(const nlohmann::json& j, std::vector<uint8_t>& aPacket, std::string& sError) {
    const int nSubType = j.value("subtype", -1);
    aPacket = {0xFF, 'C', static_cast<uint8_t>(nSubType)};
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
            p.Numbers(j.value("numbers", nlohmann::json()), 4, true);
            const nlohmann::json cActions = j.value("actions", nlohmann::json::array());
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
            p.Text(j.value("area", ""));
            p.Numbers(j.value("point", nlohmann::json()), 2, false);
            return true;
        case 10:
        case 20:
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
    if (!cSource.is_object() || !cSource.value("messages", nlohmann::json()).is_array()) {
        cContext.Error(sSource + ": not a JSON object with a list of messages");
        return false;
    }
    bool bWritten = true;
    for (const nlohmann::json& cMessage : cSource["messages"]) {
        std::vector<uint8_t> aPacket;
        std::string sError;
        const std::string sFile = cMessage.value("file", "");
        if (sFile.empty() || !Write(cMessage, aPacket, sError)) {
            cContext.Error(sSource + ": " + (sFile.empty() ? std::string("a message names no file") : sError));
            bWritten = false;
            continue;
        }
        bWritten = cContext.WriteOutput(sTarget + "\\" + sFile, aPacket) && bWritten;
    }
    return bWritten;
}
