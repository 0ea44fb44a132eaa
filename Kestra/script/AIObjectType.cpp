/*
 * Builds, copies, compares and stores object specifiers, which serve both as descriptions of one
 * object and as patterns to test objects against. Matches takes the receiver as the object and its
 * argument as the pattern, with the allegiance and class group helpers widening some pattern
 * values. m_nRegionKind says which region members count, so copying, comparing, testing and
 * writing all branch on it. WriteToString and Read form a pair: field order, the -1 markers and
 * the 4/3 height scaling have to change in both together.
 */
#include "script/AIObjectType.h"

#include <climits>
#include <cstring>

#include "AfxFile.h"
#include "WinDebug.h"
#include "script/compiler/AIScriptText.h"

// These constants are initialized top to bottom when the program starts, so a static object in
// another source file cannot count on them being ready in its own initializer.
const CAIObjectType CAIObjectType::WILDCARD;
const CAIObjectType CAIObjectType::UNRESOLVED = CAIObjectType::Unresolved();
// Matches recognizes a plain object by the seven type bytes alone; the INT_MIN instance plays no
// part in that test.
const CAIObjectType CAIObjectType::PLAIN_OBJECT(127, 255, 255, 255, 255, 255, 255, INT_MIN);

namespace {

// The object classes that each class-group value of a pattern stands for.
struct CClassGroup {
    BYTE m_nGroup;
    // The longest list, for group 203, holds seven classes and its closing 0, so it fills the
    // array; another class there needs a larger array to keep the terminator.
    BYTE m_aClasses[8];  // ends at the first 0
};

const CClassGroup s_aClassGroups[] = {
    {202, {1, 7, 10, 13, 14, 17, 0}},
    {203, {2, 7, 8, 9, 10, 16, 17, 0}},
    {204, {3, 8, 14, 15, 17, 18, 0}},
    {205, {4, 9, 10, 13, 15, 0}},
    {206, {5, 0}},
    {207, {6, 0}},
    {208, {11, 16, 0}},
    {209, {12, 18, 0}},
};

// Tells whether a class belongs to a group value of a pattern. Group 202 lists 7, so pattern 202
// accepts class 7; pattern 1 has no row and gives FALSE here, so it accepts class 1 alone through
// the equality test in Matches.
BOOL ClassGroupHolds(BYTE nGroup, BYTE nClass) {
    for (const CClassGroup& cGroup : s_aClassGroups) {
        if (cGroup.m_nGroup != nGroup) {
            continue;
        }
        for (const BYTE* p = cGroup.m_aClasses; *p != 0; ++p) {
            if (*p == nClass) {
                return TRUE;
            }
        }
        return FALSE;
    }
    return FALSE;
}

// Here p is the allegiance the pattern asks for and a is the object's own. Values up to 30 form
// one side and values from 200 the other; 31 to 199 lie between them and satisfy both the not-good
// and the not-evil pattern.
BOOL AllegianceHolds(BYTE p, BYTE a) {
    switch (p) {
        case CAIObjectType::EA_ANY:
        case CAIObjectType::EA_ANYTHING:
            return TRUE;
        case CAIObjectType::EA_GOOD_SIDE:
        case CAIObjectType::EA_GOOD_CUTOFF:
            // The equality keeps a pattern value matching itself even if that value lies above 30.
            return a <= 30 || a == p;
        case CAIObjectType::EA_NOT_GOOD:
            return a >= 31;
        case CAIObjectType::EA_NOT_EVIL:
            return a <= 199;
        case CAIObjectType::EA_EVIL_CUTOFF:
        // As a pattern this value takes in the whole side from 200 up, not just objects with
        // exactly this allegiance.
        case CAIObjectType::EA_ENEMY:
            return a >= 200;
        default:
            return a == p;
    }
}

CString WithoutBlanks(const CString& sName) {
    CString s = sName;
    s.Remove(' ');
    return s;
}

}  // namespace

