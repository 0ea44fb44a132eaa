// The rule table set: every numeric rule of the game (saving throws, to-hit
// bases, hit dice, spell slots, experience levels, ability modifiers, start
// areas, summoning lists and more) as text tables of named rows and columns,
// and three identifier lists. The game object builds one set, first of all
// its members, and every table is loaded then, in a fixed order; afterwards
// the set is only read, from the update and main threads, without a lock.
//
// A table that is missing stays empty: every cell read from it is its empty
// default value, and every number read from a cell that holds none is 0.
// Lookups format numeric keys as decimal text and upper-case every key.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "game/TimerWorld.h"
#include "res/types/Tk2DArray.h"
#include "script/AIIdList.h"

class CAIObjectType;
class CDerivedStats;

// Game ticks in eight and in four game hours: resting, inns and travel count
// in them.
constexpr DWORD CRULETABLES_TIME_EIGHT_HOURS =
    8 * CTimerWorld::TIMESCALE_MSEC_PER_SEC * CTimerWorld::TIMESCALE_SEC_PER_MIN * CTimerWorld::TIMESCALE_MIN_PER_HOUR;
constexpr DWORD CRULETABLES_TIME_FOUR_HOURS =
    4 * CTimerWorld::TIMESCALE_MSEC_PER_SEC * CTimerWorld::TIMESCALE_SEC_PER_MIN * CTimerWorld::TIMESCALE_MIN_PER_HOUR;

// Class numbers: single classes, then the multi-classes made of them.
#define CRULETABLES_MAGE 1
#define CRULETABLES_FIGHTER 2
#define CRULETABLES_CLERIC 3
#define CRULETABLES_THIEF 4
#define CRULETABLES_BARD 5
#define CRULETABLES_PALADIN 6
#define CRULETABLES_FIGHTER_MAGE 7
#define CRULETABLES_FIGHTER_CLERIC 8
#define CRULETABLES_FIGHTER_THIEF 9
#define CRULETABLES_FIGHTER_MAGE_THIEF 10
#define CRULETABLES_DRUID 11
#define CRULETABLES_RANGER 12
#define CRULETABLES_MAGE_THIEF 13
#define CRULETABLES_CLERIC_MAGE 14
#define CRULETABLES_CLERIC_THIEF 15
#define CRULETABLES_FIGHTER_DRUID 16
#define CRULETABLES_FIGHTER_MAGE_CLERIC 17
#define CRULETABLES_CLERIC_RANGER 18
#define CRULETABLES_CLASS_COUNT 18
#define CRULETABLES_MAX_CLASS_PARTS 3

// The kit word of a class without specialisation: its plain class key.
#define CRULETABLES_NO_KIT 0x4000

// How many tables and identifier lists the set loads.
#define CRULETABLES_TABLE_COUNT 109
#define CRULETABLES_LIST_COUNT 3

class CRuleTables {
public:
    // Loads every table and list, in the fixed order.
    CRuleTables();
    ~CRuleTables();
    CRuleTables(const CRuleTables&) = delete;
    CRuleTables& operator=(const CRuleTables&) = delete;

    // ---- Class, race and alignment keys ----
    // The row or column key of a class: the kit's key for a kit of classes
    // 1, 2, 6 and 12, else the class's own; "" outside 1..18.
    static CString GetClassKey(BYTE nClass, WORD nKit);
    // "" outside 1..6.
    static CString GetRaceKey(BYTE nRace);
    // One of the nine alignments; a code outside them is logged and gives "".
    static CString GetAlignmentKey(BYTE nAlignment);
    // The parts of a class in the order the lookups visit them (a single
    // class is its own part); the count, 0 outside 1..18.
    static int GetClassParts(BYTE nClass, BYTE (&aParts)[CRULETABLES_MAX_CLASS_PARTS]);
    static BOOL IsSingleClass(BYTE nClass);
    static BOOL HasWarriorPart(BYTE nClass);

    // ---- Cells ----
    // A cell scanned as a decimal number: leading blanks, a sign, digits up
    // to the first other character; 0 when it holds no number.
    static LONG GetLong(const C2DArray& cTable, const CString& sColumn, const CString& sRow);
    static LONG ScanLong(const CString& sCell);

    // ---- Experience and levels ----
    // The experience a level needs: the "XPLevel" cell of (level, key).
    LONG GetXPForLevelByKey(const CString& sKey, BYTE nLevel) const;
    // The same for single classes 1..6, 11 and 12; 0 (logged) for any other.
    LONG GetXPForLevel(BYTE nClass, BYTE nLevel) const;
    // The highest level the "XPLevel" table has a column for (at most 255);
    // no level is ever raised past it.
    BYTE GetLastXPLevel() const;
    // Raises one part's level as far as its share of the experience reaches;
    // levels never go down.
    void SetClassLevelFromXP(BYTE nClass, BYTE nPart, BYTE nNewClass, BYTE nOldClass, CDerivedStats& cStats) const;
    // Raises every part that counts: only the new class of a dual-classed
    // creature. A class outside 1..18 is logged and changes nothing.
    void ComputeLevelsFromXP(const CAIObjectType& cType, CDerivedStats& cStats) const;
    void ComputeLevelsFromXP(BYTE nClass, BYTE nNewClass, BYTE nOldClass, CDerivedStats& cStats) const;

