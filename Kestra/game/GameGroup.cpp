/*
 * Keeps an ordered list of creature ids and turns one order for the group into actions for its
 * members. Move, guard, stop and action orders are first recorded by Keep; a move in formation 0
 * then goes to the leader alone, while the other formation orders pass through OrderInFormation,
 * which turns the formation, looks for room and fills the action queues. Members are known by id,
 * so they are locked by ShareGameObject or DenyCreature for the time of use, and one that cannot
 * be had is passed over. An exclusive hold must be released on every way out.
 */
#include "game/GameGroup.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "base/TkOneOf.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageStopView.h"
#include "objects/GameAIBase.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

namespace {

// The number of places in a table. Members from the thirteenth on have no place in it and keep
// their position relative to the leader, as in FORMATION_AS_THEY_STAND.
constexpr int FORMATION_POINTS = 12;
constexpr SHORT FORMATION_AS_THEY_STAND = CGameGroup::FORMATION_AS_THEY_STAND;
// The turn is computed with these rounded constants, so that every machine
// of a session places the members on the same squares.
constexpr double PI_ROUNDED = 3.1415926535;
constexpr double TWO_PI_ROUNDED = 6.283185307;
// A drag shorter than this counts as a click.
constexpr LONG DRAG_MIN_X = 12;
constexpr LONG DRAG_MIN_Y = 9;
// Squares the destination is pulled back at most to find room.
constexpr WORD ADJUST_LIMIT = 10;
constexpr BYTE VOICE_MOVE_ORDER = 11;
constexpr WORD FEEDBACK_SLOWED = 14;
constexpr WORD FEEDBACK_OVERLOADED = 15;
constexpr SHORT ENCUMBRANCE_SLOWED = 1;
constexpr SHORT ENCUMBRANCE_OVERLOADED = 2;
// The random short wait before a member of a formation sets off.
constexpr int SHORT_WAIT_CHOICES = 7;
constexpr LONG FOLLOWER_WAIT = 5;
const POINT NO_POINT = {-1, -1};

// Search squares, member 0 (the leader) first; formations 0 and 1 share one.
const POINT s_aFormations[12][FORMATION_POINTS] = {
    {{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {0, 7}, {0, 10}, {4, 4}, {-4, 4}, {4, 7}, {-4, 7}, {4, 10}, {-4, 10}},
    {{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {0, 7}, {0, 10}, {4, 4}, {-4, 4}, {4, 7}, {-4, 7}, {4, 10}, {-4, 10}},
    {{0, -3}, {3, -2}, {-3, -2}, {3, 2}, {-3, 2}, {0, 3}, {3, 5}, {-3, 5}, {0, 6}, {3, 8}, {-3, 8}, {0, 9}},
    {{-2, 0}, {2, 0}, {-6, 0}, {6, 0}, {-2, 4}, {2, 4}, {-6, 4}, {6, 4}, {-2, 8}, {2, 8}, {-6, 8}, {6, 8}},
    {{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {4, 4}, {-4, 4}, {0, 8}, {4, 8}, {-4, 8}, {0, 12}, {4, 12}, {-1, 12}},
    {{0, -3}, {4, 0}, {-4, 0}, {2, 4}, {-2, 4}, {0, 0}, {0, -6}, {4, -3}, {-4, -3}, {5, 5}, {-5, 5}, {0, 7}},
    {{-2, 0}, {2, 0}, {-2, 4}, {2, 4}, {-2, 7}, {2, 7}, {-6, 0}, {6, 0}, {-6, 4}, {6, 4}, {-6, 7}, {6, 7}},
    {{-2, 0}, {2, 0}, {-6, 0}, {6, 0}, {-10, 0}, {10, 0}, {-2, 3}, {2, 3}, {-6, 3}, {6, 3}, {-10, 3}, {10, 3}},
    {{-1, 0}, {1, 0}, {-2, 3}, {2, 3}, {-4, 6}, {4, 6}, {-1, 6}, {1, 6}, {-2, 9}, {2, 9}, {-4, 12}, {4, 12}},
    {{0, 0}, {4, 3}, {-4, 3}, {-8, 6}, {8, 6}, {0, 6}, {-8, 0}, {8, 0}, {-12, 9}, {-6, 9}, {6, 9}, {12, 9}},
    {{1, 0}, {-1, 2}, {1, 4}, {-1, 6}, {1, 8}, {-1, 10}, {1, 12}, {-1, 14}, {1, 16}, {-1, 18}, {1, 20}, {-1, 22}},
    {{0, 0}, {0, 3}, {0, 6}, {0, 9}, {0, 12}, {0, 15}, {0, 18}, {0, 21}, {0, 24}, {0, 27}, {0, 30}, {0, 33}},
};
// Facings before the turn: formations 2 and 5 turn their flanks out.
const SHORT s_aFacings2[FORMATION_POINTS] = {8, 10, 6, 14, 2, 0, 8, 8, 8, 8, 8, 8};
const SHORT s_aFacings5[FORMATION_POINTS] = {8, 10, 6, 14, 2, 8, 8, 8, 8, 8, 8, 8};

// The list stores the id itself in the pointer slot; the value does not point at anything and must
// not be dereferenced. IdOf and PtrOf undo each other.
LONG IdOf(void* p) { return static_cast<LONG>(reinterpret_cast<intptr_t>(p)); }
void* PtrOf(LONG nId) { return reinterpret_cast<void*>(static_cast<intptr_t>(nId)); }

using MessagePosting::Post;

// The angle of a vector as the turn counts it, 0 for none.
double AngleOf(double x, double y) {
    // The arc cosine of |x| / r gives an angle between 0 and 90 degrees, which the branches below
    // carry into the right quarter: (-4, 0) gives 0 and becomes 180 degrees, (0, -4) gives 90 and
    // becomes 270.
    const double r = std::sqrt(x * x + y * y);
    if (r == 0.0) return 0.0;
    double theta = std::acos(std::fabs(x) / r);
    if (x < 0 && y >= 0) {
        theta = PI_ROUNDED - theta;
    } else if (x < 0) {
        theta = theta + PI_ROUNDED;
    } else if (y < 0) {
        theta = TWO_PI_ROUNDED - theta;
    }
    return theta;
}

// The formation's turn for an order from an origin to a point: a point
// straight behind the leader in the tables ends up behind it as seen along
// the way.
SHORT FormationAngle(const POINT& ptOrigin, const POINT& pt) {
    // An order straight towards smaller y, such as (0, -40), has 270 degrees, and 270 + 90 makes a
    // turn of 0, so the tables apply as written. One towards larger x has 0 degrees and a turn of
    // 90. An order onto the origin itself also gives 90, as AngleOf answers 0 there.
    const double theta = AngleOf(pt.x - ptOrigin.x, pt.y - ptOrigin.y);
    const SHORT nDegrees = static_cast<SHORT>(static_cast<LONG>(theta * 360.0 / TWO_PI_ROUNDED));
    return static_cast<SHORT>((nDegrees + 90) % 360);
}

// The formation tables' points in polar form (thousandths of a square, the
// angle as the turn counts it), made once: a turn then only adds its angle.
// They are the very figures RotateOffsets finds for the same points.
struct SPolar {
    double r;
    double theta;
};
const SPolar (&PolarFormations())[FORMATION_AS_THEY_STAND][FORMATION_POINTS] {
    // Built on the first call by the lambda and kept for the program's life, so the reference
    // handed out stays good. FORMATION_AS_THEY_STAND also serves as the number of tables.
    static const auto s_aPolar = [] {
        struct STable {
            SPolar a[FORMATION_AS_THEY_STAND][FORMATION_POINTS];
        } c;
        for (int f = 0; f < FORMATION_AS_THEY_STAND; f++) {
            for (int i = 0; i < FORMATION_POINTS; i++) {
                // Scaled by 1000 so that the cut to whole numbers after the turn loses less than a
                // thousandth of a square and not up to a whole one.
                const double x = s_aFormations[f][i].x * 1000;
                const double y = s_aFormations[f][i].y * 1000;
                c.a[f][i] = {std::sqrt(x * x + y * y), AngleOf(x, y)};
            }
        }
        return c;
    }();
    return s_aPolar.a;
}

// Integer division: points within one square give the same result, which is how the orders find
// out that a member already stands on its target.
POINT SquareOf(const POINT& pt) { return {pt.x / CSearchBitmap::SQUARE_WIDTH, pt.y / CSearchBitmap::SQUARE_HEIGHT}; }

BYTE PersonalSpace(CGameSprite* p) {
    return p->m_animation.m_animation != nullptr ? p->m_animation.GetPersonalSpace() : 3;
}

// What every order writes into a member.
void Ordered(CGameSprite* p) {
    // An earlier travel region is dropped here, so SetTravelRegion has to be called after the
    // order it goes with.
    p->m_nCommandPause = CGameGroup::COMMAND_PAUSE;
    p->m_nTravelRegion = CGameObjectArray::INVALID_INDEX;
}

CAIAction PointAction(SHORT nId, LONG nParam1, const POINT& pt) {
    CAIAction cAction(nId, pt, nParam1, -1);
    return cAction;
}

// The same made for a queue to take over.
CAIAction* NewPointAction(SHORT nId, LONG nParam1, const POINT& pt) { return new CAIAction(nId, pt, nParam1, -1); }

// The encumbrance rule of a move: an overloaded member is told and takes no
// move, a slowed one is told and moves.
BOOL MayMove(CGameSprite* p) {
    // Has a visible effect as well as an answer, so it is asked once for a member and an order: a
    // second call would repeat the message.
    const SHORT nLevel = p->m_derivedStats.m_nEncumberance;
    if (nLevel == ENCUMBRANCE_OVERLOADED) {
        p->FeedBack(FEEDBACK_OVERLOADED, 0, 0, 0, 0, 0);
        return FALSE;
    }
    if (nLevel == ENCUMBRANCE_SLOWED) p->FeedBack(FEEDBACK_SLOWED, 0, 0, 0, 0, 0);
    return TRUE;
}

CSearchBitmap* VisibleSearchMap(CVntGame* pGame) {
    CGameArea* pArea = pGame->GetVisibleArea();
    return pArea != nullptr ? &pArea->m_cSearchBitmap : nullptr;
}

}  // namespace

CGameGroup::CGameGroup()
    : m_bChanged(0), m_bMarkersShown(FALSE), m_ptMarkerStart{-1, -1}, m_nMarkerFormation(0), m_ptMarkerFacing{-1, -1} {}

CGameGroup::~CGameGroup() {}

// ---- Membership ----

void CGameGroup::Add(LONG nId) {
    // A member added again is taken out first; it then appears once, at the place its present
    // portrait number gives.
    if (IsMember(nId)) Remove(nId);
    InsertSorted(nId);
}

POSITION CGameGroup::InsertSorted(LONG nId) {
    m_bChanged = 1;
    CVntGame* pGame = Game();
    // Party members stand first in order of portrait number, others behind them in order of
    // arrival. With members numbered 0 and 3 and one without a number, 2 goes in before the 3 and
    // 4 before the one without. The search relies on the list being in this order already.
    const int nPortrait = pGame != nullptr ? pGame->GetCharacterPortraitNum(nId) : -1;
    if (nPortrait == -1) return m_members.AddTail(PtrOf(nId));
    POSITION pos = m_members.GetHeadPosition();
    while (pos != nullptr) {
        const int nOther = pGame->GetCharacterPortraitNum(IdOf(m_members.GetAt(pos)));
        if (nOther == -1 || nOther > nPortrait) return m_members.InsertBefore(pos, PtrOf(nId));
        m_members.GetNext(pos);
    }
    return m_members.AddTail(PtrOf(nId));
}

void CGameGroup::Remove(LONG nId) {
    m_bChanged = 1;
    POSITION pos = m_members.Find(PtrOf(nId));
    if (pos != nullptr) m_members.RemoveAt(pos);
}

// Inserts the members one by one into a temporary group and copies the result back. Members whose
// object can no longer be had are dropped on the way; without a running game the list ends up
// empty.
void CGameGroup::Sort() {
    m_bChanged = 1;
    CGameGroup cSorted;
    POSITION pos = m_members.GetHeadPosition();
    while (pos != nullptr) cSorted.InsertSorted(IdOf(m_members.GetNext(pos)));
    m_members.RemoveAll();
    CVntGame* pGame = Game();
    std::vector<LONG> aIds;
    cSorted.GetMemberIds(aIds);
    for (LONG nId : aIds) {
        if (pGame == nullptr || ShareGameObject(nId) == nullptr) continue;
        m_members.AddTail(PtrOf(nId));
        ReleaseGameObject(nId);
    }
}

void CGameGroup::RemoveAll() {
    m_members.RemoveAll();
    m_bChanged = 1;
}

BOOL CGameGroup::IsMember(LONG nId) const { return m_members.Find(PtrOf(nId)) != nullptr; }

LONG CGameGroup::GetLeader() const { return m_members.IsEmpty() ? -1 : IdOf(m_members.GetHead()); }

void CGameGroup::GetMemberIds(std::vector<LONG>& aIds) const {
    aIds.clear();
    aIds.reserve(static_cast<size_t>(m_members.GetCount()));
    POSITION pos = m_members.GetHeadPosition();
    while (pos != nullptr) aIds.push_back(IdOf(m_members.GetNext(pos)));
}

BOOL CGameGroup::IsPartyLeader() const {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_members.IsEmpty()) return FALSE;
    const LONG nLeader = IdOf(m_members.GetHead());
    // The head is enough to ask about, since InsertSorted puts members with a portrait in front of
    // the others.
    return pGame->GetCharacterPortraitNum(nLeader) != -1 || pGame->IsFamiliar(nLeader);
}

void CGameGroup::Keep(const CGameGroupOrder& cOrder) {
    // Once the list is over MAX_KEPT_ORDERS the oldest orders go, so the newest is at the back.
    m_lOrders.push_back(cOrder);
    while (m_lOrders.size() > MAX_KEPT_ORDERS) m_lOrders.pop_front();
}

// ---- Formations ----

void CGameGroup::RotateOffsets(POINT* pPoints, size_t nCount, SHORT nAngle) {
    // Degrees to radians. With a turn of 90 the point (0, 4000), straight behind the leader, goes
    // from 90 to 180 degrees and becomes (-4000, 0): behind a leader who walks to the right.
    const double a = (2.0 * nAngle) * PI_ROUNDED / 360.0;
    for (size_t i = 0; i < nCount; i++) {
        const double x = pPoints[i].x;
        const double y = pPoints[i].y;
        const double r = std::sqrt(x * x + y * y);
        if (r == 0.0) {
            pPoints[i] = {0, 0};
            continue;
        }
        const double theta = AngleOf(x, y);
        pPoints[i] = {static_cast<LONG>(r * std::cos(theta + a)), static_cast<LONG>(r * std::sin(theta + a))};
    }
}

std::vector<POINT> CGameGroup::GetFormationOffsets(SHORT nFormation, SHORT nAngle, BOOL bAtLeastSix) const {
    const size_t nMembers = static_cast<size_t>(m_members.GetCount());
    const size_t nMin = bAtLeastSix ? 6 : 1;
    // A single place is the leader's own, so neither the leader nor a table is needed.
    if ((nMembers > nMin ? nMembers : nMin) == 1) return std::vector<POINT>(1, POINT{0, 0});
    CVntGame* pGame = Game();
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    POINT ptLeader = {0, 0};
    if (!aIds.empty()) {
        CGameObject* pLeader = pGame != nullptr ? ShareGameObject(aIds[0]) : nullptr;
        // Without the leader there is no point to measure from; the zero offsets send the members
        // to the destination itself.
        if (pLeader == nullptr) return std::vector<POINT>(nMembers > nMin ? nMembers : nMin, POINT{0, 0});
        ptLeader = pLeader->m_pos;
        ReleaseGameObject(aIds[0]);
    }
    return FormationOffsetsFor(aIds, ptLeader, nFormation, nAngle, bAtLeastSix);
}

// The offsets of the members in aIds, the first (when there is one) standing
// at ptLeader; the caller has made sure the leader is there.
std::vector<POINT> CGameGroup::FormationOffsetsFor(const std::vector<LONG>& aIds, const POINT& ptLeader,
                                                   SHORT nFormation, SHORT nAngle, BOOL bAtLeastSix) const {
    const size_t nMin = bAtLeastSix ? 6 : 1;
    std::vector<POINT> aOffsets(aIds.size() > nMin ? aIds.size() : nMin, POINT{0, 0});
    if (aOffsets.size() == 1) return aOffsets;
    if (nFormation == FORMATION_AS_THEY_STAND && aIds.empty()) return aOffsets;
    CVntGame* pGame = Game();
    // The turn as RotateOffsets makes it.
    const double a = (2.0 * nAngle) * PI_ROUNDED / 360.0;
    for (size_t i = 0; i < aOffsets.size(); i++) {
        // Places measured from where the members stand now: for this formation, and for members
        // beyond the table's twelve.
        if (i >= FORMATION_POINTS || nFormation == FORMATION_AS_THEY_STAND) {
            if (i == 0 && !aIds.empty()) continue;  // the leader's own place is (0, 0)
            CGameObject* pMember = i < aIds.size() && pGame != nullptr ? ShareGameObject(aIds[i]) : nullptr;
            if (pMember != nullptr) {
                const POINT pt = pMember->m_pos;
                ReleaseGameObject(aIds[i]);
                // Divided before it is multiplied, so the distance counts in whole squares: two
                // and a half squares to the right become 2000 thousandths.
                aOffsets[i] = {(pt.x - ptLeader.x) / CSearchBitmap::SQUARE_WIDTH * 1000,
                               (pt.y - ptLeader.y) / CSearchBitmap::SQUARE_HEIGHT * 1000};
            }
            RotateOffsets(&aOffsets[i], 1, nAngle);
        } else if (nFormation >= 0 && nFormation < FORMATION_AS_THEY_STAND) {
            // A formation number below 0 or above FORMATION_AS_THEY_STAND takes neither branch,
            // and its first twelve members keep (0, 0).
            const SPolar& c = PolarFormations()[nFormation][i];
            aOffsets[i] = c.r == 0.0 ? POINT{0, 0}
                                     : POINT{static_cast<LONG>(c.r * std::cos(c.theta + a)),
                                             static_cast<LONG>(c.r * std::sin(c.theta + a))};
        }
    }
    return aOffsets;
}

std::vector<SHORT> CGameGroup::GetFormationFacings(SHORT nFormation, SHORT nAngle) const {
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    CVntGame* pGame = Game();
    if (aIds.empty() || pGame == nullptr) return std::vector<SHORT>(aIds.size(), 0);
    if (ShareGameObject(aIds[0]) == nullptr) return std::vector<SHORT>(aIds.size(), 0);
    std::vector<SHORT> aFacings = FormationFacingsFor(aIds, nFormation, nAngle);
    ReleaseGameObject(aIds[0]);
    return aFacings;
}

// The facings of the members in aIds; the caller holds the leader.
std::vector<SHORT> CGameGroup::FormationFacingsFor(const std::vector<LONG>& aIds, SHORT nFormation,
                                                   SHORT nAngle) const {
    std::vector<SHORT> aFacings(aIds.size(), 0);
    CVntGame* pGame = Game();
    if (pGame == nullptr) return aFacings;
    // The full circle has 16 facings, so 90 degrees are 4 steps: a table facing of 8 becomes 12.
    // The division drops what is left of a step, so 22 degrees still turn by 0.
    const SHORT nTurn = static_cast<SHORT>(nAngle * 16 / 360);
    for (size_t i = 0; i < aIds.size(); i++) {
        SHORT nFacing = 0;
        if (i >= FORMATION_POINTS || nFormation == FORMATION_AS_THEY_STAND) {
            // A member that cannot be reached keeps 0 and gets no turn.
            CGameObject* pMember = ShareGameObject(aIds[i]);
            if (pMember == nullptr) continue;
            if (pMember->GetObjectType() == CGameObject::TYPE_SPRITE) {
                nFacing = static_cast<CGameSprite*>(pMember)->m_nDirection;
            }
            ReleaseGameObject(aIds[i]);
        } else if (nFormation == 2) {
            nFacing = s_aFacings2[i];
        } else if (nFormation == 5) {
            nFacing = s_aFacings5[i];
        } else if (nFormation >= 1 && nFormation <= 11) {
            nFacing = 8;
        }
        // The double remainder also brings a negative sum into 0 to 15: -4 % 16 is -4, and adding
        // 16 gives 12.
        aFacings[i] = static_cast<SHORT>(((nFacing + nTurn) % 16 + 16) % 16);
    }
    return aFacings;
}

void CGameGroup::RemoveFromSearchMap(CSearchBitmap* pMap) {
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    MarksOff(pMap, aIds);
}

void CGameGroup::AddToSearchMap(CSearchBitmap* pMap) {
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    MarksOn(pMap, aIds);
}

namespace {

// The change on the map made by each creature of the list that can be held
// exclusively; a creature gone is passed over.
void MarkEach(CSearchBitmap* pMap, const std::vector<LONG>& aIds, void (CGameSprite::*pfnMark)(CSearchBitmap*)) {
    // A null map means there is no visible area; the orders then go on without marks.
    CVntGame* pGame = Game();
    if (pGame == nullptr || pMap == nullptr) return;
    for (LONG nId : aIds) {
        if (CGameSprite* p = pGame->DenyCreature(nId)) {
            (p->*pfnMark)(pMap);
            pGame->ReleaseDenyCreature(nId);
        }
    }
}

}  // namespace

// Must be followed by MarksOn with the same ids on every way out, or the members would stay
// unmarked on the map.
void CGameGroup::MarksOff(CSearchBitmap* pMap, const std::vector<LONG>& aIds) {
    MarkEach(pMap, aIds, &CGameSprite::RemoveFromSearchMap);
}

void CGameGroup::MarksOn(CSearchBitmap* pMap, const std::vector<LONG>& aIds) {
    MarkEach(pMap, aIds, &CGameSprite::AddToSearchMap);
}

// ---- Orders ----

void CGameGroup::GroupMove(const POINT& pt, BOOL bQueue, SHORT nFormation, const POINT& ptDrag) {
    // Kept before anything is tested, so an order that no member can carry out is among the kept
    // ones too.
    Keep({CGameGroupOrder::MOVE, pt, bQueue, nFormation, ptDrag, 0, CAIAction()});
    if (nFormation == 0) {
        GroupFollowLeader(pt, bQueue);
        return;
    }
    OrderInFormation(ORDER_MOVE, pt, bQueue, nFormation, ptDrag, 0);
}

void CGameGroup::GroupGuardPoint(const POINT& pt, SHORT nFormation, const POINT& ptDrag, LONG nGuardValue) {
    Keep({CGameGroupOrder::GUARD, pt, FALSE, nFormation, ptDrag, nGuardValue, CAIAction()});
    OrderInFormation(ORDER_GUARD, pt, FALSE, nFormation, ptDrag, nGuardValue);
}

void CGameGroup::SetFormationMarkers(const POINT& pt, SHORT nFormation, const POINT& ptDrag) {
    m_bMarkersShown = TRUE;
    m_ptMarkerStart = pt;
    m_nMarkerFormation = nFormation;
    m_ptMarkerFacing = ptDrag;
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_members.IsEmpty()) return;
    // In formation 0 only the leader is given a destination, so only the leader is marked. The
    // point is taken as it is, without a search for room.
    if (nFormation == 0) {
        const LONG nLeader = GetLeader();
        if (CGameSprite* p = pGame->DenyCreature(nLeader)) {
            p->m_posOrderMarker = pt;
            p->m_bDestMarkerShown = TRUE;
            p->m_bGroupOrder = TRUE;
            pGame->ReleaseDenyCreature(nLeader);
        }
        return;
    }
    OrderInFormation(ORDER_MARKERS, pt, FALSE, nFormation, ptDrag, 0);
}

void CGameGroup::ClearFormationMarkers() {
    m_bMarkersShown = FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    for (LONG nId : aIds) {
        if (CGameSprite* p = pGame->DenyCreature(nId)) {
            p->m_posOrderMarker = NO_POINT;
            p->m_bDestMarkerShown = FALSE;
            p->m_bGroupOrder = FALSE;
            pGame->ReleaseDenyCreature(nId);
        }
    }
}

// The way for a group of one, which needs no turn, offsets or search for room: the member gets the
// point as given. The caller has made sure that there is a game and a member.
void CGameGroup::SingleMemberOrder(FormationOrder eOrder, const POINT& pt, BOOL bQueue, LONG nGuardValue) {
    CVntGame* pGame = Game();
    const LONG nId = GetLeader();
    CGameSprite* p = pGame->DenyCreature(nId);
    if (p == nullptr) return;
    if (eOrder == ORDER_GUARD) {
        Ordered(p);
        p->InsertAction(PointAction(ACTION_GUARD, nGuardValue, pt));
        p->m_bInterruptPending = 1;
    } else {
        if (!MayMove(p)) {
            pGame->ReleaseDenyCreature(nId);
            return;
        }
        const CAIAction cMove = PointAction(ACTION_MOVE, 0, pt);
        Ordered(p);
        if (!bQueue) {
            p->InsertAction(cMove);
            p->m_bInterruptPending = 1;
        } else {
            p->AddAction(cMove);
            // A member already moving finishes that move first; anything else it does is
            // interrupted.
            if (p->m_currAction.m_nId != ACTION_MOVE) p->m_bInterruptPending = 1;
        }
    }
    p->PlayVoice(VOICE_MOVE_ORDER, TRUE, FALSE, FALSE);
    pGame->ReleaseDenyCreature(nId);
}

// Move, guard and markers alike: the leader sets the formation's turn and
// finds room at the destination; each member then takes its place in the
// formation, or the destination itself where its place has no room. The
// members' own marks are off the search map meanwhile, so that they do not
// stand in each other's way.
void CGameGroup::OrderInFormation(FormationOrder eOrder, const POINT& pt, BOOL bQueue, SHORT nFormation,
                                  const POINT& ptDragIn, LONG nGuardValue) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_members.IsEmpty()) return;
    POINT ptDrag = ptDragIn;
    // Both distances must be short for a click: 11 and 8 are one, 12 and 0 are a drag. A click
    // drops the drag point, and the turn is then measured from the leader.
    if (labs(pt.x - ptDrag.x) < DRAG_MIN_X && labs(pt.y - ptDrag.y) < DRAG_MIN_Y) ptDrag = NO_POINT;
    if (m_members.GetCount() == 1 && eOrder != ORDER_MARKERS) {
        SingleMemberOrder(eOrder, pt, bQueue, nGuardValue);
        return;
    }
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    CSearchBitmap* pMap = VisibleSearchMap(pGame);
    MarksOff(pMap, aIds);
    std::vector<POINT> aOffsets;
    std::vector<SHORT> aFacings;
    POINT ptDest = pt;
    const BOOL bClockRuns = pGame->m_worldTime.m_active;
    // Counts the members reached, not those in the list: when one is passed over, the next takes
    // its place in the formation, and the first one reached acts as the leader.
    size_t p = 0;
    for (LONG nId : aIds) {
        CGameSprite* pMember = pGame->DenyCreature(nId);
        if (pMember == nullptr) continue;
        if (p == 0) {
            if (eOrder != ORDER_MARKERS) pMember->PlayVoice(VOICE_MOVE_ORDER, TRUE, FALSE, FALSE);
            // With a drag the formation looks from the drag point towards the destination;
            // otherwise it looks the way the leader will walk.
            const POINT ptOrigin = ptDrag.x != -1 || ptDrag.y != -1 ? ptDrag : pMember->m_pos;
            const SHORT nAngle = FormationAngle(ptOrigin, pt);
            // A guard in formation 0 stands in formation 1, facing the way
            // the order points. A leader held here need not be reached
            // again by the tables.
            const SHORT nTable = eOrder == ORDER_GUARD && nFormation == 0 ? 1 : nFormation;
            if (nId == aIds[0]) {
                aOffsets = FormationOffsetsFor(aIds, pMember->m_pos, nTable, nAngle, FALSE);
                if (eOrder != ORDER_MARKERS) aFacings = FormationFacingsFor(aIds, nFormation, nAngle);
            } else {
                // The first member of the list could not be held, so the tables look it up
                // themselves; if that fails as well, offsets and facings are zero and the members
                // head for the destination itself.
                aOffsets = GetFormationOffsets(nTable, nAngle, FALSE);
                if (eOrder != ORDER_MARKERS) aFacings = GetFormationFacings(nFormation, nAngle);
            }
            const POINT sqLeader = SquareOf(pMember->m_pos);
            const POINT sqDest = SquareOf(pt);
            if ((sqLeader.x != sqDest.x || sqLeader.y != sqDest.y) && pMember->m_pArea != nullptr) {
                POINT sqAdjusted = sqDest;
                // Failing to find room drops the order for the whole group, not just for this
                // member; the hold and the marks must be undone before leaving.
                if (!pMember->m_pArea->AdjustTarget(sqLeader.x, sqLeader.y, sqAdjusted, PersonalSpace(pMember),
                                                    ADJUST_LIMIT)) {
                    pGame->ReleaseDenyCreature(nId);
                    MarksOn(pMap, aIds);
                    return;
                }
                if (sqAdjusted.x != sqDest.x || sqAdjusted.y != sqDest.y) {
                    // The new destination is the corner of the adjusted square. If the square did
                    // not change, the exact point of the order is kept.
                    ptDest = {sqAdjusted.x * CSearchBitmap::SQUARE_WIDTH, sqAdjusted.y * CSearchBitmap::SQUARE_HEIGHT};
                }
            }
        }
        const POINT& o = p < aOffsets.size() ? aOffsets[p] : POINT{0, 0};
        // Multiplied before it is divided, so parts of a square count: 1500 thousandths are one
        // and a half squares.
        POINT ptTarget = {ptDest.x + o.x * CSearchBitmap::SQUARE_WIDTH / 1000,
                          ptDest.y + o.y * CSearchBitmap::SQUARE_HEIGHT / 1000};
        const POINT sqMember = SquareOf(pMember->m_pos);
        const POINT sqTarget = SquareOf(ptTarget);
        if ((sqMember.x != sqTarget.x || sqMember.y != sqTarget.y) && pMember->m_pArea != nullptr) {
            // Only the answer counts here. The adjusted square is not used: a member with room
            // near its place keeps its exact place as target.
            POINT sq = sqTarget;
            if (!pMember->m_pArea->AdjustTarget(sqMember.x, sqMember.y, sq, PersonalSpace(pMember), ADJUST_LIMIT)) {
                ptTarget = ptDest;
            }
        }
        if (eOrder == ORDER_MARKERS) {
            pMember->m_posOrderMarker = ptTarget;
            pMember->m_bDestMarkerShown = TRUE;
            pMember->m_bGroupOrder = TRUE;
            pGame->ReleaseDenyCreature(nId);
            p++;
            continue;
        }
        const SHORT nFacing = p < aFacings.size() ? aFacings[p] : 0;
        const BOOL bGiven = eOrder != ORDER_MOVE || MayMove(pMember);
        // An overloaded member keeps its queue as it was. The others take
        // wait (while the clock runs), then move or guard, then the turn:
        // in front of the queue, or behind it for a queued move.
        if (bGiven) {
            // The actions are made only once it is sure that a queue will take them over, so none
            // is left to delete here.
            CAIAction* pPlace = eOrder == ORDER_MOVE ? NewPointAction(ACTION_MOVE, 0, ptTarget)
                                                     : NewPointAction(ACTION_GUARD, nGuardValue, ptTarget);
            CAIAction* pFace = NewPointAction(ACTION_FACE, nFacing, NO_POINT);
            CAIAction* pWait =
                bClockRuns ? NewPointAction(ACTION_SHORT_WAIT, WinRand() % SHORT_WAIT_CHOICES, NO_POINT) : nullptr;
            Ordered(pMember);
            if (eOrder == ORDER_GUARD || !bQueue) {
                pMember->m_bInterruptPending = 1;
                // Inserting in front reverses the order: turn, place, wait go in so that the queue
                // reads wait, place, turn.
                pMember->InsertActionOwned(pFace);
                pMember->InsertActionOwned(pPlace);
                if (pWait != nullptr) pMember->InsertActionOwned(pWait);
            } else {
                // A member in the middle of an earlier formation order is not interrupted; the new
                // actions wait behind it.
                if (!IsOneOf(pMember->m_currAction.m_nId, {ACTION_MOVE, ACTION_FACE, ACTION_SHORT_WAIT})) {
                    pMember->m_bInterruptPending = 1;
                }
                if (pWait != nullptr) pMember->AddActionOwned(pWait);
                pMember->AddActionOwned(pPlace);
                pMember->AddActionOwned(pFace);
            }
        }
        pMember->m_bDestMarkerShown = FALSE;
        pMember->m_bGroupOrder = FALSE;
        pGame->ReleaseDenyCreature(nId);
        p++;
    }
    MarksOn(pMap, aIds);
}

