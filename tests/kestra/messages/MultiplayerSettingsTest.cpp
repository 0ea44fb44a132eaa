// The multiplayer settings: permissions, ready players, characters, and the
// settings body as the host writes it and a client applies it.
#include <cstring>
#include <string>

#include "MessagesTestSupport.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

// Drives the multiplayer settings object directly and through its wire body, checking both its
// fields and what it changes in the game and the network object. One settings object plays both
// ends: a test writes a packet as the host, then clears the hosting flag, moves the local slot and
// applies the same bytes as a client. State left from the host's half would hide a field that was
// not applied, so it is reset or changed between the two. The helpers read and patch little-endian
// numbers in a packet, show a permission set as eight digits and put a creature in a party slot.
class MultiplayerSettingsTest : public MessagesTest {
protected:
    static DWORD Get32(const std::vector<BYTE>& a, size_t nAt) {
        // The top byte is widened to DWORD before the shift, since as a promoted int a value of
        // 0x80 or more would be moved into the sign bit.
        return a[nAt] | (a[nAt + 1] << 8) | (a[nAt + 2] << 16) | (static_cast<DWORD>(a[nAt + 3]) << 24);
    }
    static void Set32(std::vector<BYTE>& a, size_t nAt, DWORD n) {
        for (int i = 0; i < 4; i++) a[nAt + i] = static_cast<BYTE>(n >> (8 * i));
    }
    std::string DefaultSet() {
        std::string s;
        // Digit i is permission i, so "11111101" is every right but number 6, Leader.
        for (int i = 0; i < 8; i++) s += Settings().GetPermission(CMultiplayerSettings::DEFAULT_SLOT, i) ? '1' : '0';
        return s;
    }
    std::string SetOf(int nSlot) {
        std::string s;
        // Reads the slot's stored set, not GetPermission, which answers with the default set when
        // nobody sits in the slot.
        for (int i = 0; i < 8; i++) s += Settings().m_pPlayerPermissions[nSlot].GetPermission(i) ? '1' : '0';
        return s;
    }
    // A creature in a party slot of the game.
    LONG PutCharacter(int nSlot) {
        CGameSprite* pSprite = new CGameSprite();
        // Add writes the new id into the sprite itself, so the object and the party slot agree on
        // it.
        Game()->m_cObjectArray.Add(&pSprite->m_id, pSprite);
        Game()->m_aCharacters[nSlot] = Game()->m_aCharacterPortraits[nSlot] = pSprite->m_id;
        return pSprite->m_id;
    }
};

TEST_F(MultiplayerSettingsTest, AResetGivesLeaderToSlotZeroOnlyUnlessThereIsNoConnection) {
    // Service provider 0 means no connection, and then every slot and the default set get all
    // eight rights, Leader included. With provider 1 only slot 0 keeps Leader.
    Net().m_nServiceProvider = 0;
    Settings().InitializeSettings();
    for (int n = 0; n < 6; n++) EXPECT_EQ(SetOf(n), "11111111") << n;
    EXPECT_EQ(DefaultSet(), "11111111");
    Net().m_nServiceProvider = 1;
    Settings().InitializeSettings();
    EXPECT_EQ(SetOf(0), "11111111");
    for (int n = 1; n < 6; n++) EXPECT_EQ(SetOf(n), "11111101") << n;
    EXPECT_EQ(DefaultSet(), "11111101");
}

