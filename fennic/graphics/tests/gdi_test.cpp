// GDI objects and device contexts: the select / release pairing, lines from
// the current point, the text calls and the scoped contexts, read back from
// the pixels and the DC's state.
#include <windows.h>

#include <string>

#include "canvas.h"
#include "dc.h"
#include "gdi.h"
#include "test_window.h"
#include "wnd.h"

namespace {

using graphics_test::Canvas;
using graphics_test::CanvasTest;

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

class GdiTest : public CanvasTest {};

// Selections nest like a stack: a displaces the DC's first font, then b displaces a and remembers
// it as its old handle. The wrappers are released in reverse order, so the DC steps back from b to
// a to the original font.
TEST_F(GdiTest, ReleasingPutsBackWhatEachSelectionReplaced) {
  Canvas canvas(10, 10, kWhite);
  CDC dc;
  ASSERT_EQ(1, dc.Attach(canvas.dc()));
  // Read before the first selection, because this is the handle the DC must hold again at the end.
  const HGDIOBJ original = GetCurrentObject(canvas.dc(), OBJ_FONT);
  CFont a, b;
  ASSERT_EQ(1, a.CreateFont(12, L"Tahoma", 400));
  ASSERT_EQ(1, b.CreateFont(20, L"Tahoma", 700));

  EXPECT_EQ(original, dc.SelectObject(&a));
  EXPECT_EQ(a.GetSafeHandle(), dc.SelectObject(&b));
  EXPECT_EQ(a.GetSafeHandle(), b.GetOldHandle());
  // ReleaseObject returns the handle that leaves the DC, not the one put back, so what was put
  // back has to be read from the DC itself.
  EXPECT_EQ(b.GetSafeHandle(), dc.ReleaseObject(&b));
  EXPECT_EQ(a.GetSafeHandle(), GetCurrentObject(canvas.dc(), OBJ_FONT));
  EXPECT_EQ(a.GetSafeHandle(), dc.ReleaseObject(&a));
  EXPECT_EQ(original, GetCurrentObject(canvas.dc(), OBJ_FONT));

  // Neither is selected any more, so both deletions succeed.
  EXPECT_NE(0, a.DeleteObject());
  EXPECT_NE(0, b.DeleteObject());
  EXPECT_EQ(nullptr, a.GetSafeHandle());
  EXPECT_EQ(0, a.DeleteObject());  // nothing left to delete
  // The DC belongs to canvas, so dc gives it up before going out of scope.
  dc.Detach();
}

TEST_F(GdiTest, HandlesAreTakenDeletedAndReportedAsTheRulesSay) {
  CBrush brush;
  EXPECT_EQ(0, brush.Attach(nullptr));
  EXPECT_EQ(nullptr, brush.GetSafeHandle());
  ASSERT_EQ(1, brush.CreateSolidBrush(RGB(1, 2, 3)));
  // The raw value is kept so that GDI can still be asked about it once the wrapper holds another
  // brush.
  HGDIOBJ first = brush.GetSafeHandle();
  brush = CreateSolidBrush(RGB(4, 5, 6));  // deletes the first, takes the second
  EXPECT_EQ(0u, GetObjectType(first));
  // The right-hand brush is created before the assignment deletes the first one. Both exist for a
  // moment, so the two handles cannot be equal.
  EXPECT_NE(first, brush.GetSafeHandle());
  LOGBRUSH lb = {};
  // The result is the number of bytes copied. LOGBRUSH is three 4-byte fields in a 32-bit build,
  // hence 12; with 64-bit pointers its last field would be wider.
  EXPECT_EQ(12, brush.GetLogBrush(&lb));
  EXPECT_EQ(RGB(4, 5, 6), lb.lbColor);

  // Detach gives up the handle without deleting the object: the wrapper is empty, the brush is
  // still alive, and deleting it falls to the test.
  HGDIOBJ detached = brush.Detach();
  EXPECT_EQ(nullptr, brush.GetSafeHandle());
  EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), GetObjectType(detached));
  DeleteObject(detached);

  CPen pen(PS_SOLID, 3, RGB(9, 8, 7));
  LOGPEN lp = {};
  // 4 bytes of style, an 8-byte POINT for the width and 4 bytes of colour make 16. GDI uses just
  // the x of that POINT.
  EXPECT_EQ(16, pen.GetLogPen(&lp));
  EXPECT_EQ(3, lp.lopnWidth.x);
  EXPECT_EQ(RGB(9, 8, 7), lp.lopnColor);
  CPen other;
  EXPECT_TRUE(pen != other);
  // Built from pen's own description, other has the same style, width and colour, yet the two
  // still compare unequal: equality is about the handle and not the attributes.
  EXPECT_EQ(1, other.CreatePenIndirect(&lp));
  EXPECT_FALSE(pen == other);

  CBitmap bitmap;
  EXPECT_EQ(1, bitmap.CreateBitmap(7, 5, 1, 1, nullptr));
  BITMAP bm = {};
  // Four LONGs, two WORDs and a 4-byte pointer make 24, again the size in a 32-bit build.
  EXPECT_EQ(24, bitmap.GetBitmap(&bm));
  EXPECT_EQ(7, bm.bmWidth);
  // The setter returns the previous dimension, which is (0, 0) for a new bitmap. The dimension is
  // a note stored with the bitmap and does not change its 7 x 5 pixels.
  EXPECT_TRUE(bitmap.SetBitmapDimension(3, 4) == CSize(0, 0));
  EXPECT_TRUE(bitmap.GetBitmapDimension() == CSize(3, 4));

  // Through null object pointers the handles are null.
  CPen* noPen = nullptr;
  CDC* noDc = nullptr;
  EXPECT_EQ(nullptr, noPen->GetSafeHandle());
  EXPECT_EQ(nullptr, noDc->GetSafeHdc());
}

