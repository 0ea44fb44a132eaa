// What the animation tests share: an initialised game whose resources hold
// cells the sample data builder's writer makes in the test (each sequence of
// a known frame count, each frame of a size that tells it apart), the colour
// gradient bitmap bound to the game object, and "Sprite Mirror" restored.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../areas/AreaFileTestSupport.h"
#include "CellWriter.h"
#include "KestraTalvik.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "game/VntGame.h"

class AnimationTest : public AreaFileTest {
public:
    void SetUp() override {
        AreaFileTest::SetUp();
        m_bSpriteMirror = g_bSpriteMirror;
        g_bSpriteMirror = FALSE;
        WinSrand(1);
    }
    void TearDown() override {
        g_bSpriteMirror = m_bSpriteMirror;
        AreaFileTest::TearDown();
    }

    // A cell of nSequences sequences of nFrames frames each; frame f of
    // sequence s is (s + 1) pixels wide and (f + 1) high with its centre at
    // (s, f), so the size and centre tell which one shows.
    static SCellSource CellOf(int nSequences, int nFrames) {
        SCellSource c;
        for (int s = 0; s < nSequences; s++) {
            std::vector<int> aSequence;
            for (int f = 0; f < nFrames; f++) {
                SCellFrameSource cFrame;
                cFrame.nWidth = static_cast<uint16_t>(s + 1);
                cFrame.nHeight = static_cast<uint16_t>(f + 1);
                cFrame.nCenterX = static_cast<int16_t>(s);
                cFrame.nCenterY = static_cast<int16_t>(f);
                cFrame.aPixels.assign(static_cast<size_t>(cFrame.nWidth) * cFrame.nHeight, 2);
                aSequence.push_back(static_cast<int>(c.aFrames.size()));
                c.aFrames.push_back(cFrame);
            }
            c.aSequences.push_back(aSequence);
        }
        return c;
    }
    void AddCell(const std::string& sName, int nSequences, int nFrames, bool bHeader = true) {
        const SCellSource c = CellOf(nSequences, nFrames);
        AddResource(sName + ".BAM", CCellWriter::WriteCell(c));
        if (bHeader) AddResource(sName + ".BAH", CCellWriter::WriteHeader(c));
    }
    // Many cells of that shape, with their headers, the folder listed again
    // once at the end.
    void AddCells(const std::vector<std::string>& aNames, int nSequences, int nFrames) {
        const SCellSource c = CellOf(nSequences, nFrames);
        const std::vector<uint8_t> aCell = CCellWriter::WriteCell(c);
        const std::vector<uint8_t> aHeader = CCellWriter::WriteHeader(c);
        for (const std::string& sName : aNames) {
            WriteFile("maps/" + sName + ".BAM", std::string(aCell.begin(), aCell.end()));
            WriteFile("maps/" + sName + ".BAH", std::string(aHeader.begin(), aHeader.end()));
        }
        Relist("maps");
    }
    // "MPALETTE": 24-bit, 12 shades wide, row r of colour (r, 2 r, 3 r) in
    // every shade; rebound so that the game object finds it.
    void AddGradient(int nRows = 64) {
        nlohmann::json j;
        j["width"] = 12;
        j["height"] = nRows;
        j["bits"] = 24;
        j["background"] = {0, 0, 0};
        j["shapes"] = nlohmann::json::array();
        for (int r = 0; r < nRows; r++) {
            j["shapes"].push_back(
                {{"shape", "rect"}, {"x", 0}, {"y", r}, {"width", 12}, {"height", 1}, {"color", {r, 2 * r, 3 * r}}});
        }
        AddBitmap("MPALETTE", j);
        CVntGame* pGame = m_pApp->GetObjectGame();
        pGame->m_cPaletteBitmap.SetResRef(CResRef("MPALETTE"), FALSE);
    }
    static std::unique_ptr<CGameAnimationType> Make(WORD nId, WORD nFacing = 0, const BYTE* pColors = nullptr) {
        static const BYTE s_aColors[7] = {1, 2, 3, 4, 5, 6, 7};
        return std::unique_ptr<CGameAnimationType>(
            CGameAnimationType::Create(nId, pColors != nullptr ? pColors : s_aColors, nFacing));
    }
    // The footstep sounds nSteps steps of the animation take, going round
    // the sixteen terrain codes; "(keep)" for a step that keeps the sound
    // the creature had.
    static std::set<std::string> FootstepSounds(WORD nId, int nSteps = 100) {
        std::set<std::string> a;
        std::unique_ptr<CGameAnimationType> p = Make(nId);
        for (int i = 0; i < nSteps; i++) {
            std::optional<CString> s = p->GetFootstepSound(static_cast<SHORT>(i % 16));
            a.insert(s.has_value() ? std::string(static_cast<LPCSTR>(*s)) : std::string("(keep)"));
        }
        return a;
    }
    // A seed after which the game's generator gives nValue modulo nModulo first.
    static unsigned SeedGiving(int nValue, int nModulo) {
        for (unsigned nSeed = 1;; nSeed++) {
            WinSrand(nSeed);
            if (WinRand() % nModulo == nValue) {
                WinSrand(nSeed);
                return nSeed;
            }
        }
    }

    BOOL m_bSpriteMirror = FALSE;
};

// A cell's name, "(none)" for none.
inline std::string Name(const CVidCell* p) {
    return p == nullptr ? "(none)" : std::string(p->GetResRef().GetResRefString());
}

// What a layered character shows after a sequence: the sequence asked and the
// one set, the body's cell, the group (-1 one of the odd groups, -2 one of the
// even ones), whether the weapon and helmet layers show, and their cells.
struct SLayeredSequenceCase {
    SHORT nSequence;
    SHORT nResult;
    const char* szBody;
    SHORT nGroup;
    BOOL bWeapons, bHelmet;
    const char* szHelmet;
    const char* szWeapon;
};

// The cells, layers and group a layered character (either file layout) shows
// for the case's sequence.
template <typename TLayered>
void ExpectLayeredSequenceShows(const TLayered* a, const SLayeredSequenceCase& c) {
    EXPECT_EQ(Name(a->m_currentVidCell), c.szBody);
    EXPECT_EQ(a->m_renderWeapons, c.bWeapons);
    EXPECT_EQ(a->m_renderHelmet, c.bHelmet);
    EXPECT_EQ(Name(a->m_currentVidCellHelmet), c.szHelmet);
    EXPECT_EQ(Name(a->m_currentVidCellWeapon), c.szWeapon);
    if (c.nGroup >= 0) {
        EXPECT_EQ(a->m_currentGroup, c.nGroup);
    } else {
        EXPECT_EQ(a->m_currentGroup % 2, c.nGroup == -1 ? 1 : 0);
    }
}