TEST_F(MultiplayerSettingsTest, TheHostKeepsItsRightsLeaderGrantsAllAndBuyingGrantsDialog) {
    OpenSession(0, 0);
    Settings().SetPermission(0, CGamePermission::PAUSING, 0, FALSE);
    EXPECT_EQ(SetOf(0)[CGamePermission::PAUSING], '1') << "the host's own slot";
    // The game holds its own copy of this machine's rights, which must not lose the right either.
    EXPECT_EQ(Game()->m_cPermission.GetPermission(CGamePermission::PAUSING), 1);

    // All rights are taken first, so the eight ones that follow can only come from granting
    // Leader.
    for (int i = 0; i < 8; i++) Settings().SetPermission(1, i, 0, FALSE);
    Settings().SetPermission(1, CGamePermission::LEADER, 1, FALSE);
    EXPECT_EQ(SetOf(1), "11111111");
    Settings().SetPermission(1, CGamePermission::LEADER, 0, FALSE);
    EXPECT_EQ(SetOf(1), "11111101") << "revoking Leader takes only Leader";

    for (int i = 0; i < 8; i++) Settings().SetPermission(2, i, 0, FALSE);
    Settings().SetPermission(2, CGamePermission::BUY_SELL, 1, FALSE);
    // Digit 0 is buying and digit 2 is Dialog, which came along with it. Revoking is not
    // symmetrical: only digit 0 goes out again.
    EXPECT_EQ(SetOf(2), "10100000");
    Settings().SetPermission(2, CGamePermission::BUY_SELL, 0, FALSE);
    EXPECT_EQ(SetOf(2), "00100000") << "Dialog stays";

    // A slot without a player, and -1, change the default set.
    Settings().SetPermission(4, CGamePermission::DIALOG, 0, FALSE);
    // Slot 4 is empty, so Dialog, digit 2, is cleared in the default set; digit 6 was already 0
    // because the default set never had Leader here.
    EXPECT_EQ(DefaultSet(), "11011101");
}

TEST_F(MultiplayerSettingsTest, PermissionsAreReadFromTheDefaultSetForEmptySlotsAndZeroOutsideTheRange) {
    OpenSession(0, 0, {0, 1});
    Settings().m_pPlayerPermissions[1].SetPermission(CGamePermission::DIALOG, 0);
    // The stored set of empty slot 3 is changed as well, so that reading 1 from it below proves
    // the default set was asked.
    Settings().m_pPlayerPermissions[3].SetPermission(CGamePermission::DIALOG, 0);
    EXPECT_EQ(Settings().GetPermission(1, CGamePermission::DIALOG), 0);
    EXPECT_EQ(Settings().GetPermission(3, CGamePermission::DIALOG), 1) << "no player there: the default set";
    EXPECT_EQ(Settings().GetPermission(-1, CGamePermission::DIALOG), 1);
    // Slot 7 is past the six slots and permission 9 past the eight rights; both read as 0, that
    // is, denied.
    EXPECT_EQ(Settings().GetPermission(7, CGamePermission::DIALOG), 0);
    EXPECT_EQ(Settings().GetPermission(1, 9), 0);
}

TEST_F(MultiplayerSettingsTest, WithoutASessionTheSettersChangeNothing) {
    // Slot -1 stands for the default set, so this call would clear Dialog if a session were open.
    Settings().SetPermission(-1, CGamePermission::DIALOG, 0, TRUE);
    Settings().SetRestrictStore(0);
    EXPECT_EQ(DefaultSet(), "11111101");
    EXPECT_EQ(Settings().m_bRestrictStore, 1);
}

TEST_F(MultiplayerSettingsTest, TheReadyListTakesAnIdOnceAndAnEmptySlotIsReadyWhileAnEntryIsFree) {
    OpenSession(0, 0, {0, 1});
    EXPECT_TRUE(Settings().GetPlayerReady(4)) << "id 0 matches a free entry";
    Settings().SetPlayerReady(IdOf(1), 1, FALSE);
    Settings().SetPlayerReady(IdOf(1), 1, FALSE);
    int nEntries = 0;
    // Counts the entries holding the id, since GetPlayerReady would answer the same for one entry
    // or two.
    for (DWORD n : Settings().m_pnPlayerReady) nEntries += n == IdOf(1) ? 1 : 0;
    EXPECT_EQ(nEntries, 1);
    EXPECT_TRUE(Settings().GetPlayerReady(1));
    // Five more ids beside player 1's fill all six entries, so no 0 is left for the empty slot 4
    // to match and no room for id 2000.
    for (DWORD n = 1; n <= 5; n++) Settings().SetPlayerReady(1000 + n, 1, FALSE);
    EXPECT_FALSE(Settings().GetPlayerReady(4)) << "no free entry any more";
    EXPECT_FALSE(Settings().SetPlayerReady(2000, 1, FALSE)) << "a full list refuses, it does not end the program";
    Settings().SetPlayerReady(IdOf(1), 0, FALSE);
    EXPECT_FALSE(Settings().GetPlayerReady(1));
}