TEST_F(GdiTest, FontsTakeTheFaceNameCutToTheFieldAndTheClassicFormFails) {
  CFont font;
  // lfFaceName holds 32 characters including the terminator, so 31 of these 40 remain. The font
  // need not exist, as GetObjectW reports the description that was asked for.
  const std::wstring longFace(40, L'x');
  ASSERT_EQ(1, font.CreateFont(16, longFace.c_str(), 700));
  LOGFONTW lf = {};
  ASSERT_EQ(static_cast<int>(sizeof(lf)), GetObjectW(font.GetSafeHandle(), sizeof(lf), &lf));
  EXPECT_EQ(std::wstring(31, L'x'), lf.lfFaceName);
  EXPECT_EQ(16, lf.lfHeight);
  EXPECT_EQ(700, lf.lfWeight);
  EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);

  CFont classic;
  // The fourteen-argument overload returns 0 and leaves the wrapper empty, even for a face that
  // the three-argument form accepts.
  EXPECT_EQ(0, classic.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma"));
  EXPECT_EQ(nullptr, classic.GetSafeHandle());
}

TEST_F(GdiTest, SystemColourBrushIsStillUsableAfterItsWrapperIsGone) {
  HBRUSH system = GetSysColorBrush(COLOR_WINDOW);
  {
    CBrush brush;
    ASSERT_EQ(1, brush.CreateSysColorBrush(COLOR_WINDOW));
    // The wrapper holds the very handle that the system shares with its other users, not a private
    // copy, so its destructor must not make that brush unusable.
    EXPECT_EQ(system, static_cast<HBRUSH>(brush));
  }
  LOGBRUSH lb = {};
  EXPECT_EQ(static_cast<int>(sizeof(lb)), GetObjectW(GetSysColorBrush(COLOR_WINDOW), sizeof(lb), &lb));
}