void CGameGroup::GroupStop() {
    Keep({CGameGroupOrder::STOP, NO_POINT, FALSE, 0, NO_POINT, 0, CAIAction()});
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    for (LONG nId : aIds) {
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        CGameSprite* p = pGame->DenyCreature(nId);
        if (p == nullptr) continue;
        p->StopWhereItStands();
        pGame->ReleaseDenyCreature(nId);
        // Posted after the release; the member has already been stopped here by then.
        Post(new CMessageStopCreature(nId, nId));
    }
}

void CGameGroup::GroupAction(const CAIAction& cAction, BOOL bClearActions, const CAIAction* pFirstAction) {
    // Kept with the queue flag turned round: clearing the actions means not queued. An attack by
    // several members leaves two kept orders, one from each call.
    Keep({CGameGroupOrder::ACTION, cAction.m_ptParam, !bClearActions, 0, NO_POINT, 0, cAction});
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    BOOL bFirst = TRUE;
    for (LONG nId : aIds) {
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        // A bit test, so it lets through whatever carries the AI base's bits; only an exact
        // TYPE_SPRITE is treated as a creature.
        if ((pObject->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) {
            pGame->ReleaseDenyCreature(nId);
            continue;
        }
        CGameAIBase* pMember = static_cast<CGameAIBase*>(pObject);
        CGameSprite* pSprite =
            pObject->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(pObject) : nullptr;
        if (bClearActions) {
            // Clearing acts at once on the held member, while the new action travels as a message.
            pMember->ClearActions(FALSE);
            pMember->m_bInterruptPending = 1;
        }
        if (pSprite != nullptr) Ordered(pSprite);
        const CAIAction& cMine = bFirst && pFirstAction != nullptr ? *pFirstAction : cAction;
        BOOL bGiven = TRUE;
        if (cMine.m_nId == ACTION_MOVE && pSprite != nullptr) bGiven = MayMove(pSprite);
        if (bGiven) Post(new CMessageInsertAction(cMine, nId, nId));
        // One member answers for the group. An attack by several stays silent: its first call
        // carries ACTION_ATTACK_KIND and its second clears nothing.
        if (bFirst && bClearActions && cAction.m_nId != ACTION_ATTACK_KIND && pSprite != nullptr) {
            pSprite->PlayVoice(VOICE_MOVE_ORDER, TRUE, FALSE, FALSE);
        }
        bFirst = FALSE;
        pGame->ReleaseDenyCreature(nId);
    }
}

void CGameGroup::GroupAttack(LONG nTargetId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_members.IsEmpty()) return;
    const CAIAction cAttack(ACTION_ATTACK, CAIObjectType(0, 0, 0, 0, 0, 0, 0, nTargetId), 0, 0, 0);
    if (m_members.GetCount() == 1) {
        GroupAction(cAttack, TRUE, nullptr);
        return;
    }
    CGameObject* pTarget = ShareGameObject(nTargetId);
    if (pTarget == nullptr) return;
    // The members go on with the target's kind once the target falls.
    CAIObjectType cKind(*pTarget->GetAIType());
    // Without instance and name the type no longer names the one target but its kind.
    cKind.m_nInstance = -1;
    cKind.m_sName.Empty();
    // The first call clears the queues and the second must not, or it would wipe the attack on the
    // kind just given. The target stays shared until both are done.
    GroupAction(CAIAction(ACTION_ATTACK_KIND, cKind, 0, 0, 0), TRUE, nullptr);
    GroupAction(cAttack, FALSE, &cAttack);
    ReleaseGameObject(nTargetId);
}