// The body field by field: what the host writes is what the client takes.
TEST_F(MultiplayerSettingsTest, TheSettingsBodyIsWrittenAndAppliedFieldByField) {
    OpenSession(0, 0, {0, 1, 2});
    CMultiplayerSettings& s = Settings();
    s.m_bCharacterArbitration = 1;
    s.m_bGameLoaded = 0;
    // The default rights alternate as 01010101, which cannot be mistaken for the 11111101 that a
    // reset leaves.
    for (int i = 0; i < 8; i++) s.m_cDefaultPermissions.SetPermission(i, i % 2);
    s.m_pPlayerPermissions[1].SetPermission(CGamePermission::PAUSING, 0);
    s.m_pnPlayerReady[3] = IdOf(2);
    Net().AddToKickedList(4321);
    s.m_pbCharacterReady[5] = 1;
    s.m_pbCharacterStatus[2] = CMultiplayerSettings::STATUS_EDITING;
    s.m_pnCharacterControlledByPlayer[4] = IdOf(1);
    s.m_nImportingBitField = 3;
    s.m_bRestrictStore = 0;
    s.m_bListenToJoinRequests = 0;
    s.m_nPartyX = 1234;
    s.m_nPartyY = -5;
    s.m_sPartyArea = "AR1234AB";
    // The range and the type are kept in the game's options, not in the settings, yet they travel
    // in the settings body.
    Game()->m_cOptions.m_nTovaniRange = 3;
    Game()->m_cOptions.m_nVessikType = 2;
    s.m_nDifficultyLevel = 5;
    s.m_nDifficultyModifier = 100;
    s.m_nDifficultyModifierCopy = 100;
    std::vector<BYTE> p = SettingsPacket();
    // Three head bytes and a body of 207. The fixed offsets below rest on this layout, so a field
    // added or resized moves everything behind it.
    ASSERT_EQ(p.size(), 210u);
    EXPECT_EQ(p[3], 1);
    EXPECT_EQ(p[4], 0);
    for (int i = 0; i < 8; i++) EXPECT_EQ(p[5 + i], i % 2);
    // Six records of 20 bytes start at 13: player id (4), rights (8), a ready entry (4) and a
    // kicked entry (4). Record n therefore starts at 13 + 20n, its ready entry at 25 + 20n and its
    // kicked entry at 29 + 20n.
    EXPECT_EQ(Get32(p, 13), IdOf(0));
    EXPECT_EQ(Get32(p, 33), IdOf(1));
    EXPECT_EQ(p[37 + CGamePermission::PAUSING], 0);
    EXPECT_EQ(Get32(p, 53), IdOf(2));
    EXPECT_EQ(Get32(p, 73), 0u) << "an empty slot";
    // The ready and kicked entries only share the record's space: entry 3 names player 2 although
    // it lies in the record of empty slot 3.
    EXPECT_EQ(Get32(p, 25 + 60), IdOf(2)) << "ready entry 3";
    EXPECT_EQ(Get32(p, 29), 4321u) << "kicked entry 0";
    EXPECT_EQ(p[134 + 5], 1);
    EXPECT_EQ(p[140 + 2], CMultiplayerSettings::STATUS_EDITING);
    EXPECT_EQ(Get32(p, 146 + 16), IdOf(1));
    EXPECT_EQ(p[170], 3);
    EXPECT_EQ(p[171], 0);
    EXPECT_EQ(p[172], 0);
    EXPECT_EQ(Get32(p, 173), 1234u);
    EXPECT_EQ(static_cast<LONG>(Get32(p, 177)), -5);
    EXPECT_EQ(Get32(p, 181), 3u);
    EXPECT_EQ(Get32(p, 185), 2u);
    EXPECT_EQ(p[189], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[190]), 8), "AR1234AB") << "eight letters, no zero";
    EXPECT_EQ(Get32(p, 198), 5u);
    EXPECT_EQ(Get32(p, 202), 100u);
    EXPECT_EQ(Get32(p, 206), 100u);

    // The same packet at a client that sits at slot 1 and knows players 0
    // and 1 only: the third record's eight permission bytes are skipped, its
    // ready and kicked entries are not.
    Net().SetVisiblePlayer(2, 0, CString());
    // Taken off the list here, so that finding 4321 kicked at the end shows it came from the
    // packet.
    Net().RemoveFromKickedList(4321);
    Net().m_bSessionHosting = FALSE;
    Net().SetLocalSlot(1);
    // Wipes what the host's half left in the settings, so the values checked below must come from
    // the packet.
    s.InitializeSettings();
    p[53 + 4 + CGamePermission::DIALOG] = 0;  // the unknown player's record
    p[33 + 4 + CGamePermission::LEADER] = 1;  // this machine's own record
    // Ready entry 4, at 25 + 80 = 105, gets the id that entry 3 already holds. Unmarshal takes
    // entries as they stand, duplicates included, unlike SetPlayerReady.
    Set32(p, 25 + 20 * 4, IdOf(2));
    // Both options are set away from the packet's 3 and 2, so the range must change to 3 and the
    // type to 0, a value neither side held.
    Game()->m_cOptions.m_nTovaniRange = 5;
    Game()->m_cOptions.m_nVessikType = 1;
    // Unmarshal is given the whole packet with its three head bytes, whereas Marshal returned the
    // body alone.
    ASSERT_TRUE(s.Unmarshal(p.data(), static_cast<DWORD>(p.size())));
    EXPECT_EQ(s.m_bCharacterArbitration, 1);
    EXPECT_EQ(s.m_bGameLoaded, 0);
    EXPECT_EQ(DefaultSet(), "01010101");
    EXPECT_EQ(SetOf(1)[CGamePermission::PAUSING], '0');
    EXPECT_EQ(SetOf(1)[CGamePermission::LEADER], '1');
    EXPECT_EQ(Game()->m_cPermission.GetPermission(CGamePermission::PAUSING), 0) << "this machine's own rights";
    // Slot 2 ends with the packet's default set; neither its old rights nor the patched record
    // reach it.
    EXPECT_EQ(SetOf(2), "01010101") << "the unknown player's bytes went nowhere";
    EXPECT_EQ(s.m_pnPlayerReady[3], IdOf(2));
    EXPECT_EQ(s.m_pnPlayerReady[4], IdOf(2));
    EXPECT_TRUE(Net().IsKicked(4321));
    EXPECT_EQ(s.m_pbCharacterReady[5], 1);
    EXPECT_EQ(s.m_pbCharacterStatus[2], CMultiplayerSettings::STATUS_EDITING);
    EXPECT_EQ(s.m_pnCharacterControlledByPlayer[4], IdOf(1));
    EXPECT_EQ(s.m_nImportingBitField, 3);
    EXPECT_EQ(s.m_bRestrictStore, 0);
    EXPECT_EQ(s.m_bListenToJoinRequests, 0);
    EXPECT_EQ(s.m_nPartyX, 1234);
    EXPECT_EQ(s.m_nPartyY, -5);
    EXPECT_STREQ(s.m_sPartyArea, "AR1234AB");
    EXPECT_EQ(Game()->m_cOptions.m_nTovaniRange, 3) << "the host's range";
    EXPECT_EQ(Game()->m_cOptions.m_nVessikType, 0) << "a client's type is always 0";
    EXPECT_EQ(s.m_nDifficultyLevel, 5);
    EXPECT_EQ(Game()->m_cOptions.m_nDifficultyLevel, 5);
    // Both modifier fields were sent as 100, so this does not tell which of them feeds the
    // multiplier.
    EXPECT_EQ(Game()->m_cOptions.m_nDifficultyMultiplier, 100);
}