TEST_F(GdiTest, LinesRunFromTheCurrentPointAndLineLeavesItAlone) {
  Canvas canvas(40, 40, kWhite);
  CDC dc;
  dc.Attach(canvas.dc());
  CPen pen(PS_SOLID, 1, kBlack);
  dc.SelectObject(&pen);

  // MoveTo returns the point it replaces, which is (0, 0) in a new DC. The call at the end of the
  // drawing uses the same result to read where the lines left the current point.
  EXPECT_TRUE(dc.MoveTo(10, 10) == CPoint(0, 0));
  EXPECT_EQ(1, dc.LineTo(20, 10));
  EXPECT_EQ(1, dc.LineTo(20, 20));
  EXPECT_EQ(1, dc.Line(0, 30, 10, 30));
  EXPECT_TRUE(dc.MoveTo(0, 0) == CPoint(20, 20));

  // Ten steps cover the three lines: x 10 to 19 on row 10, y 10 to 19 in column 20, and x 0 to 9
  // on row 30.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kBlack, canvas.Pixel(10 + i, 10));  // first segment
    EXPECT_EQ(kBlack, canvas.Pixel(20, 10 + i));  // second, from where the first ended
    EXPECT_EQ(kBlack, canvas.Pixel(i, 30));       // the free line
  }
  EXPECT_EQ(kWhite, canvas.Pixel(9, 10));
  EXPECT_EQ(kWhite, canvas.Pixel(20, 20));  // the end point itself is not drawn
  // The corner (20, 10) is drawn by the second segment alone, because the first leaves out its end
  // point. No pixel is counted twice and the sum is exactly 30.
  EXPECT_EQ(10 + 10 + 10, canvas.Count(kBlack, 0));
  // GDI does not delete a pen while it is selected into a DC, so it is released before pen goes
  // out of scope.
  dc.ReleaseObject(&pen);
  dc.Detach();
}

TEST_F(GdiTest, TextOutDrawsOneLineWhereItIsPut) {
  Canvas canvas(120, 40, kWhite);
  CDC dc;
  dc.Attach(canvas.dc());
  CFont font;
  font.CreateFont(16, L"Tahoma", 400);
  dc.SelectObject(&font);
  dc.SetTextColor(kBlack);
  dc.SetBkMode(TRANSPARENT);

  RECT probe = {0, 0, 100, 100};
  // The height for zero characters is measured on the same DC with the font already selected, so
  // the expectation follows the platform instead of a fixed number.
  const int emptyHeight = DrawTextW(canvas.dc(), L"", 0, &probe, DT_SINGLELINE);
  EXPECT_EQ(emptyHeight, dc.TextOut(5, 5, L""));
  EXPECT_EQ(0, canvas.Count(kBlack, 100));

  const int oneLine = dc.TextOut(30, 10, L"Ab");
  EXPECT_GT(oneLine, 0);
  EXPECT_EQ(oneLine, dc.TextOut(60, 10, L"Ab\nCd"));  // single line: no second line
  EXPECT_GT(canvas.Count(kBlack, 100), 0);
  // Ink left of x = 30 or above y = 10 would mean that the given point is not the top left of the
  // text.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(kWhite, canvas.Pixel(x, y)) << x << "," << y;
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 10; ++y) ASSERT_EQ(kWhite, canvas.Pixel(x, y)) << x << "," << y;
  EXPECT_TRUE(dc.MoveTo(0, 0) == CPoint(0, 0));  // current point untouched
  dc.ReleaseObject(&font);
  dc.Detach();
}

TEST_F(GdiTest, ShadowTextOutLeavesTheTextColourAndRestoresModeAndFont) {
  // Grey differs from both the shadow and the text colour, so either can be counted. Blue can
  // appear only if the text background is painted.
  const COLORREF grey = RGB(128, 128, 128), blue = RGB(0, 0, 255);
  Canvas canvas(100, 40, grey);
  CDC dc;
  dc.Attach(canvas.dc());
  dc.SetTextColor(RGB(255, 0, 0));
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(blue);
  const HGDIOBJ font = GetCurrentObject(canvas.dc(), OBJ_FONT);

  EXPECT_GT(dc.ShadowTextOut(10, 10, L"Hello", 20, kBlack, kWhite), 0);

  // The text colour passed in stays set in the DC and the earlier red is lost; a caller who needs
  // the old colour must set it again.
  EXPECT_EQ(kWhite, GetTextColor(canvas.dc()));
  EXPECT_EQ(OPAQUE, GetBkMode(canvas.dc()));
  EXPECT_EQ(font, GetCurrentObject(canvas.dc(), OBJ_FONT));
  EXPECT_GT(canvas.Count(kBlack, 0), 0);  // the shadow
  EXPECT_GT(canvas.Count(kWhite, 0), 0);  // the text
  EXPECT_EQ(0, canvas.Count(blue, 0));    // drawn transparent: no background
  dc.Detach();
}

