// Creatures under the game's rules: the sample creatures with the class
// abilities' spells in the resource folder, rule tables read from the sample
// data's sources, party membership, a bare area to stand in, and the world
// screen's text display to read the lines the rules show.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CreatureTestSupport.h"
#include "QueuedMessages.h"
#include "areas/GameArea.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"
#include "screens/VntScreenWorld.h"

class CreatureRulesTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        for (const char* szName : {"SPIN107", "SPIN108", "SPIN109", "SPIN110", "SPIN111", "SPIN120", "SPIN121",
                                   "SPIN125", "SPIN139", "SPIN141", "SPIN142", "SPIN143", "SPIN152"}) {
            AddWritten(CSpellWriter::SpellFromJson, std::string(szName) + ".SPL", Source("spells", szName));
        }
    }
    void TearDown() override {
        DropMessages();
        for (CGameSprite* p : m_aMade) p->RemoveFromArea();
        Game()->m_nCharacters = 0;
        CreatureTest::TearDown();
    }

    // A rule table of the game's set read from its sample source
    // (data/rules/NAME.2DA).
    static void LoadTable(C2DArray& cTable, const char* szName) {
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/rules/" + szName + ".2DA");
        std::stringstream ss;
        ss << cIn.rdbuf();
        cTable.ParseText(CString(ss.str().c_str()));
    }
    CRuleTables& Rules() { return Game()->m_cRuleTables; }

    // The creature joins the party at the next portrait place.
    void JoinParty(CGameSprite* p) {
        Game()->m_aCharacters[Game()->m_nCharacters] = Game()->m_aCharacterPortraits[Game()->m_nCharacters] = p->m_id;
        Game()->m_nCharacters++;
    }
    // A bare area of that size in a free slot of the game, which owns it.
    CGameArea* AddArea(const char* szName, LONG nWidth = 640, LONG nHeight = 480) {
        for (BYTE i = 0; i < CVNTGAME_MAX_AREAS; i++) {
            if (Game()->m_gameAreas[i] != nullptr) continue;
            CGameArea* pArea = new CGameArea(i);
            pArea->m_resRef = CResRef(szName);
            pArea->m_cVantorel.m_nAreaWidth = nWidth;
            pArea->m_cVantorel.m_nAreaHeight = nHeight;
            Game()->m_gameAreas[i] = pArea;
            return pArea;
        }
        return nullptr;
    }

    // Innate copies of an ability, ready or not.
    static int InnateCopies(CGameSprite* p, const char* szName) {
        int n = 0;
        for (POSITION pos = p->m_memorizedSpellsInnate.GetHeadPosition(); pos != nullptr;) {
            if (p->m_memorizedSpellsInnate.GetNext(pos)->m_spellId.IsEqualText(szName)) n++;
        }
        return n;
    }
    // The lines of the world screen's display ("name: text" for a line with
    // a speaker), oldest first.
    std::vector<std::string> DisplayedLines() {
        std::vector<std::string> a;
        for (const CString& s : static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextLines) a.push_back(static_cast<LPCSTR>(s));
        return a;
    }
    // The messages waiting to run, of one subtype.
    std::vector<CMessage*> Queued(BYTE nSubType) {
        return QueuedMessages(m_pApp, nSubType);
    }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // Base-statistics bytes by their file offset.
    static BYTE& Base(CGameSprite* p, DWORD nOffset) { return p->m_baseStats[nOffset - 8]; }
};