// The body's bytes, pinned field by field in wire order, and the same bytes
// again after a machine has applied them and written its own copy.
TEST_F(MultiplayerSettingsTest, TheSettingsBodyRoundTripsToTheSameBytes) {
    OpenSession(0, 0, {0, 1, 2});
    CMultiplayerSettings& s = Settings();
    s.m_bCharacterArbitration = 1;
    s.m_bGameLoaded = 1;
    for (int i = 0; i < 8; i++) s.m_cDefaultPermissions.SetPermission(i, (i % 3) == 0);
    // A slot without a player holds the default set, as a machine that
    // applies the body gives it.
    auto Permission = [](int n, int i) { return n < 3 ? ((i + n) % 2) == 0 : (i % 3) == 0; };
    for (int n = 0; n < 6; n++) {
        // Written into the sets directly, because the settings' SetPermission would protect the
        // host's slot and add rights for Leader and buying, spoiling the pattern.
        for (int i = 0; i < 8; i++) s.m_pPlayerPermissions[n].SetPermission(i, Permission(n, i));
    }
    s.m_pnPlayerReady[0] = IdOf(1);
    s.m_pnPlayerReady[5] = IdOf(2);
    // Four different bytes pin the byte order: on the wire they must read 04 03 02 01.
    Net().AddToKickedList(0x01020304);
    for (int i = 0; i < 6; i++) {
        s.m_pbCharacterReady[i] = static_cast<BYTE>(i % 2);
        s.m_pbCharacterStatus[i] = static_cast<BYTE>(i % 3);
        s.m_pnCharacterControlledByPlayer[i] = IdOf(i % 3);
    }
    s.m_nImportingBitField = CMultiplayerSettings::IMPORT_EXPERIENCE | CMultiplayerSettings::IMPORT_STATISTICS;
    s.m_bRestrictStore = 1;
    s.m_bListenToJoinRequests = 0;
    s.m_nPartyX = 0x0A0B0C0D;
    s.m_nPartyY = -2;
    s.m_sPartyArea = "AR77";
    Game()->m_cOptions.m_nTovaniRange = 4;
    // The test above shows a sent 2 arriving as 0, so 0 is the value that can come back unchanged.
    Game()->m_cOptions.m_nVessikType = 0;
    s.m_nDifficultyLevel = 2;
    s.m_nDifficultyModifier = 75;
    // Differs from the modifier, so that swapping the two fields would show, which equal values
    // could not reveal.
    s.m_nDifficultyModifierCopy = -25;
    const std::vector<BYTE> p = SettingsPacket();

    // The expected packet is built by hand, without Marshal, so a mistake made alike in writing
    // and reading is still caught.
    std::vector<BYTE> e{0xFF, 'M', 'S'};
    auto Put8 = [&e](DWORD n) { e.push_back(static_cast<BYTE>(n)); };
    // Hides the fixture's Put32 inside this test and appends to the expected packet.
    auto Put32 = [&e](DWORD n) {
        for (int i = 0; i < 4; i++) e.push_back(static_cast<BYTE>(n >> (8 * i)));
    };
    Put8(1);
    Put8(1);
    for (int i = 0; i < 8; i++) Put8((i % 3) == 0);
    const DWORD anReady[6] = {IdOf(1), 0, 0, 0, 0, IdOf(2)};
    for (int n = 0; n < 6; n++) {
        // An empty slot is written with id 0 but keeps its full 20 bytes, rights included, so the
        // body's size does not depend on who is present.
        Put32(n < 3 ? IdOf(n) : 0);
        for (int i = 0; i < 8; i++) Put8(Permission(n, i));
        Put32(anReady[n]);
        Put32(n == 0 ? 0x01020304u : 0);
    }
    // The reset order is left unset because writing it clears it, and a second packet could then
    // not match the first.
    Put8(0);
    for (int i = 0; i < 6; i++) Put8(i % 2);
    for (int i = 0; i < 6; i++) Put8(i % 3);
    for (int i = 0; i < 6; i++) Put32(IdOf(i % 3));
    Put8(3);
    Put8(1);
    Put8(0);
    Put32(0x0A0B0C0D);
    Put32(0xFFFFFFFEu);
    Put32(4);
    Put32(0);
    Put8(4);
    // The length 8 is given because a string built from the literal alone would stop at the first
    // zero and lose the padding.
    for (char c : std::string("AR77\0\0\0\0", 8)) Put8(static_cast<BYTE>(c));
    Put32(2);
    Put32(75);
    Put32(static_cast<DWORD>(-25));
    ASSERT_EQ(p.size(), 3 + CMultiplayerSettings::DATA_SIZE);
    EXPECT_EQ(p, e);

    // Another machine that knows the same players applies the body and
    // writes the same bytes.
    s.InitializeSettings();
    // The kicked list belongs to the network object, so it is emptied separately from the settings
    // and must be refilled by the packet.
    Net().RemoveFromKickedList(0x01020304);
    ASSERT_TRUE(s.Unmarshal(p.data(), static_cast<DWORD>(p.size())));
    EXPECT_EQ(SettingsPacket(), p);
}

