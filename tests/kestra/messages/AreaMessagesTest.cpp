// The host's song message as another player receives it: read against the
// area's script object as the session maps it, and run as a song change that
// another player made; a body of the wrong size or for an object not known
// here is refused.
#include <memory>

#include "../areas/AreaPassTestSupport.h"
#include "messages/MessageArea.h"

namespace {

const LONG REMOTE_PLAYER = 4;
const LONG REMOTE_OBJECT = 77;

class AreaMessagesTest : public AreaPassTest {
protected:
    void SetUp() override {
        AreaPassTest::SetUp();
        for (int i = 0; i < 10; i++) m_pArea->m_songs.m_songs[i] = 10 + i;
        m_pScript = Place(CGameObject::TYPE_AIBASE, {0, 0}, CGameObject::LIST_BACK);
        m_pScript->m_remotePlayerID = REMOTE_PLAYER;
        m_pScript->m_remoteObjectID = REMOTE_OBJECT;
        Game()->m_cRemoteObjectArray.Add(REMOTE_PLAYER, REMOTE_OBJECT, m_pScript->m_id, 0);
    }
    static std::vector<BYTE> Packet(LONG nObject, LONG nKind, size_t nExtra = 0) {
        std::vector<BYTE> a = {0xFF, 'C', 94};
        for (DWORD n : {static_cast<DWORD>(REMOTE_PLAYER), static_cast<DWORD>(nObject), static_cast<DWORD>(nKind)}) {
            for (int i = 0; i < 4; i++) a.push_back(static_cast<BYTE>(n >> (8 * i)));
        }
        a.resize(a.size() + nExtra, 0);
        return a;
    }
    static BOOL Read(CMessage& cMessage, const std::vector<BYTE>& a) {
        return cMessage.Unmarshal(a.data(), static_cast<DWORD>(a.size()));
    }

    CPassObject* m_pScript = nullptr;
};

TEST_F(AreaMessagesTest, TheSongMessagePlaysTheKindInTheScriptObjectsArea) {
    // Only the low 16 bits of the sent kind name the kind played; kind 2,
    // a battle kind, starts at once (transition 1).
    const struct {
        LONG nSent;
        SHORT nPlayed;
        LONG nSong;
        LONG nTransition;
    } aCases[] = {
        {CGameArea::SONG_NIGHT, CGameArea::SONG_NIGHT, 11, CMessagePlayAreaSong::TRANSITION},
        {0x10002, 2, 12, 1},
    };
    for (const auto& k : aCases) {
        SCOPED_TRACE(k.nSent);
        m_pArea->m_aStarts.clear();
        std::unique_ptr<CMessage> p(CMessage::CreateFromSubType(94));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(Read(*p, Packet(REMOTE_OBJECT, k.nSent)));
        EXPECT_EQ(p->m_targetId, m_pScript->m_id);
        p->Run();
        EXPECT_EQ(m_pArea->m_nSongKind, k.nPlayed);
        ASSERT_EQ(m_pArea->m_aStarts.size(), 1u);
        EXPECT_EQ(m_pArea->m_aStarts[0].m_nSong, k.nSong);
        EXPECT_EQ(m_pArea->m_aStarts[0].m_nTransition, k.nTransition);
    }
}

TEST_F(AreaMessagesTest, AnAreaNotShownOnlyTakesTheKind) {
    Game()->m_visibleArea = static_cast<BYTE>((m_pArea->m_nAreaIndex + 1) % CVNTGAME_MAX_AREAS);
    CMessagePlayAreaSong c(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, 0);
    ASSERT_TRUE(Read(c, Packet(REMOTE_OBJECT, CGameArea::SONG_DAY)));
    c.Run();
    EXPECT_EQ(m_pArea->m_nSongKind, CGameArea::SONG_DAY);
    EXPECT_TRUE(m_pArea->m_aStarts.empty());
}

TEST_F(AreaMessagesTest, ABodyOfTheWrongSizeOrForAnUnknownObjectIsRefused) {
    CMessagePlayAreaSong c(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, 0);
    std::vector<BYTE> aShort = Packet(REMOTE_OBJECT, 1);
    aShort.pop_back();
    EXPECT_FALSE(Read(c, aShort));
    EXPECT_FALSE(Read(c, Packet(REMOTE_OBJECT, 1, 1)));
    EXPECT_FALSE(Read(c, Packet(REMOTE_OBJECT + 1, 1)));
    EXPECT_FALSE(Read(c, std::vector<BYTE>{0xFF, 'C', 94}));
}

}  // namespace