void CGameGroup::GroupTrigger(const CAITrigger& cTrigger) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    for (LONG nId : aIds) {
        if (ShareGameObject(nId) == nullptr) continue;
        Post(new CMessageAddTrigger(nId, nId, cTrigger));
        ReleaseGameObject(nId);
    }
}

void CGameGroup::SetTravelRegion(LONG nRegionId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    for (LONG nId : aIds) {
        if (CGameSprite* p = pGame->DenyCreature(nId)) {
            p->m_nTravelRegion = nRegionId;
            pGame->ReleaseDenyCreature(nId);
        }
    }
}

void CGameGroup::GroupFollowLeader(const POINT& pt, BOOL bQueue) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_members.IsEmpty()) return;
    const CAIAction cLead = PointAction(ACTION_LEAD, bQueue, pt);
    const LONG nLeader = GetLeader();
    CGameSprite* p = pGame->DenyCreature(nLeader);
    if (p == nullptr) return;
    p->PlayVoice(VOICE_MOVE_ORDER, TRUE, FALSE, FALSE);
    Ordered(p);
    if (!bQueue) {
        p->InsertAction(cLead);
        p->m_bInterruptPending = 1;
    } else {
        if (!IsOneOf(p->m_currAction.m_nId, {ACTION_MOVE, ACTION_FACE, ACTION_SHORT_WAIT, ACTION_LEAD})) {
            p->m_bInterruptPending = 1;
        }
        p->AddAction(cLead);
    }
    pGame->ReleaseDenyCreature(nLeader);
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    // Sent to the leader as well, and only when the leader could be held. The followers get no
    // action here; GroupFollowPath is what gives them theirs.
    for (LONG nId : aIds) Post(new CMessageClearWaitSignal(nId, nId));
}