TEST_F(MultiplayerSettingsTest, AShortAreaNameIsFollowedByZeros) {
    OpenSession(0, 0);
    Settings().m_sPartyArea = "AR12";
    std::vector<BYTE> p = SettingsPacket();
    // The length byte tells 4 while the field still takes its full eight bytes, so the fields
    // behind it stay at fixed offsets.
    EXPECT_EQ(p[189], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[190]), 8), std::string("AR12\0\0\0\0", 8));
}

TEST_F(MultiplayerSettingsTest, TheResetOrderTravelsOnceAndEmptiesEveryCharacterSlotFirst) {
    OpenSession(0, 0);
    Settings().m_bResetCharacters = 1;
    std::vector<BYTE> p1 = SettingsPacket();
    // Nothing changes between the two packets, so the missing order in the second can only be the
    // work of writing the first.
    std::vector<BYTE> p2 = SettingsPacket();
    EXPECT_EQ(p1[133], 1);
    EXPECT_EQ(p2[133], 0) << "the host cleared its flag after writing it";

    Net().m_bSessionHosting = FALSE;
    Net().SetLocalSlot(1);
    for (int i = 0; i < 6; i++) PutCharacter(i);
    Settings().m_pbCharacterStatus[0] = CMultiplayerSettings::STATUS_PRESENT;
    Settings().m_pbCharacterReady[0] = 1;
    p1[134] = 0;
    // The packet calls slot 0 empty and not ready while this machine holds it present and ready.
    // The other five slots are emptied as well, which the reset order explains and slot 0's status
    // does not.
    p1[140] = CMultiplayerSettings::STATUS_EMPTY;
    ASSERT_TRUE(Settings().Unmarshal(p1.data(), static_cast<DWORD>(p1.size())));
    for (int i = 0; i < 6; i++) EXPECT_EQ(Game()->GetCharacterSlot(i), CGameObjectArray::INVALID_INDEX) << i;
    EXPECT_EQ(Settings().m_pbCharacterReady[0], 0);
}