CAIObjectType::CAIObjectType(BYTE nEA, BYTE nGeneral, BYTE nRace, BYTE nClass, BYTE nSpecific, BYTE nGender,
                             BYTE nAlign, LONG nInstance, const BYTE* pIdentifiers, const CString& sName)
    : CAIObjectType(nEA, nGeneral, nRace, nClass, nSpecific, nGender, nAlign, nInstance) {
    // A null pointer is allowed and leaves the selector list all zero, which Decode takes as no
    // selectors to follow.
    SetIDs(pIdentifiers);
    m_sName = sName;
}

// Member by member rather than blank and then CopyFrom: every game object
// builds a dozen of these. The region not in use stays zero, as CopyFrom
// leaves it in a blank object.
CAIObjectType::CAIObjectType(const CAIObjectType& cOther)
    : m_sName(cOther.m_sName),
      m_nEA(cOther.m_nEA),
      m_nGeneral(cOther.m_nGeneral),
      m_nRace(cOther.m_nRace),
      m_nClass(cOther.m_nClass),
      m_nInstance(cOther.m_nInstance),
      m_nSpecific(cOther.m_nSpecific),
      m_nGender(cOther.m_nGender),
      m_nAlign(cOther.m_nAlign),
      m_nRegionKind(cOther.m_nRegionKind),
      m_ptCenter(cOther.m_nRegionKind == REGION_CIRCLE ? cOther.m_ptCenter : POINT{0, 0}),
      m_nRadius(cOther.m_nRegionKind == REGION_CIRCLE ? cOther.m_nRadius : 0),
      m_rcRegion(cOther.m_nRegionKind == REGION_RECTANGLE ? cOther.m_rcRegion : RECT{0, 0, 0, 0}) {
    memcpy(m_identifiers, cOther.m_identifiers, sizeof(m_identifiers));
}

CAIObjectType& CAIObjectType::operator=(const CAIObjectType& cOther) {
    if (this != &cOther) {
        CopyFrom(cOther);
    }
    return *this;
}

void CAIObjectType::CopyFrom(const CAIObjectType& cOther) {
    m_nEA = cOther.m_nEA;
    m_nGeneral = cOther.m_nGeneral;
    m_nRace = cOther.m_nRace;
    m_nClass = cOther.m_nClass;
    m_nSpecific = cOther.m_nSpecific;
    m_nGender = cOther.m_nGender;
    m_nAlign = cOther.m_nAlign;
    m_nInstance = cOther.m_nInstance;
    memcpy(m_identifiers, cOther.m_identifiers, sizeof(m_identifiers));
    m_nRegionKind = cOther.m_nRegionKind;
    // Just the region in use is copied, so a target that held another kind keeps old numbers in
    // the other members. Code that reads a region has to look at m_nRegionKind first.
    if (m_nRegionKind == REGION_CIRCLE) {
        m_ptCenter = cOther.m_ptCenter;
        m_nRadius = cOther.m_nRadius;
    } else if (m_nRegionKind == REGION_RECTANGLE) {
        m_rcRegion = cOther.m_rcRegion;
    }
    m_sName = cOther.m_sName;
}

void CAIObjectType::SetIDs(const BYTE* pIdentifiers) {
    if (pIdentifiers != nullptr) {
        memcpy(m_identifiers, pIdentifiers, sizeof(m_identifiers));
    } else {
        memset(m_identifiers, 0, sizeof(m_identifiers));
    }
}

BOOL CAIObjectType::HasTypeBytes(BYTE nEA, BYTE nOthers) const {
    return m_nEA == nEA && m_nGeneral == nOthers && m_nRace == nOthers && m_nClass == nOthers &&
           m_nSpecific == nOthers && m_nGender == nOthers && m_nAlign == nOthers;
}

BOOL CAIObjectType::SameTypeBytes(const CAIObjectType& cOther) const {
    return m_nEA == cOther.m_nEA && m_nGeneral == cOther.m_nGeneral && m_nRace == cOther.m_nRace &&
           m_nClass == cOther.m_nClass && m_nSpecific == cOther.m_nSpecific && m_nGender == cOther.m_nGender &&
           m_nAlign == cOther.m_nAlign;
}

BOOL CAIObjectType::IsUnresolved() const { return HasTypeBytes(255, 255) && m_nInstance == -1; }

