/*
 * Compiles one script source and writes the compiled text as bytes. The identifier folder is
 * static state of CAIIdList, so it must be set before the compiler runs.
 */
#include "ScriptWriter.h"

#include "JsonLibrary.h"

#include "script/AIIdList.h"
#include "script/AIScriptFile.h"

bool CScriptWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    if (!cEntry.contains("source") || !cEntry.contains("target") || !cEntry.contains("ids")) {
        cContext.Error("script: needs source, ids and target");
        return false;
    }
    std::string sSource = cEntry["source"].get<std::string>();
    std::string sIds = cContext.SourcePath(cEntry["ids"].get<std::string>()).string();
    CAIIdList::SetSourceFolder(sIds.c_str());
    CAIScriptFile cCompiler;
    BOOL bCompiled = cCompiler.ParseScriptFile(cContext.SourcePath(sSource).string().c_str());
    // Done before the result is checked, so a failed compile doesn't leave this entry's folder set
    // for later users of the list.
    CAIIdList::SetSourceFolder(CString());
    if (!bCompiled || cCompiler.m_pScript == nullptr) {
        cContext.Error("script: " + sSource + " does not compile: " + std::string(cCompiler.GetErrors()));
        return false;
    }
    CString sCompiled;
    cCompiler.m_pScript->WriteToString(sCompiled);
    // The length comes from GetLength, so the string's closing zero is not written.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(static_cast<const char*>(sCompiled));
    return cContext.WriteOutput(cEntry["target"].get<std::string>(),
                                std::vector<uint8_t>(p, p + sCompiled.GetLength()));
}