TEST_F(MultiplayerSettingsTest, AClientHoldsACopyOfACharacterExactlyWhileItIsPresent) {
    OpenSession(1, 0);
    PutCharacter(2);
    Settings().m_pbCharacterStatus[2] = CMultiplayerSettings::STATUS_PRESENT;
    // The machine turns host just long enough to write a packet saying "editing", then goes back
    // to being a client that holds the character as present. The status is put back before
    // applying, or there would be no change to react to.
    Net().m_bSessionHosting = TRUE;
    Net().SetLocalSlot(0);
    Settings().m_pbCharacterStatus[2] = CMultiplayerSettings::STATUS_EDITING;
    std::vector<BYTE> p = SettingsPacket();
    Settings().m_pbCharacterStatus[2] = CMultiplayerSettings::STATUS_PRESENT;
    Net().m_bSessionHosting = FALSE;
    Net().SetLocalSlot(1);
    ASSERT_TRUE(Settings().Unmarshal(p.data(), static_cast<DWORD>(p.size())));
    EXPECT_EQ(Game()->GetCharacterSlot(2), CGameObjectArray::INVALID_INDEX) << "present to editing empties it";
    EXPECT_EQ(Settings().m_pbCharacterStatus[2], CMultiplayerSettings::STATUS_EDITING);
}