BOOL CAIObjectType::Matches(const CAIObjectType& cPattern, BOOL bIncludePlain, BOOL bExcludePlain) const {
    if (IsUnresolved()) {
        // An unresolved specifier matches only a pattern with the same type bytes and instance.
        // Without this early exit, a zero byte in the pattern would accept the 255 held here.
        return SameTypeBytes(cPattern) && m_nInstance == cPattern.m_nInstance;
    }
    BOOL bPlain = SameTypeBytes(PLAIN_OBJECT);
    // A plain object stays out of a pattern that asks for nothing by type or instance, unless the
    // caller includes it. A pattern with some nonzero type byte goes on to the ordinary tests.
    if (bPlain && !bIncludePlain && cPattern.HasTypeBytes(0, 0) && cPattern.m_nInstance == -1) {
        return FALSE;
    }
    if (bPlain && bExcludePlain) {
        return FALSE;
    }
    if (!AllegianceHolds(cPattern.m_nEA, m_nEA)) {
        return FALSE;
    }
    // From here on a zero byte in the pattern means that any value will do.
    if (cPattern.m_nGeneral != 0 && cPattern.m_nGeneral != m_nGeneral) {
        return FALSE;
    }
    if (cPattern.m_nRace != 0 && cPattern.m_nRace != m_nRace) {
        return FALSE;
    }
    if (cPattern.m_nClass != 0 && cPattern.m_nClass != m_nClass && !ClassGroupHolds(cPattern.m_nClass, m_nClass)) {
        return FALSE;
    }
    if (cPattern.m_nSpecific != 0 && cPattern.m_nSpecific != m_nSpecific) {
        return FALSE;
    }
    if (cPattern.m_nGender != 0 && cPattern.m_nGender != m_nGender) {
        return FALSE;
    }
    BYTE p = cPattern.m_nAlign;
    if (p != 0 && p != m_nAlign) {
        // Alignment packs two halves into one byte, and a pattern may fix just one of them. An
        // object with 0x12 satisfies 0x02 through its low half and 0x10 through its high half,
        // while pattern 0x13 needs the exact byte.
        BOOL bHalf = ((p == 0x01 || p == 0x02 || p == 0x03) && (m_nAlign & 0x0F) == p) ||
                     ((p == 0x10 || p == 0x20 || p == 0x30) && (m_nAlign & 0xF0) == p);
        if (!bHalf) {
            return FALSE;
        }
    }
    if (cPattern.m_nInstance != -1 && cPattern.m_nInstance != m_nInstance &&
        cPattern.m_sName.CompareNoCase(m_sName) != 0) {
        return FALSE;
    }
    // Names are compared without blanks or case, so "Old Guard" in a pattern accepts "oldguard".
    if (!cPattern.m_sName.IsEmpty() && WithoutBlanks(cPattern.m_sName).CompareNoCase(WithoutBlanks(m_sName)) != 0) {
        return FALSE;
    }
    return TRUE;
}

BOOL CAIObjectType::IsEnemyOf(const CAIObjectType& cOther) const {
    // The relation is symmetric, and an allegiance from 31 to 199 is nobody's enemy.
    return (m_nEA <= 30 && cOther.m_nEA >= 200) || (m_nEA >= 200 && cOther.m_nEA <= 30);
}

CAIObjectType CAIObjectType::GetEnemyType() const {
    CAIObjectType cEnemy(WILDCARD);
    // Any allegiance below 200, the middle values included, gets the evil cutoff. The result is
    // meant as a pattern: AllegianceHolds widens the cutoff to the whole side.
    cEnemy.m_nEA = m_nEA >= 200 ? EA_GOOD_CUTOFF : EA_EVIL_CUTOFF;
    return cEnemy;
}

void CAIObjectType::SetCircle(const POINT& ptCenter) {
    m_ptCenter = ptCenter;
    // The radius is reset, so SetRadius has to come after this call, as in Read; until then the
    // circle holds its center alone.
    m_nRadius = 0;
    m_nRegionKind = REGION_CIRCLE;
}

void CAIObjectType::SetRectangle(const RECT& rcRegion) {
    m_rcRegion = rcRegion;
    m_nRegionKind = REGION_RECTANGLE;
}

