// Rectangle helpers: half-open rectangles, empty and inverted ones.
#include "WinTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace {

RECT R(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }

::testing::AssertionResult Same(const RECT& a, const RECT& b) {
    // Compares all four edges, so two empty rectangles with different coordinates are not the
    // same. On failure the message prints both, which a bare EqualRect check would not.
    if (EqualRect(&a, &b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "{" << a.left << "," << a.top << "," << a.right << "," << a.bottom
                                         << "} != {" << b.left << "," << b.top << "," << b.right << "," << b.bottom
                                         << "}";
}

TEST(Rect, Emptiness) {
    struct Case {
        RECT r;
        BOOL bEmpty;
    };
    // A rectangle is empty when its right edge is not beyond its left or its bottom not beyond its
    // top. The last case needs the edges compared directly: INT_MAX - INT_MIN does not fit an int,
    // and a wrapped width of -1 would look empty.
    const Case aCases[] = {
        {R(0, 0, 0, 0), TRUE},      {R(0, 0, 1, 1), FALSE},
        {R(5, 5, 5, 10), TRUE},     {R(5, 5, 10, 5), TRUE},
        {R(10, 0, 0, 10), TRUE},    {R(0, 10, 10, 0), TRUE},
        {R(-5, -5, -1, -1), FALSE}, {R(INT_MIN, 0, INT_MAX, 1), FALSE},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(IsRectEmpty(&c.r), c.bEmpty) << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
    }
    EXPECT_TRUE(IsRectEmpty(nullptr));
}

TEST(Rect, PointsOnTheRightAndBottomEdgesAreOutside) {
    const RECT r = R(10, 20, 30, 40);
    struct Case {
        POINT pt;
        BOOL bInside;
    };
    // Left and top edges belong to the rectangle. With x from 10 up to but excluding 30, the point
    // 29,39 is the last one inside.
    const Case aCases[] = {
        {{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 20}, FALSE}, {{10, 40}, FALSE}, {{9, 25}, FALSE}, {{15, 19}, FALSE},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(PtInRect(&r, c.pt), c.bInside) << c.pt.x << "," << c.pt.y;
    }
    // The point 20,30 lies between the edges numerically, but no x is both at least 30 and below
    // 10, so an inverted rectangle holds no point.
    const RECT inverted = R(30, 40, 10, 20);
    EXPECT_FALSE(PtInRect(&inverted, POINT{20, 30}));
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

TEST(Rect, IntersectionAndUnion) {
    struct Case {
        const char* pszWhat;
        RECT a, b;
        BOOL bIntersects;
        RECT intersection;
        RECT unionRect;
    };
    // The union is the bounding box, so it also covers the gap between two rectangles that are
    // apart. An empty input adds nothing to it: the inverted 20,20,0,0 leaves the union at
    // 5,5,15,15 and does not stretch it to 0 or 20.
    const Case aCases[] = {
        {"overlap", R(0, 0, 10, 10), R(5, 5, 15, 15), TRUE, R(5, 5, 10, 10), R(0, 0, 15, 15)},
        {"inside", R(0, 0, 10, 10), R(2, 3, 4, 5), TRUE, R(2, 3, 4, 5), R(0, 0, 10, 10)},
        {"touching edges", R(0, 0, 10, 10), R(10, 0, 20, 10), FALSE, R(0, 0, 0, 0), R(0, 0, 20, 10)},
        {"apart", R(0, 0, 10, 10), R(20, 20, 30, 30), FALSE, R(0, 0, 0, 0), R(0, 0, 30, 30)},
        {"one empty", R(0, 0, 10, 10), R(3, 3, 3, 8), FALSE, R(0, 0, 0, 0), R(0, 0, 10, 10)},
        {"one inverted", R(20, 20, 0, 0), R(5, 5, 15, 15), FALSE, R(0, 0, 0, 0), R(5, 5, 15, 15)},
        {"both empty", R(1, 1, 1, 1), R(4, 4, 2, 2), FALSE, R(0, 0, 0, 0), R(0, 0, 0, 0)},
    };
    for (const Case& c : aCases) {
        // The filler of 99 shows that the destination is written even when there is no
        // intersection: it must then come back as all zeros.
        RECT dst = R(99, 99, 99, 99);
        EXPECT_EQ(IntersectRect(&dst, &c.a, &c.b), c.bIntersects) << c.pszWhat;
        EXPECT_TRUE(Same(dst, c.intersection)) << c.pszWhat;
        RECT swapped = R(99, 99, 99, 99);
        IntersectRect(&swapped, &c.b, &c.a);
        EXPECT_TRUE(Same(swapped, c.intersection)) << c.pszWhat << " (swapped)";

        dst = R(99, 99, 99, 99);
        // The expected return value follows from the expected union, since the call reports FALSE
        // just when the result is empty.
        EXPECT_EQ(UnionRect(&dst, &c.a, &c.b), IsRectEmpty(&c.unionRect) ? FALSE : TRUE) << c.pszWhat;
        EXPECT_TRUE(Same(dst, c.unionRect)) << c.pszWhat;
    }
}

TEST(Rect, ResultMayOverwriteAnInput) {
    RECT a = R(0, 0, 10, 10);
    const RECT b = R(5, 5, 15, 15);
    // The destination is the first input here and the second input in the union below. A helper
    // that cleared the destination before reading both inputs would get these wrong.
    EXPECT_TRUE(IntersectRect(&a, &a, &b));
    EXPECT_TRUE(Same(a, R(5, 5, 10, 10)));
    RECT c = R(0, 0, 10, 10);
    EXPECT_TRUE(UnionRect(&c, &b, &c));
    EXPECT_TRUE(Same(c, R(0, 0, 15, 15)));
}

TEST(Rect, OffsetInflateSetCopy) {
    RECT r;
    EXPECT_TRUE(SetRect(&r, 1, 2, 3, 4));
    EXPECT_TRUE(Same(r, R(1, 2, 3, 4)));
    EXPECT_TRUE(OffsetRect(&r, 10, -20));
    EXPECT_TRUE(Same(r, R(11, -18, 13, -16)));
    EXPECT_TRUE(InflateRect(&r, 2, 3));
    EXPECT_TRUE(Same(r, R(9, -21, 15, -13)));
    // The rectangle 9,-21,15,-13 is 6 wide and 8 high. Taking 3 and 4 off each side leaves
    // 12,-17,12,-17, with no width or height.
    EXPECT_TRUE(InflateRect(&r, -3, -4));  // shrinks past itself: inverted, so empty
    EXPECT_TRUE(IsRectEmpty(&r));
    RECT copy;
    EXPECT_TRUE(CopyRect(&copy, &r));
    EXPECT_TRUE(Same(copy, r));
    EXPECT_TRUE(SetRectEmpty(&copy));
    EXPECT_TRUE(Same(copy, R(0, 0, 0, 0)));

    // Coordinates from data may be extreme; the sums wrap instead of
    // overflowing (the sanitizer build would stop on an overflow).
    RECT far = R(INT_MAX - 1, INT_MIN + 1, INT_MAX, INT_MIN + 2);
    EXPECT_TRUE(OffsetRect(&far, 2, -2));
    // INT_MAX - 1 + 2 wraps to INT_MIN, and INT_MIN + 1 - 2 wraps to INT_MAX.
    EXPECT_TRUE(Same(far, R(INT_MIN, INT_MAX, INT_MIN + 1, INT_MIN)));
    EXPECT_TRUE(InflateRect(&far, INT_MAX, INT_MAX));

    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(SetRectEmpty(nullptr));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
    EXPECT_FALSE(InflateRect(nullptr, 1, 1));
    EXPECT_FALSE(CopyRect(&copy, nullptr));
    EXPECT_FALSE(CopyRect(nullptr, &copy));
    EXPECT_FALSE(EqualRect(&copy, nullptr));
    EXPECT_FALSE(IntersectRect(nullptr, &copy, &copy));
    EXPECT_FALSE(UnionRect(nullptr, &copy, &copy));
}

TEST(LastError, IsPerThread) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    // The value 1234 is neither code used here, so it would show if the thread had not stored its
    // own. A new thread must read ERROR_SUCCESS, and the code it sets must not replace this
    // thread's.
    DWORD dwOther = 1234;
    std::thread other([&] {
        dwOther = GetLastError();
        SetLastError(ERROR_ACCESS_DENIED);
    });
    other.join();
    EXPECT_EQ(dwOther, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