TEST_F(MultiplayerSettingsTest, ASettingsBodyThatIsShortLongOrLiesAboutItsAreaNameChangesNothing) {
    OpenSession(0, 0);
    Settings().m_bRestrictStore = 0;
    std::vector<BYTE> p = SettingsPacket();
    Net().m_bSessionHosting = FALSE;
    // Set against the packet's 0, so a body applied even in part before its refusal could be
    // noticed here.
    Settings().m_bRestrictStore = 1;
    std::vector<BYTE> aShort(p.begin(), p.end() - 1);
    std::vector<BYTE> aLong(p);
    aLong.push_back(0);
    std::vector<BYTE> aLying(p);
    // The name field has eight bytes, so a told length of 9 would reach into the difficulty level
    // behind it.
    aLying[189] = 9;
    for (const std::vector<BYTE>* pCase : {&aShort, &aLong, &aLying}) {
        EXPECT_FALSE(Settings().Unmarshal(pCase->data(), static_cast<DWORD>(pCase->size())));
        EXPECT_EQ(Settings().m_bRestrictStore, 1);
    }
    // The length is the right one, so it is the missing buffer that must cause the refusal.
    EXPECT_FALSE(Settings().Unmarshal(nullptr, 210));
}

TEST_F(MultiplayerSettingsTest, ALeavingPlayerIsForgottenAndItsCharactersPassToTheHost) {
    OpenSession(1, 0);
    // Only character 1 has a creature on this machine; this is what separates slots 1 and 2 below,
    // which are both marked present.
    PutCharacter(1);
    Settings().m_pnPlayerReady[2] = IdOf(2);
    for (int i = 0; i < 3; i++) Settings().m_pnCharacterControlledByPlayer[i] = IdOf(2);
    Settings().m_pbCharacterStatus[0] = CMultiplayerSettings::STATUS_EDITING;
    Settings().m_pbCharacterStatus[1] = CMultiplayerSettings::STATUS_PRESENT;  // a copy is held
    Settings().m_pbCharacterStatus[2] = CMultiplayerSettings::STATUS_PRESENT;  // none is held
    Settings().m_pnCharacterSlotBeingViewed[2] = 1;
    Settings().OnPlayerLeave(IdOf(2));
    EXPECT_EQ(Settings().m_pnPlayerReady[2], 0u);
    // Control passes to the host's id, not to this machine, which sits at slot 1.
    for (int i = 0; i < 3; i++) EXPECT_EQ(Settings().m_pnCharacterControlledByPlayer[i], IdOf(0)) << i;
    EXPECT_EQ(Settings().m_pbCharacterStatus[0], CMultiplayerSettings::STATUS_EMPTY);
    // Present survives only where a copy is held. Slot 0, caught in editing, and slot 2, present
    // without a creature, fall back to empty.
    EXPECT_EQ(Settings().m_pbCharacterStatus[1], CMultiplayerSettings::STATUS_PRESENT);
    EXPECT_EQ(Settings().m_pbCharacterStatus[2], CMultiplayerSettings::STATUS_EMPTY);
    // This array is indexed by player slot, here the leaving player's own, and 255 marks that it
    // views no character.
    EXPECT_EQ(Settings().m_pnCharacterSlotBeingViewed[2], 255);
}