TEST_F(GdiTest, FillAndBlitsPassNullBrushesAndSourcesAsNullHandles) {
  Canvas canvas(20, 20, kBlack);
  CDC dc;
  dc.Attach(canvas.dc());
  CBrush red(RGB(255, 0, 0));
  // Right and bottom are exclusive: 2 to 5 in both directions, 4 x 4 = 16 pixels.
  const RECT r = {2, 2, 6, 6};
  EXPECT_NE(0, dc.FillRect(&r, &red));
  EXPECT_EQ(16, canvas.Count(RGB(255, 0, 0), 0));
  dc.FillRect(&r, nullptr);  // a null brush handle: nothing changes
  EXPECT_EQ(16, canvas.Count(RGB(255, 0, 0), 0));
  // WHITENESS reads no source, so the blit works with a null source DC and whitens 5 x 5 = 25
  // pixels.
  EXPECT_NE(0, dc.BitBlt(10, 10, 5, 5, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(25, canvas.Count(kWhite, 0));
  EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(CPoint(2, 2)));
  dc.SetPixel(CPoint(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(RGB(0, 255, 0), canvas.Pixel(0, 0));
  dc.Detach();
}

TEST_F(GdiTest, IconsAreDrawnAtTheirNaturalSize) {
  Canvas canvas(60, 60, RGB(1, 2, 3));
  CDC dc;
  dc.Attach(canvas.dc());
  CIcon icon(nullptr, 32512);  // the platform's application icon
  ASSERT_NE(nullptr, static_cast<HICON>(icon));
  const int natural = GetSystemMetrics(SM_CXICON);
  EXPECT_NE(0, dc.DrawIcons(10, 10, icon));
  int changed = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      // Pixels still in the unusual backdrop colour count as untouched. The others must lie in the
      // square that starts at (10, 10), and the final count keeps the test from passing when
      // nothing was drawn.
      if (canvas.Pixel(x, y) == RGB(1, 2, 3)) continue;
      ++changed;
      ASSERT_TRUE(x >= 10 && x < 10 + natural && y >= 10 && y < 10 + natural) << x << "," << y;
    }
  }
  EXPECT_GT(changed, 0);
  dc.Detach();
}

// A window whose paint handler constructs a CPaintDC and fills its client area.
LRESULT CALLBACK PaintingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    // The paint lasts as long as dc does. Leaving the handler destroys dc and so ends the paint;
    // otherwise the area would stay invalid and WM_PAINT would keep coming.
    CPaintDC dc(hwnd);
    CBrush brush(RGB(0, 255, 0));
    RECT client;
    GetClientRect(hwnd, &client);
    dc.FillRect(&client, &brush);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(GdiTest, ScopedContextsEndThePaintAndFreeTheirDCs) {
  HWND hwnd = harness::CreateTestWindow(L"GDI_TEST_PAINT", PaintingProc, 0, 0, 50, 50);
  ASSERT_NE(nullptr, hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  // UpdateWindow sends WM_PAINT directly to the procedure, so the handler has finished when the
  // next line looks at the update region.
  UpdateWindow(hwnd);
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));  // the paint was ended: validated

  // Declared outside the block so that the handle's value outlives mem and can be checked once the
  // destructor has run.
  HDC memory = nullptr;
  {
    CMemDC mem(hwnd);
    memory = mem.GetSafeHdc();
    EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), GetObjectType(memory));
  }
  EXPECT_EQ(0u, GetObjectType(memory));
  {
    CClientDC client(hwnd);
    EXPECT_EQ(hwnd, WindowFromDC(client.GetSafeHdc()));
  }
  {
    CWnd wnd(hwnd);
    {
      CClientDC client(&wnd);
      EXPECT_EQ(hwnd, WindowFromDC(client.GetSafeHdc()));
    }
    wnd.Detach();  // the window stays the test's
  }
  // A window class cannot be unregistered while one of its windows exists, so the window goes
  // first.
  DestroyWindow(hwnd);
  UnregisterClassW(L"GDI_TEST_PAINT", GetModuleHandleW(nullptr));
}

}  // namespace