BOOL CAIObjectType::IsInRegion(const POINT& pt) const {
    if (m_nRegionKind == REGION_CIRCLE) {
        if (pt.x == m_ptCenter.x && pt.y == m_ptCenter.y) {
            return TRUE;
        }
        // The center has already been accepted, so a radius of zero or less leaves no other point.
        if (m_nRadius < 1) {
            return FALSE;
        }
        // The subtraction is done in 64 bits because two far-apart coordinates can differ by more
        // than a LONG holds.
        long long nDx = static_cast<long long>(pt.x) - m_ptCenter.x;
        long long nDy = static_cast<long long>(pt.y) - m_ptCenter.y;
        long long nRadius = m_nRadius;
        // Beyond the radius on one axis is outside; within it the squares fit.
        if (nDx > nRadius || -nDx > nRadius || nDy > nRadius || -nDy > nRadius) {
            return FALSE;
        }
        // The rim counts as inside: offsets 3 and 4 with radius 5 give 25 <= 25.
        return nDx * nDx + nDy * nDy <= nRadius * nRadius;
    }
    if (m_nRegionKind == REGION_RECTANGLE) {
        // PtInRect includes the left and top edges but not the right and bottom ones.
        return PtInRect(&m_rcRegion, pt);
    }
    // A specifier without a region puts no limit on position.
    return TRUE;
}

// Compares just the members the kind uses, since the others may hold leftovers from an earlier
// region.
BOOL CAIObjectType::RegionEquals(const CAIObjectType& cOther) const {
    if (m_nRegionKind != cOther.m_nRegionKind) {
        return FALSE;
    }
    if (m_nRegionKind == REGION_CIRCLE) {
        return m_ptCenter.x == cOther.m_ptCenter.x && m_ptCenter.y == cOther.m_ptCenter.y &&
               m_nRadius == cOther.m_nRadius;
    }
    if (m_nRegionKind == REGION_RECTANGLE) {
        return EqualRect(&m_rcRegion, &cOther.m_rcRegion);
    }
    return TRUE;
}

BOOL CAIObjectType::ScaleHeightToPixels(LONG nText, LONG& nPixels) {
    // Widened before multiplying: 2000000000 scales to 2666666666, which is refused and leaves
    // nPixels untouched. Division truncates toward zero, so 5 becomes 6 and -5 becomes -6.
    long long nScaled = static_cast<long long>(nText) * 4 / 3;
    if (nScaled > INT_MAX || nScaled < INT_MIN) {
        return FALSE;
    }
    nPixels = static_cast<LONG>(nScaled);
    return TRUE;
}

// The 4/3 scaling is strictly increasing, so each pixel value it produces
// comes from exactly one text value: the smallest whose scaled value reaches
// it (mirrored for negative values, since the scaling truncates toward zero).
LONG CAIObjectType::ScaleHeightToText(LONG nPixels) {
    long long n = nPixels;
    long long nMagnitude = n < 0 ? -n : n;
    // Rounds three quarters up: 6 pixels give 21 / 4 = 5, and 5 scales back to 6. Rounding down
    // would give 4, which scales to 5.
    long long nText = (nMagnitude * 3 + 3) / 4;
    return static_cast<LONG>(n < 0 ? -nText : nText);
}

void CAIObjectType::WriteToString(CString& sText) const {
    sText.AppendFormat("OB\n%d %d %d %d %d %d %d ", m_nEA, m_nGeneral, m_nRace, m_nClass, m_nSpecific, m_nGender,
                       m_nAlign);
    for (BYTE nIdentifier : m_identifiers) {
        sText.AppendFormat("%d ", nIdentifier);
    }
    if (m_nRegionKind == REGION_RECTANGLE) {
        sText.AppendFormat("[%d.%d.%d.%d] ", m_rcRegion.left, ScaleHeightToText(m_rcRegion.top), m_rcRegion.right,
                           ScaleHeightToText(m_rcRegion.bottom));
    } else if (m_nRegionKind == REGION_CIRCLE) {
        // The closing -1 marks a circle for Read. Center (10, 8) with radius 5 is written as
        // [10.6.5.-1], and the 6 scales back to 8.
        sText.AppendFormat("[%d.%d.%d.%d] ", m_ptCenter.x, ScaleHeightToText(m_ptCenter.y), m_nRadius, -1);
    } else {
        sText += "[-1.-1.-1.-1] ";
    }
    sText += '"';
    sText += m_sName;
    sText += "\"OB\n";
}