TEST_F(MultiplayerSettingsTest, TheHostSignalsCharacterStatusByTheTable) {
    OpenSession(0, 0);
    // One row: the signal sent, whether the host or player 1 controls the character, the keep
    // flag, then the status and whether the party slot lost its creature.
    struct Case {
        BYTE nSignal;
        BOOL bHostControls;
        BOOL bKeep;
        BYTE nStatus;
        BOOL bSlotEmptied;
    };
    // Control matters as much as the signal. Signal 8 leads to editing either way but empties the
    // slot only when player 1 controls it; signal 10 gives present for the host's own character
    // and leaves the status empty for player 1's.
    const Case cases[] = {
        {8, FALSE, FALSE, CMultiplayerSettings::STATUS_EDITING, TRUE},
        {8, TRUE, FALSE, CMultiplayerSettings::STATUS_EDITING, FALSE},
        {10, TRUE, FALSE, CMultiplayerSettings::STATUS_PRESENT, FALSE},
        {11, FALSE, TRUE, CMultiplayerSettings::STATUS_PRESENT, FALSE},
        {10, FALSE, FALSE, CMultiplayerSettings::STATUS_EMPTY, FALSE},  // asked of its controller
        {12, FALSE, FALSE, CMultiplayerSettings::STATUS_EMPTY, TRUE},
        {9, TRUE, FALSE, CMultiplayerSettings::STATUS_EMPTY, FALSE},
        {13, FALSE, FALSE, CMultiplayerSettings::STATUS_EMPTY, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.nSignal));
        Settings().m_pbCharacterStatus[3] = CMultiplayerSettings::STATUS_EMPTY;
        // Starts as ready in every row, so the 0 checked below shows that each signal takes
        // readiness away, even where the status stays as it was.
        Settings().m_pbCharacterReady[3] = 1;
        Settings().m_pnCharacterControlledByPlayer[3] = c.bHostControls ? IdOf(0) : IdOf(1);
        PutCharacter(3);
        Settings().SignalCharacterStatus(3, c.nSignal, c.bKeep, FALSE);
        EXPECT_EQ(Settings().m_pbCharacterStatus[3], c.nStatus);
        EXPECT_EQ(Settings().m_pbCharacterReady[3], 0);
        EXPECT_EQ(Game()->GetCharacterSlot(3) == CGameObjectArray::INVALID_INDEX, c.bSlotEmptied);
        // Rows that keep their creature would otherwise leave it in the slot for the next one.
        Game()->ClearCharacterSlot(3);
    }
}

TEST_F(MultiplayerSettingsTest, ACharacterGoesOnlyToAVisiblePlayerAndNotWhileItIsEdited) {
    OpenSession(0, 0, {0, 1});
    Settings().SetCharacterControlledByPlayer(2, 1, FALSE, FALSE);
    EXPECT_EQ(Settings().m_pnCharacterControlledByPlayer[2], IdOf(1));
    // The field stores the player's id, 101, while the getter translates it back to the slot, 1.
    EXPECT_EQ(Settings().GetCharacterControlledByPlayer(2), 1);
    Settings().SetCharacterControlledByPlayer(2, 4, FALSE, FALSE);
    Settings().SetCharacterControlledByPlayer(2, -1, FALSE, FALSE);
    EXPECT_EQ(Settings().m_pnCharacterControlledByPlayer[2], IdOf(1)) << "nobody there: no change";
    Settings().m_pbCharacterStatus[2] = CMultiplayerSettings::STATUS_EDITING;
    // Slot 0 holds a visible player, so only the editing status can be what stops this change.
    Settings().SetCharacterControlledByPlayer(2, 0, FALSE, FALSE);
    EXPECT_EQ(Settings().m_pnCharacterControlledByPlayer[2], IdOf(1));
}

}  // namespace
