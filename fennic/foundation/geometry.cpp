/*
 * Owns an array of rectangles, replaced whole by SetCount, and searches it in index order for a
 * point.
 */
#include "geometry.h"

#include <new>

CRectList::CRectList(int count) : m_nCount(0), m_pRects(nullptr) { SetCount(count); }

CRectList::~CRectList() { delete[] m_pRects; }

void CRectList::SetCount(int count) {
  if (count < 1) count = 10;
  delete[] m_pRects;
  m_pRects = new (std::nothrow) CRect[count];
  // A failed allocation leaves count 0, so searches return -1.
  m_nCount = m_pRects ? count : 0;
}

int CRectList::PtInRectList(CPoint point) const {
  for (int i = 0; i < m_nCount; ++i) {
    if (m_pRects[i].PtInRect(point)) return i;
  }
  return -1;
}
