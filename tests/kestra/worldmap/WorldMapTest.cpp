// The world map: its file written and read back, areas found by name, the
// cheapest routes, revealing areas, and files that are damaged or whose
// links lead outside their map (refused whole, never read past).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "KestraAppFixture.h"
#include "WorldMapWriter.h"
#include "worldmap/WorldMap.h"

namespace {

using nlohmann::json;

// EXPECT rather than ASSERT, because a fatal assertion can't stand in a function that returns a
// value. When the writer refuses the JSON, its message is printed and the bytes gathered so far
// still go back, so the caller's own ASSERT on Read has to stop the test.
std::vector<BYTE> Bytes(const json& cSource) {
    std::vector<uint8_t> aBytes;
    std::string sError;
    EXPECT_TRUE(CWorldMapWriter::WorldMapFromJson(cSource, aBytes, sError)) << sError;
    return std::vector<BYTE>(aBytes.begin(), aBytes.end());
}

// An empty vector may hand UnmarshalData a null pointer with size 0. The damaged-file test relies
// on that being answered with FALSE, like other bad input.
bool Read(CWorldMap& cMap, const std::vector<BYTE>& aBytes) {
    return cMap.UnmarshalData(aBytes.data(), static_cast<DWORD>(aBytes.size())) != FALSE;
}

// Links are given as an object keyed by group ("8", "0", "4" or "12"), each key holding an array
// of Link objects. Left out, the area has no roads of its own, though other areas may still lead
// to it.
json Area(const char* szName, DWORD dwFlags, json cLinks = json::object()) {
    return json{{"name", szName}, {"flags", dwFlags}, {"links", cLinks}};
}

// The target is given by name here; the writer turns it into the index of that area within the
// same map. AR9100, second in its map, is stored as 1 even when another map comes before it.
json Link(const char* szTo, DWORD nCost) { return json{{"to", szTo}, {"cost", nCost}}; }

json OneMap(json cAreas) { return json{{"maps", json::array({json{{"areas", cAreas}}})}}; }

// The two bits do different work in a route: both ends need the visible bit, and an area must have
// the reachable bit to be entered on the way. Tests clear one of them to see which rule refuses
// the route.
constexpr DWORD SHOWN = CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_REACHABLE;

// Copied with memcpy because the offset points into plain bytes, not at a DWORD object. There is
// no bounds check, so four bytes must remain at nAt; on a little-endian host the value is the one
// stored in the file.
DWORD Get32(const std::vector<BYTE>& a, size_t nAt) {
    DWORD n;
    memcpy(&n, &a[nAt], 4);
    return n;
}
void Put32(std::vector<BYTE>& a, size_t nAt, DWORD n) { memcpy(&a[nAt], &n, 4); }

// FindRoute hands over an array that the caller must delete, or null when there is no route. Null
// becomes a list holding 0xFFFFFFFF, which sets it apart from the empty list an area gives as a
// route to itself. The numbers in a route are link indices within map 0, not area indices.
std::vector<DWORD> Route(CWorldMap& cMap, DWORD nFrom, DWORD nTo) {
    CDWordArray* pRoute = cMap.FindRoute(0, nFrom, nTo);
    std::vector<DWORD> a;
    if (pRoute == nullptr) return {0xFFFFFFFFu};
    for (int i = 0; i < pRoute->GetSize(); i++) a.push_back(pRoute->GetAt(i));
    delete pRoute;
    return a;
}

// Two maps are needed to show that offsets and indices are kept per map: with a single map, a
// mistake in where the second map's tables begin, or in which map a link index counts from, would
// go unnoticed.
TEST(WorldMapTest, TwoMapsWrittenAndReadBackKeepEveryRecordInPlace) {
    CWorldMap cMap;
    ASSERT_TRUE(Read(cMap, Bytes(json{{"maps", json::array({
                                                   json{{"mosaic", "MAPA"}, {"width", 320}, {"height", 200},
                                                        {"areas", json::array({Area("AR0100", 1, {{"4", {Link("AR0200", 3)}}}),
                                                                               Area("AR0200", 5), Area("AR0300", 7)})}},
                                                   json{{"mosaic", "MAPB"},
                                                        {"areas", json::array({Area("AR9000", 1, {{"0", {Link("AR9100", 2)}}}),
                                                                               Area("AR9100", 1)})}},
                                               })}})));
    ASSERT_EQ(cMap.GetMapCount(), 2u);
    // A byte that no operation reads is carried as it is.
    cMap.GetArea(1, 1)->m_aReserved70[5] = 0x5A;
    // Changed through the pointer GetArea returns, so the write has to pick up edits made in
    // memory since the read and not repeat the bytes it was read from.
    cMap.GetArea(0, 2)->m_dwFlags |= CWORLDMAPAREA_FLAGS_VISITED;

    std::vector<BYTE> aWritten;
    cMap.MarshalData(aWritten);
    // Header 16, two map records of 184, five areas of 240 and two links of 216 come to 2016
    // bytes, with no padding between the tables.
    ASSERT_EQ(aWritten.size(), 16u + 2 * 184 + 5 * 240 + 2 * 216);
    // Within a map record, the offset of its areas is at 36 and that of its links at 40. The first
    // map's areas start at 16 + 368 = 384 and the second map's at 384 + 3 * 240 = 1104.
    const DWORD nFirstAreas = Get32(aWritten, 16 + 36);
    EXPECT_EQ(nFirstAreas, 16u + 2 * 184);
    EXPECT_EQ(Get32(aWritten, 16 + 184 + 36), nFirstAreas + 720) << "the second map's areas follow the first's three";
    // The first map has a single link, so the second map's links start one record of 216 bytes
    // later.
    EXPECT_EQ(Get32(aWritten, 16 + 184 + 40), Get32(aWritten, 16 + 40) + 216);

    CWorldMap cBack;
    ASSERT_TRUE(Read(cBack, aWritten));
    ASSERT_EQ(cBack.GetMapCount(), 2u);
    EXPECT_TRUE(cBack.GetMap(0)->m_resMosaic.IsEqualText("MAPA"));
    EXPECT_EQ(cBack.GetMap(0)->m_nWidth, 320u);
    EXPECT_EQ(cBack.GetAreaCount(0), 3u);
    EXPECT_EQ(cBack.GetAreaCount(1), 2u);
    EXPECT_TRUE(cBack.GetArea(1, 0)->m_resArea.IsEqualText("AR9000"));
    EXPECT_EQ(cBack.GetArea(1, 1)->m_aReserved70[5], 0x5A);
    EXPECT_EQ(cBack.GetArea(0, 2)->m_dwFlags, 7u | CWORLDMAPAREA_FLAGS_VISITED);
    EXPECT_EQ(cBack.GetLinkCount4(0, 0), 1u);
    // The stored target is an index into the link's own map. AR0200 and AR9100 are both second in
    // theirs, so both links hold 1.
    EXPECT_EQ(cBack.GetLink4(0, 0, 0)->m_nArea, 1u);
    EXPECT_EQ(cBack.GetLink4(0, 0, 0)->m_nTravelCost, 3u);
    EXPECT_EQ(cBack.GetLink0(1, 0, 0)->m_nArea, 1u);
    // The owner is the area whose groups cover the link index. Map 0 has just link 0, so index 5
    // belongs to no area and gives -1 instead of reading past the table.
    EXPECT_EQ(cBack.GetLinkOwner(1, 0), 0);
    EXPECT_EQ(cBack.GetLinkOwner(0, 5), -1);
}

TEST(WorldMapTest, TheCheapestRouteAndItsTies) {
    // S leads to B, then C (groups 8, then 0); both lead on to D, all at 5.
    CWorldMap cMap;
    // Links are numbered area by area, and within S group 8 comes before group 0: S to B is 0, S
    // to C is 1, B to D is 2, C to D is 3. Likewise G to E is 5, G to H is 6 and H to F is 7. The
    // expected routes below are lists of these numbers.
    ASSERT_TRUE(Read(cMap, Bytes(OneMap(json::array({
                               Area("S", SHOWN, {{"8", {Link("B", 5)}}, {"0", {Link("C", 5)}}}),
                               Area("B", SHOWN, {{"8", {Link("D", 5)}}}),
                               Area("C", SHOWN, {{"8", {Link("D", 5)}}}),
                               Area("D", SHOWN),
                               Area("E", CWORLDMAPAREA_FLAGS_VISIBLE, {{"8", {Link("F", 1)}}}),
                               Area("F", SHOWN),
                               Area("G", SHOWN, {{"8", {Link("E", 1)}}, {"4", {Link("H", 50)}}}),
                               Area("H", SHOWN, {{"8", {Link("F", 1)}}}),
                           })))));
    // C, opened later, leaves the open list first and opens D; the equal
    // cost through B does not replace it.
    EXPECT_EQ(Route(cMap, 0, 3), (std::vector<DWORD>{1, 3}));
    EXPECT_EQ(Route(cMap, 0, 0), (std::vector<DWORD>{})) << "an area is its own empty route";
    // D has no links, so the open list runs empty before S is reached. Roads go one way unless the
    // map also holds a link back.
    EXPECT_EQ(Route(cMap, 3, 0), (std::vector<DWORD>{0xFFFFFFFFu})) << "D leads nowhere";
    // F is cheap only through E, which may not be entered: the dear road
    // through H is the route.
    EXPECT_EQ(Route(cMap, 6, 5), (std::vector<DWORD>{6, 7}));
    // Without H there is no route at all.
    cMap.GetArea(0, 7)->m_dwFlags &= ~static_cast<DWORD>(CWORLDMAPAREA_FLAGS_REACHABLE);
    // G has two ways out, E and H, and now neither may be entered, so nothing is ever opened.
    EXPECT_EQ(Route(cMap, 6, 5), (std::vector<DWORD>{0xFFFFFFFFu}));
    // Both ends must be shown, and both must be areas of the map.
    cMap.GetArea(0, 3)->m_dwFlags &= ~static_cast<DWORD>(CWORLDMAPAREA_FLAGS_VISIBLE);
    EXPECT_EQ(Route(cMap, 0, 3), (std::vector<DWORD>{0xFFFFFFFFu}));
    // The areas are 0 to 7, so 8 is the first index outside the map. A map index outside the file
    // is refused in the same way on the next line, even though start and end are equal there.
    EXPECT_EQ(Route(cMap, 0, 8), (std::vector<DWORD>{0xFFFFFFFFu}));
    EXPECT_EQ(cMap.FindRoute(1, 0, 0), nullptr);
}

// The route rule written plainly: the open areas in the order they were
// opened, the cheapest taken, the latest opened among equals.
std::vector<DWORD> PlainRoute(CWorldMap& cMap, DWORD nFrom, DWORD nTo) {
    // In aState, 0 is an area already taken, 1 one that is open and 2 one not yet seen. A taken
    // area is not opened again, which is sound because costs are unsigned and a later way to it
    // can't be cheaper. aCost and aPrevious mean something only once an area has been opened or is
    // the start.
    const DWORD nAreas = cMap.GetAreaCount(0);
    std::vector<int> aState(nAreas, 2);
    std::vector<DWORD> aCost(nAreas, 0);
    std::vector<LONG> aPrevious(nAreas, -1);
    std::vector<DWORD> aOpen;
    aState[nFrom] = 0;
    // With equal ends the loop never runs and the route stays empty. The start's own reachable bit
    // is not looked at, so a closed area can be left but not entered. The visible bit isn't
    // checked either: callers must pass maps whose areas all have it.
    for (DWORD nCurrent = nFrom; nCurrent != nTo;) {
        CDWordArray* pLinks = cMap.GetAreaLinks(0, nCurrent);
        for (int i = 0; i < pLinks->GetSize(); i++) {
            const CWorldMapLinks* pLink = cMap.GetLink(0, pLinks->GetAt(i));
            const DWORD t = pLink->m_nArea;
            const DWORD c = aCost[nCurrent] + pLink->m_nTravelCost;
            // Tested before the state, so a closed area never gets into the open list. A closed
            // target therefore ends in the no-route answer once the list is empty.
            if ((cMap.GetArea(0, t)->m_dwFlags & CWORLDMAPAREA_FLAGS_REACHABLE) == 0) continue;
            // Strictly greater: at equal cost the first way found stays. A cheaper way changes
            // cost and predecessor but leaves the area at its old place in aOpen, so its age for
            // breaking ties remains that of its first opening.
            if (aState[t] == 1 && aCost[t] > c) {
                aCost[t] = c;
                aPrevious[t] = static_cast<LONG>(nCurrent);
            } else if (aState[t] == 2) {
                aState[t] = 1;
                aCost[t] = c;
                aPrevious[t] = static_cast<LONG>(nCurrent);
                aOpen.push_back(t);
            }
        }
        // GetAreaLinks gives a new array for each call, owned by the caller, so it is freed on
        // every pass and before the early return below.
        delete pLinks;
        if (aOpen.empty()) return {0xFFFFFFFFu};
        // The search starts at the newest entry and walks towards the oldest, moving only for a
        // strictly lower cost. With costs 5, 4, 4 in opening order it ends on the last 4, which is
        // how the latest opened wins among equals.
        size_t nBest = aOpen.size() - 1;
        for (size_t i = aOpen.size() - 1; i-- > 0;) {
            if (aCost[aOpen[i]] < aCost[aOpen[nBest]]) nBest = i;
        }
        nCurrent = aOpen[nBest];
        // Erasing keeps the others in opening order. Swapping the last entry into the gap would be
        // quicker but would break the tie rule.
        aOpen.erase(aOpen.begin() + static_cast<std::ptrdiff_t>(nBest));
        aState[nCurrent] = 0;
    }
    std::vector<DWORD> aRoute;
    // Walks back from the target over the predecessors and puts each link in front, so the list
    // reads from start to end. The link index comes from the map itself: where a pair is linked
    // twice, the choice between the two is GetLinkTo's and is not worked out independently here.
    for (DWORD n = nTo; n != nFrom; n = static_cast<DWORD>(aPrevious[n])) {
        aRoute.insert(aRoute.begin(), static_cast<DWORD>(cMap.GetLinkTo(0, static_cast<DWORD>(aPrevious[n]), n)));
    }
    return aRoute;
}

TEST(WorldMapTest, EveryRouteOfCrowdedMapsFollowsTheTieRule) {
    // Grids of 6 by 6 with costs of 1 and 2 (ties everywhere), some areas
    // closed to entry and some pairs linked twice.
    for (unsigned nSeed : {1u, 7u, 42u, 1234u, 99991u}) {
        // A small generator of its own, so that a seed gives the same maps with any standard
        // library and a failure can be repeated from the seed in its message. The unsigned state
        // wraps by design; bits 16 to 30 are handed out, values 0 to 32767.
        unsigned nState = nSeed;
        auto Next = [&nState]() {
            nState = nState * 214013u + 2531011u;
            return (nState >> 16) & 0x7FFFu;
        };
        const int SIDE = 6;
        std::vector<std::string> aNames;
        for (int n = 0; n < SIDE * SIDE; n++) aNames.push_back("A" + std::to_string(n));
        std::vector<json> aGroups(SIDE * SIDE, json::object());
        // The side is drawn in one statement and the cost in a later one, which fixes the order of
        // the two draws. Drawing both within the arguments of one call would leave that order to
        // the compiler and change the maps.
        auto AddLink = [&](int a, int b) {
            static const char* s_aSides[] = {"8", "0", "4", "12"};
            const char* szSide = s_aSides[Next() % 4];
            if (!aGroups[a].contains(szSide)) aGroups[a][szSide] = json::array();
            aGroups[a][szSide].push_back(Link(aNames[b].c_str(), 1 + Next() % 2));
        };
        for (int y = 0; y < SIDE; y++) {
            for (int x = 0; x < SIDE; x++) {
                const int n = y * SIDE + x;
                // Neighbours are linked both ways, each direction with its own side and cost, so
                // the way back may cost more or less than the way there.
                if (x + 1 < SIDE) AddLink(n, n + 1), AddLink(n + 1, n);
                if (y + 1 < SIDE) AddLink(n, n + SIDE), AddLink(n + SIDE, n);
                // Next() comes first in the condition so that a number is drawn for each area, at
                // the right edge too. The second link may have another side and cost than the
                // first.
                if (Next() % 5 == 0 && x + 1 < SIDE) AddLink(n, n + 1);
            }
        }
        json aAreas = json::array();
        for (int n = 0; n < SIDE * SIDE; n++) {
            // About one area in eight lacks the reachable bit. All of them keep the visible bit,
            // which PlainRoute needs since it does not test it.
            const DWORD dwFlags = Next() % 8 == 0 ? CWORLDMAPAREA_FLAGS_VISIBLE : SHOWN;
            aAreas.push_back(Area(aNames[n].c_str(), dwFlags, aGroups[n]));
        }
        CWorldMap cMap;
        ASSERT_TRUE(Read(cMap, Bytes(OneMap(aAreas))));
        // All 36 * 36 = 1296 pairs of a grid are compared, those with equal ends and closed
        // targets included. ASSERT stops at the first difference, since one wrong tie would
        // usually show in many pairs.
        for (DWORD a = 0; a < SIDE * SIDE; a++) {
            for (DWORD b = 0; b < SIDE * SIDE; b++) {
                ASSERT_EQ(Route(cMap, a, b), PlainRoute(cMap, a, b)) << "seed " << nSeed << ", " << a << " to " << b;
            }
        }
    }
}

TEST(WorldMapTest, AreasAreFoundByNameOrPlacedAmongTheNamed) {
    CWorldMap cMap;
    // The names rise up to AR8000 and then fall back to a second AR0300. That gives a duplicate
    // whose first place, 1, must win, and it leaves AR8500 with no higher name after it.
    ASSERT_TRUE(Read(cMap, Bytes(OneMap(json::array({Area("AR0100", 1), Area("AR0300", 1), Area("AR5000", 1),
                                                     Area("AR8000", 1), Area("AR0300", 1)})))));
    const struct {
        const char* szName;
        BOOL bFound;
        DWORD nIndex;
        const char* szWhy;
    } aCases[] = {
        {"AR0300", TRUE, 1, "an exact name, the first of two"},
        {"AR0200", TRUE, 0, "between two names: the earlier area"},
        {"AR4000", TRUE, 1, "between AR0300 and AR5000"},
        {"AR0000", FALSE, 0, "before the first area"},
        {"AR9100", FALSE, 0, "a third character 9 is never placed"},
        {"AR8500", TRUE, 3, "the 8 series stands for itself"},
    };
    for (const auto& c : aCases) {
        // 99 is no index of this map, so a call that reports success without setting the index is
        // caught. After FALSE the index is not looked at: callers can't count on its value.
        DWORD nIndex = 99;
        EXPECT_EQ(cMap.GetAreaIndex(0, CResRef(c.szName), nIndex), c.bFound) << c.szWhy;
        if (c.bFound) {
            EXPECT_EQ(nIndex, c.nIndex) << c.szWhy;
        }
    }
    // Placing stops at the first area of the 9 series.
    CWorldMap cNine;
    ASSERT_TRUE(Read(cNine, Bytes(OneMap(json::array({Area("AR0100", 1), Area("AR9000", 1), Area("AR9500", 1)})))));
    DWORD nIndex = 99;
    // AR1500 lies between AR0100 and AR9000 and would be placed at 0 if the next area were not of
    // the 9 series. An exact name is still found behind that point, as AR9500 at index 2 shows.
    EXPECT_FALSE(cNine.GetAreaIndex(0, CResRef("AR1500"), nIndex));
    EXPECT_TRUE(cNine.GetAreaIndex(0, CResRef("AR9500"), nIndex));
    EXPECT_EQ(nIndex, 2u);
}

TEST(WorldMapTest, RevealingSetsOnlyTheFlagsItMay) {
    constexpr DWORD REVEALABLE = CWORLDMAPAREA_FLAGS_REVEALABLE;
    CWorldMap cMap;
    // HOME's three links are all in group 12 and each leads to an area with other flags: one that
    // may be revealed, one that may but has been visited, and one with no flags. One call thus
    // shows all three outcomes.
    ASSERT_TRUE(Read(cMap, Bytes(OneMap(json::array({
                               Area("HOME", SHOWN, {{"12", {Link("NEAR", 1), Link("SEEN", 1), Link("SHUT", 1)}}}),
                               Area("NEAR", REVEALABLE),
                               Area("SEEN", REVEALABLE | CWORLDMAPAREA_FLAGS_VISITED),
                               Area("SHUT", 0),
                           })))));
    cMap.RevealLinkedAreas4(0, CResRef("HOME"));
    EXPECT_EQ(cMap.GetArea(0, 1)->m_dwFlags, REVEALABLE) << "group 4 is empty";
    cMap.RevealLinkedAreas12(0, CResRef("HOME"));
    EXPECT_EQ(cMap.GetArea(0, 1)->m_dwFlags, REVEALABLE | SHOWN);
    EXPECT_EQ(cMap.GetArea(0, 2)->m_dwFlags, REVEALABLE | CWORLDMAPAREA_FLAGS_VISITED) << "a visited area stays";
    EXPECT_EQ(cMap.GetArea(0, 3)->m_dwFlags, 0u) << "an area that may not be revealed stays";

    cMap.SetAreaRevealed(0, CResRef("SHUT"), TRUE);
    // Unlike revealing through links, naming the area directly doesn't ask whether it may be
    // revealed: it goes from no flags to the revealable, visible and reachable bits at once.
    EXPECT_EQ(cMap.GetArea(0, 3)->m_dwFlags, REVEALABLE | SHOWN);
    cMap.SetAreaRevealed(0, CResRef("SHUT"), FALSE);
    EXPECT_EQ(cMap.GetArea(0, 3)->m_dwFlags, SHOWN) << "hiding takes back only the revealable bit";
    EXPECT_TRUE(cMap.SetAreaVisited(0, CResRef("NEAR")));
    EXPECT_EQ(cMap.GetArea(0, 1)->m_dwFlags, REVEALABLE | SHOWN | CWORLDMAPAREA_FLAGS_VISITED);
    EXPECT_FALSE(cMap.SetAreaVisited(0, CResRef("AAAA"))) << "a name that places nowhere";
}

TEST(WorldMapTest, DamagedMapsAndLinksOutsideTheirMapAreRefusedWhole) {
    // The good file is 896 bytes: header 16, one map 184, two areas 480, one link 216. So the map
    // starts at 16, the areas at 200 and the link at 680. Each case changes as little as it can,
    // so that the refusal comes from the named damage.
    const std::vector<BYTE> aGood =
        Bytes(OneMap(json::array({Area("AR0100", SHOWN, {{"4", {Link("AR0700", 4)}}}), Area("AR0700", SHOWN)})));
    const size_t nMap = 16;
    const size_t nArea0 = Get32(aGood, nMap + 36);
    const size_t nLink0 = Get32(aGood, nMap + 40);
    struct SCase {
        const char* szWhat;
        size_t nAt;
        DWORD nValue;
    };
    // The limits are close ones. Three areas would end at 200 + 720 = 920, past 896. An area count
    // of 0x11111112 times 240 is 224 in 32 bits, which would seem to fit, so sizes must be worked
    // out in something wider. Link target 2 is the first index beyond the two areas.
    const SCase aCases[] = {
        {"no maps", 8, 0},
        {"a map table past the end", 12, static_cast<DWORD>(aGood.size()) - 100},
        {"a map count past every size", 8, 0x01000000},
        {"areas past the end", nMap + 36, static_cast<DWORD>(aGood.size()) - 200},
        {"an area count past the end", nMap + 32, 3},
        {"an area count that wraps", nMap + 32, 0x11111112},
        {"links past the end", nMap + 40, static_cast<DWORD>(aGood.size()) - 100},
        {"a link count past the end", nMap + 44, 2},
        {"a link to an area the map lacks", nLink0, 2},
        {"a link group past the map's links", nArea0 + 88, 1},
        {"a link group longer than the links", nArea0 + 92, 2},
        {"a link group whose end wraps", nArea0 + 96, 0xFFFFFFFF},
        {"records that add up to more than the file", nMap + 32, 1},
    };
    std::vector<std::pair<std::string, std::vector<BYTE>>> aInputs;
    for (const SCase& c : aCases) {
        std::vector<BYTE> a = aGood;
        Put32(a, c.nAt, c.nValue);
        // A start of 0xFFFFFFFF plus a count of 2 is 1 in 32 bits, exactly the number of links the
        // map has. A check on the wrapped sum would accept the group; start and count have to be
        // held against the total without overflow.
        if (std::string(c.szWhat) == "a link group whose end wraps") Put32(a, nArea0 + 100, 2);
        if (std::string(c.szWhat) == "records that add up to more than the file") {
            // Two maps whose area tables are one and the same.
            a.insert(a.begin() + 16 + 184, a.begin() + 16, a.begin() + 16 + 184);
            Put32(a, 8, 2);
            for (size_t m : {size_t(16), size_t(16 + 184)}) {
                Put32(a, m + 32, 2);
                Put32(a, m + 36, static_cast<DWORD>(nArea0 + 184));
                Put32(a, m + 40, static_cast<DWORD>(nLink0 + 184));
            }
        }
        aInputs.emplace_back(c.szWhat, a);
    }
    std::vector<BYTE> aSignature = aGood;
    // Byte 4 is still within the eight bytes compared at the start of the file, so a match on the
    // first four alone is not enough.
    aSignature[4] = 'X';
    aInputs.emplace_back("a wrong signature", aSignature);
    aInputs.emplace_back("the signature alone", std::vector<BYTE>(aGood.begin(), aGood.begin() + 8));
    // One byte less than the 16 of the header: both fields after the signature would be read at
    // least partly past the end if only the signature's length were checked.
    aInputs.emplace_back("a header cut short", std::vector<BYTE>(aGood.begin(), aGood.begin() + 15));
    aInputs.emplace_back("the last link cut short", std::vector<BYTE>(aGood.begin(), aGood.end() - 1));
    aInputs.emplace_back("nothing", std::vector<BYTE>());
    for (const auto& c : aInputs) {
        CWorldMap cMap;
        // A good map is read first into the same object. A refused read must then leave it empty,
        // neither keeping the old maps nor holding half of the new ones.
        ASSERT_TRUE(Read(cMap, aGood));
        EXPECT_FALSE(Read(cMap, c.second)) << c.first;
        EXPECT_EQ(cMap.GetMapCount(), 0u) << c.first;
        EXPECT_EQ(cMap.FindRoute(0, 0, 1), nullptr) << c.first;
    }
}

// A map of no areas and no links reads nothing from its tables, so offsets
// past the end (as a writer leaves for nothing) do not make it damaged.
TEST(WorldMapTest, AMapOfNoAreasAndNoLinksIsReadWhateverItsOffsets) {
    std::vector<BYTE> a = Bytes(OneMap(json::array({Area("AR0100", SHOWN)})));
    // Cut down to the header and the one map record, 200 bytes, so that there is nothing behind
    // the record at all.
    a.resize(16 + 184);
    Put32(a, 16 + 32, 0);
    Put32(a, 16 + 36, 0xFFFFFFFF);
    Put32(a, 16 + 40, 0xFFFFFFFF);
    Put32(a, 16 + 44, 0);
    CWorldMap cMap;
    ASSERT_TRUE(Read(cMap, a));
    EXPECT_EQ(cMap.GetMapCount(), 1u);
    EXPECT_EQ(cMap.GetAreaCount(0), 0u);
    // Area 0 is not in the map, so even the route from it to itself is null and not empty: the
    // ends are checked before they are compared.
    EXPECT_EQ(cMap.FindRoute(0, 0, 0), nullptr);
}

TEST(WorldMapTest, TheSampleMapsLinkTheSampleAreas) {
    for (const char* szName : {"WORLDMAP", "EXPMAP"}) {
        // The samples are taken from the source tree, whose path the build passes in as
        // QV_SOURCE_DIR. If a file can't be opened, parsing the empty stream throws and the test
        // fails there.
        std::ifstream cSource(std::filesystem::path(QV_SOURCE_DIR) / "data" / "worldmap" / (std::string(szName) + ".json"));
        CWorldMap cMap;
        ASSERT_TRUE(Read(cMap, Bytes(json::parse(cSource)))) << szName;
        DWORD nHome = 0;
        ASSERT_TRUE(cMap.GetAreaIndex(0, CResRef("AR0700"), nHome)) << szName;
    }
    std::ifstream cSource(std::filesystem::path(QV_SOURCE_DIR) / "data" / "worldmap" / "WORLDMAP.json");
    CWorldMap cMap;
    ASSERT_TRUE(Read(cMap, Bytes(json::parse(cSource))));
    // The start area's roads: west to the vale, south to Odile's.
    for (const char* szNext : {"AR0700", "AR0200"}) {
        SCOPED_TRACE(szNext);
        DWORD nFrom = 0;
        DWORD nTo = 0;
        ASSERT_TRUE(cMap.GetAreaIndex(0, CResRef("AR0100"), nFrom));
        ASSERT_TRUE(cMap.GetAreaIndex(0, CResRef(szNext), nTo));
        EXPECT_EQ(Route(cMap, nFrom, nTo).size(), 1u);
        EXPECT_EQ(Route(cMap, nTo, nFrom).size(), 1u);
    }
}

class WorldMapSaveTest : public KestraAppTest {};

TEST_F(WorldMapSaveTest, AWrittenMapIsWhatTheNextReadFinds) {
    CWorldMap cMap;
    EXPECT_FALSE(cMap.Unmarshal(CResRef("WORLDMAP"))) << "there is none yet";
    EXPECT_EQ(cMap.GetMapCount(), 0u);
    // Filled from bytes in memory, so it has maps but was never given a resource name, and Marshal
    // has no file name to write under.
    CWorldMap cNameless;
    ASSERT_TRUE(Read(cNameless, Bytes(OneMap(json::array({Area("AR0100", SHOWN)})))));
    EXPECT_FALSE(cNameless.Marshal(CString(PathOf("temp").c_str()))) << "a map without a name writes nothing";

    // The game's map in a data folder; a save writes the changed map into
    // the temporary folder, which the next read then takes it from.
    const std::vector<BYTE> aFirst = Bytes(OneMap(json::array({Area("AR0100", SHOWN), Area("AR0700", 0)})));
    std::filesystem::create_directories(PathOf("res"));
    WriteFile("res/WORLDMAP.WMP", std::string(aFirst.begin(), aFirst.end()));
    ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("res").c_str()), TRUE));
    std::filesystem::create_directories(PathOf("temp"));
    const CString sTemp(PathOf("temp").c_str());
    // The temporary folder is added after the data folder, and from then on both can hold a
    // WORLDMAP. The first read still finds just the data folder's copy, because nothing has been
    // saved yet.
    ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(sTemp, FALSE));
    ASSERT_TRUE(cMap.Unmarshal(CResRef("WORLDMAP")));
    ASSERT_TRUE(cMap.SetAreaVisited(0, CResRef("AR0700")));
    ASSERT_TRUE(cMap.Marshal(sTemp));
    EXPECT_TRUE(Exists("temp/WORLDMAP.WMP"));

    CWorldMap cBack;
    cBack.CWorldMapFromResRef(CResRef("WORLDMAP"));
    ASSERT_EQ(cBack.GetMapCount(), 1u);
    // Marking the area visited also set the visible and reachable bits, which it didn't have
    // before. The data folder's copy would give 0 here.
    EXPECT_EQ(cBack.GetArea(0, 1)->m_dwFlags, SHOWN | CWORLDMAPAREA_FLAGS_VISITED);
}

}  // namespace