    // ---- The tables and lists, in load order ----
    C2DArray m_tRModCHR;
    C2DArray m_tRModRep;
    C2DArray m_tReputati;
    CAIIdList m_lNoDecode;
    C2DArray m_tProfs;
    C2DArray m_tProfsMax;
    C2DArray m_tSKillRac;
    C2DArray m_tSkillDex;
    C2DArray m_tSkillBrd;
    C2DArray m_tSkillRng;
    C2DArray m_tAbRaceRq;
    C2DArray m_tAbRaceAd;
    C2DArray m_tAbClasRq;
    C2DArray m_tAbDCScRq;
    C2DArray m_tAbDCDsRq;
    C2DArray m_tSavePrs;
    C2DArray m_tSaveWar;
    C2DArray m_tSaveWiz;
    C2DArray m_tSaveRog;
    C2DArray m_tSaveCnDH;
    C2DArray m_tSaveCnG;
    C2DArray m_tHPWar;
    C2DArray m_tHPWiz;
    C2DArray m_tHPPrs;
    C2DArray m_tHPRog;
    C2DArray m_tHPCONBon;
    C2DArray m_tStrtGold;
    C2DArray m_tTHAC0;
    C2DArray m_tMxSplPrs;
    C2DArray m_tMxSplPal;
    C2DArray m_tMxSplRan;
    C2DArray m_tMxSplWIS;
    C2DArray m_tMxSplWiz;
    C2DArray m_tMxSplBrd;
    C2DArray m_tBackstab;
    C2DArray m_tXPLevel;
    C2DArray m_tLayHands;
    CAIIdList m_lInstant;
    C2DArray m_tMSummo1;
    C2DArray m_tMSummo2;
    C2DArray m_tMSummo3;
    C2DArray m_tMSummo4;
    C2DArray m_tMSummo5;
    C2DArray m_tMSummo6;
    C2DArray m_tMSummoM;
    C2DArray m_tMSummo7;
    C2DArray m_tASummo1;
    C2DArray m_tASummo2;
    C2DArray m_tASummo3;
    C2DArray m_tSMonste;
    C2DArray m_tDSMonst;
    C2DArray m_tShades;
    C2DArray m_tADead;
    C2DArray m_tADeadL;
    C2DArray m_tGInsect;
    C2DArray m_tCDoom;
    C2DArray m_tCFElemW;
    C2DArray m_tCEElemW;
    C2DArray m_tCEElemM;
    C2DArray m_tCWElemW;
    C2DArray m_tCFElemP;
    C2DArray m_tCEElemP;
    C2DArray m_tSShadow;
    C2DArray m_tIStalke;
    C2DArray m_tSLizard;
    C2DArray m_tSTrolls;
    C2DArray m_tSTRMOD;
    C2DArray m_tSTRMODEX;
    C2DArray m_tINTOXMOD;
    C2DArray m_tFATIGMOD;
    C2DArray m_tEFFTEXT;
    C2DArray m_tSPELLS;
    C2DArray m_tTOOLTIP;
    C2DArray m_tSTARTARE;
    C2DArray m_tSTARTPOS;
    C2DArray m_tSPRKLCLR;
    C2DArray m_tYEARS;
    C2DArray m_tMONTHS;
    C2DArray m_tDEXMOD;
    C2DArray m_tPDIALOG;
    C2DArray m_tCHARSND;
    C2DArray m_tRndtres;
    C2DArray m_tINTMOD;
    C2DArray m_tDONARUMR;
    C2DArray m_tCLASWEAP;
    C2DArray m_tAREALINK;
    C2DArray m_tCACHVALD;
    C2DArray m_tScrpDesc;
    C2DArray m_tStatDesc;
    C2DArray m_tMastArea;
    C2DArray m_tMoviDesc;
    C2DArray m_tSpelDesc;
    C2DArray m_tAlignmnt;
    C2DArray m_tREPMODST;
    C2DArray m_tRepstart;
    C2DArray m_tXpcap;
    C2DArray m_tWSPECIAL;
    C2DArray m_tWSPATCK;
    C2DArray m_tLore;
    C2DArray m_tLoreBon;
    C2DArray m_tCHRMODST;
    C2DArray m_tRaisDead;
    C2DArray m_tHAPPY;
    C2DArray m_tRepTxt;
    C2DArray m_tIntoxCON;
    C2DArray m_tCSOUND;
    C2DArray m_tItemexcl;
    C2DArray m_tSNDCHANN;
    C2DArray m_tREVERB;
    CAIIdList m_lEAXENVIR;
    C2DArray m_tCHARSTR;
    C2DArray m_tTRACKING;
};
