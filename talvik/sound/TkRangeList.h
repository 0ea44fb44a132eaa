// What each part of a sound handle's ring buffer holds: a sorted list of
// byte ranges of the ring, each labelled with the song and section whose
// data it holds and the offset of its first byte inside that section. The
// streaming library records a range for every block it writes; the music
// manager asks what lies under the play cursor, since music is read well
// ahead of what is heard.
//
// Threads: a list belongs to its handle and is used under the library's lock.
#pragma once

struct RangeNode {
    int m_nSong;     // may be -1 or the "no song" index
    int m_nSection;  // -1 a bridging file, -2 silence
    int m_nStart;    // first byte in the ring
    int m_nSize;
    int m_nOffset;  // offset in the section of the first byte
    RangeNode* m_pNext;
};

class RangeList {
public:
    RangeList() : m_pHead(nullptr), m_pFree(nullptr) {}
    virtual ~RangeList();
    RangeList(const RangeList&) = delete;
    RangeList& operator=(const RangeList&) = delete;

    void Clear();
    // Records a range, trimming or removing what it covers of the ranges
    // already there; an empty range records nothing.
    void Insert(int nSong, int nSection, int nStart, int nSize, int nOffset);
    // The first range holding the ring offset, or null.
    const RangeNode* Find(int nOffset) const;
    const RangeNode* GetHead() const { return m_pHead; }

private:
    RangeNode* NewNode();
    void FreeNode(RangeNode* pNode);

    RangeNode* m_pHead;
    // Nodes taken out of the list, kept for the next inserts: a refill pass
    // that records its blocks allocates nothing once the ring has gone round.
    RangeNode* m_pFree;
};

// The procedural face the library and the music manager use; each accepts a
// null list (doing nothing, or answering -1).
RangeList* rangeListCreate();
void rangeListDestroy(RangeList* pList);
void rangeListClear(RangeList* pList);
void rangeListInsert(RangeList* pList, int nSong, int nSection, int nStart, int nSize, int nOffset);
// The song of the range holding the offset; -1 when none does or its
// section is below 0 (a bridging file or silence).
int rangeListSongAt(const RangeList* pList, int nOffset);
// The section of the range holding the offset; -1 when none does.
int rangeListSectionAt(const RangeList* pList, int nOffset);
// The offset in its section of the byte at the ring offset; -1 when no range
// holds it.
int rangeListOffsetAt(const RangeList* pList, int nOffset);
// An offset in a section moved on by nBytes. A stream may claim the largest
// length there is, and a position near its end is one a caller may ask
// for: the offset stops at the largest an int holds.
int rangeOffsetAfter(int nOffset, long long nBytes);