namespace {

class WorldMapChoiceTest : public KestraAppTest {};

// The number is read after the first two characters, whatever they are, and compared with 9000:
// AR8999 is below it and XX12000 above. A name with no number there, or shorter than that, belongs
// to the main world map.
TEST_F(WorldMapChoiceTest, AreasFrom9000AreTheExpansions) {
    CVntGame& cGame = *m_pApp->GetObjectGame();
    const struct {
        const char* szArea;
        BOOL bExpansion;
    } aCases[] = {{"AR8999", FALSE}, {"AR9000", TRUE}, {"AR9999", TRUE}, {"AR", FALSE}, {"", FALSE}, {"ARXY", FALSE},
                  {"XX12000", TRUE}};
    for (const auto& c : aCases) {
        EXPECT_EQ(cGame.IsExpansionArea(CResRef(c.szArea)), c.bExpansion) << c.szArea;
        // Compared as addresses: the game hands out a pointer to its own member, so changes made
        // through it are changes to the game's map and the caller must not delete it.
        EXPECT_EQ(cGame.GetWorldMapForArea(CResRef(c.szArea)), c.bExpansion ? &cGame.m_cExpansionWorldMap : &cGame.m_cWorldMap)
            << c.szArea;
    }
    EXPECT_TRUE(cGame.m_cWorldMap.GetResRef().IsEqualText("WORLDMAP"));
    EXPECT_TRUE(cGame.m_cExpansionWorldMap.GetResRef().IsEqualText("EXPMAP"));
}

}  // namespace