void CAIObjectType::WriteToFile(CFile& cFile) const {
    CString sText;
    WriteToString(sText);
    WriteStringToFile(cFile, sText);
}

BOOL CAIObjectType::Read(const CString& sBody) { return Read(CAITextSpan(sBody)); }

// Fills a separate specifier and assigns it at the end, so a refused text leaves this object as it
// was.
BOOL CAIObjectType::Read(const CAITextSpan& cBody) {
    CAITextScanner cScanner(cBody);
    // Seven type bytes come first, then the five selectors, in the order WriteToString writes
    // them.
    LONG aValues[12];
    for (LONG& nValue : aValues) {
        if (!cScanner.ReadLong(nValue)) {
            PlatformLog("Script object refused: fewer than twelve type numbers");
            return FALSE;
        }
    }
    // Without a bracket these stay -1 and the specifier gets no region, just as with the written
    // [-1.-1.-1.-1].
    LONG aRegion[4] = {-1, -1, -1, -1};
    cScanner.SkipSpace();
    if (cScanner.Match('[')) {
        for (int i = 0; i < 4; ++i) {
            if ((i > 0 && !cScanner.Match('.')) || !cScanner.ReadLong(aRegion[i])) {
                break;
            }
        }
    }
    CAIObjectType cRead;
    // The fourth number decides first, because a circle also has nonnegative first and second
    // numbers.
    if (aRegion[3] >= 0) {
        RECT rc{aRegion[0], 0, aRegion[2], 0};
        if (!ScaleHeightToPixels(aRegion[1], rc.top) || !ScaleHeightToPixels(aRegion[3], rc.bottom)) {
            PlatformLog("Script object refused: region height out of range");
            return FALSE;
        }
        // The corners may come in either order; PtInRect finds no point inside a rectangle whose
        // edges are reversed.
        if (rc.left > rc.right) {
            LONG n = rc.left;
            rc.left = rc.right;
            rc.right = n;
        }
        if (rc.top > rc.bottom) {
            LONG n = rc.top;
            rc.top = rc.bottom;
            rc.bottom = n;
        }
        cRead.SetRectangle(rc);
    } else if (aRegion[0] >= 0 && aRegion[1] >= 0) {
        POINT pt{aRegion[0], 0};
        if (!ScaleHeightToPixels(aRegion[1], pt.y)) {
            PlatformLog("Script object refused: region height out of range");
            return FALSE;
        }
        cRead.SetCircle(pt);
        cRead.SetRadius(aRegion[2]);
    }
    // The name is searched for from the start of the body, so it does not depend on where reading
    // the region stopped.
    CAITextSpan cRest(cBody);
    CAITextSpan cName;
    CAITextSpan::ECut eCut = cRest.CutBlock("\"", 1, cName);
    if (eCut == CAITextSpan::CUT_OPEN) {
        PlatformLog("Script object refused: its name has no closing quote");
        return FALSE;
    }
    // An empty name in the text keeps the name this object already had.
    cRead.m_sName = cName.IsEmpty() ? m_sName : cName.ToString();

    // This order has to follow the order of the numbers in the text.
    BYTE* aBytes[] = {&cRead.m_nEA,       &cRead.m_nGeneral, &cRead.m_nRace, &cRead.m_nClass,
                      &cRead.m_nSpecific, &cRead.m_nGender,  &cRead.m_nAlign};
    for (int i = 0; i < 7; ++i) {
        *aBytes[i] = static_cast<BYTE>(aValues[i]);
    }
    for (int i = 0; i < IDENTIFIER_COUNT; ++i) {
        cRead.m_identifiers[i] = static_cast<BYTE>(aValues[7 + i]);
    }
    // The text carries no instance. With -1 and a name, Decode looks the object up by that name.
    cRead.m_nInstance = -1;
    *this = cRead;
    return TRUE;
}
