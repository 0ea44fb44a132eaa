// Rectangle helpers and the per-thread last-error value.
//
// Rectangles are half-open: right and bottom are outside. A rectangle whose
// right is not past its left (or bottom not past its top) is empty, which also
// covers inverted rectangles. Coordinates come from data and the user, so the
// arithmetic wraps like the original's 32-bit sums instead of overflowing.
#include "WinTypes.h"

#include <algorithm>

namespace {

thread_local DWORD t_dwLastError = ERROR_SUCCESS;

LONG WrapAdd(LONG a, LONG b) { return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

LONG WrapSub(LONG a, LONG b) { return static_cast<LONG>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (r == nullptr) {
        return FALSE;
    }
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
    return TRUE;
}

BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }

BOOL IsRectEmpty(const RECT* r) { return r == nullptr || IsEmpty(*r) ? TRUE : FALSE; }

BOOL PtInRect(const RECT* r, POINT pt) {
    if (r == nullptr) {
        return FALSE;
    }
    return pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom ? TRUE : FALSE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
    if (dst == nullptr) {
        return FALSE;
    }
    if (a == nullptr || b == nullptr || IsEmpty(*a) || IsEmpty(*b)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    // dst may be a or b, so the result is built aside first.
    RECT res;
    res.left = std::max(a->left, b->left);
    res.top = std::max(a->top, b->top);
    res.right = std::min(a->right, b->right);
    res.bottom = std::min(a->bottom, b->bottom);
    if (IsEmpty(res)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = res;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
    if (dst == nullptr) {
        return FALSE;
    }
    const bool bEmptyA = a == nullptr || IsEmpty(*a);
    const bool bEmptyB = b == nullptr || IsEmpty(*b);
    if (bEmptyA && bEmptyB) {
        SetRectEmpty(dst);
        return FALSE;
    }
    if (bEmptyA) {
        *dst = *b;
        return TRUE;
    }
    if (bEmptyB) {
        *dst = *a;
        return TRUE;
    }
    RECT res;
    res.left = std::min(a->left, b->left);
    res.top = std::min(a->top, b->top);
    res.right = std::max(a->right, b->right);
    res.bottom = std::max(a->bottom, b->bottom);
    *dst = res;
    return TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (r == nullptr) {
        return FALSE;
    }
    r->left = WrapAdd(r->left, dx);
    r->right = WrapAdd(r->right, dx);
    r->top = WrapAdd(r->top, dy);
    r->bottom = WrapAdd(r->bottom, dy);
    return TRUE;
}

BOOL InflateRect(RECT* r, int dx, int dy) {
    if (r == nullptr) {
        return FALSE;
    }
    r->left = WrapSub(r->left, dx);
    r->right = WrapAdd(r->right, dx);
    r->top = WrapSub(r->top, dy);
    r->bottom = WrapAdd(r->bottom, dy);
    return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    if (a == nullptr || b == nullptr) {
        return FALSE;
    }
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE : FALSE;
}

BOOL CopyRect(RECT* dst, const RECT* src) {
    if (dst == nullptr || src == nullptr) {
        return FALSE;
    }
    *dst = *src;
    return TRUE;
}

DWORD GetLastError() { return t_dwLastError; }

void SetLastError(DWORD dwError) { t_dwLastError = dwError; }