void CGameGroup::GroupFollowPath(const LONG* pPath, SHORT nPathLength, const POINT& ptDest, const POINT& ptLeader,
                                 BOOL bQueue) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    std::vector<LONG> aIds;
    GetMemberIds(aIds);
    // Counts the members reached; 0 is the one in front and gets no path, the others get their
    // number as the first parameter of the follow action. With A, B and C, B follows as 1 and has
    // C to release, C follows as 2 and has nobody.
    LONG nIndex = 0;
    for (size_t n = 0; n < aIds.size(); n++) {
        const LONG nId = aIds[n];
        const LONG nNext = n + 1 < aIds.size() ? aIds[n + 1] : CGameObjectArray::INVALID_INDEX;
        CGameSprite* p = pGame->DenyCreature(nId);
        if (p == nullptr) continue;
        if (nIndex == 0) {
            if (nNext != CGameObjectArray::INVALID_INDEX) Post(new CMessageSetWaitSignal(nNext, nId));
            pGame->ReleaseDenyCreature(nId);
            nIndex++;
            continue;
        }
        CAIAction cFollow = PointAction(ACTION_FOLLOW_PATH, nIndex, ptDest);
        cFollow.SetParam2(ptLeader.x);
        cFollow.SetParam3(ptLeader.y);
        const CAIAction cWait = PointAction(ACTION_SHORT_WAIT, FOLLOWER_WAIT, NO_POINT);
        const CAIAction cHold = PointAction(ACTION_WAIT_RELEASE, 0, NO_POINT);
        Ordered(p);
        // A queued path joins the running one only if the member is already moving; otherwise it
        // starts over with the hold and the short wait.
        const BOOL bStartOver = !bQueue || !IsOneOf(p->m_currAction.m_nId, {ACTION_MOVE, ACTION_FACE, ACTION_SHORT_WAIT,
                                                                               ACTION_FOLLOW_PATH, ACTION_FOLLOW_PATH_ALT});
        if (bStartOver) {
            p->m_nFollowerToRelease = nNext;
            // Must come before the new path is queued further down, or that path would be cleared
            // too.
            p->ClearPaths();
            p->m_bInterruptPending = 1;
        }
        if (!bQueue) {
            // Inserted back to front: the queue then reads hold, wait, follow, as the appended
            // version below does.
            p->InsertAction(cFollow);
            p->InsertAction(cWait);
            p->InsertAction(cHold);
        } else {
            if (bStartOver) {
                p->AddAction(cHold);
                p->AddAction(cWait);
            }
            p->AddAction(cFollow);
        }
        if (pPath != nullptr && nPathLength > 0) {
            // Each follower gets its own copy, since the caller's array is only read here; the
            // list takes the raw pointer, which is not freed in this method.
            LONG* pCopy = new LONG[static_cast<size_t>(nPathLength)];
            memcpy(pCopy, pPath, sizeof(LONG) * static_cast<size_t>(nPathLength));
            // The two lists run side by side, so path and length must be added together; the
            // length is stored as a number in the pointer slot.
            p->m_queuedPaths.AddTail(pCopy);
            p->m_queuedPathLengths.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(nPathLength)));
        }
        pGame->ReleaseDenyCreature(nId);
        nIndex++;
    }
}
