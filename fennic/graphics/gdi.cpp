/*
 * Creates, loads and describes GDI objects, and ties each handle to the lifetime of the C++ object
 * that holds it. The pen, brush, font and bitmap creators all pass the platform's result through
 * CGdiObject::Attach, which turns a null handle into a return value of 0. Attach replaces the held
 * handle without deleting it, so call DeleteObject before creating again in the same wrapper, or
 * assign a raw handle, which does both steps. Icons stand apart from this base and are freed with
 * DestroyIcon.
 */
#include "gdi.h"

#include "dc.h"

// The record sizes the handheld's GetObject fills for each kind of object.
static_assert(sizeof(LOGPEN) == 16, "LOGPEN is 16 bytes");
// The last field is pointer-sized, so 4 + 4 + 4 = 12 holds only in a 32-bit build; a 64-bit build
// stops at this check.
static_assert(sizeof(LOGBRUSH) == 12, "LOGBRUSH is 12 bytes");
// Four 4-byte numbers, two 2-byte numbers and a 4-byte pointer: 16 + 4 + 4 = 24.
static_assert(sizeof(BITMAP) == 24, "BITMAP is 24 bytes");

// --- CGdiObject ----------------------------------------------------------------

CGdiObject::~CGdiObject() {
  if (m_hObject != nullptr) ::DeleteObject(m_hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ handle) {
  // A refused null leaves the handle held before in place, so a failed creation does not empty the
  // wrapper.
  if (handle == nullptr) return 0;
  m_hObject = handle;
  return 1;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  m_hObject = nullptr;
  return handle;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return 0;
  // Detach clears the member before the platform call, so the destructor cannot delete the same
  // handle again, even if this deletion fails.
  return ::DeleteObject(Detach());
}

// Assigning null just empties the object, since Attach refuses it after the old handle has gone.
CGdiObject& CGdiObject::operator=(HGDIOBJ handle) {
  DeleteObject();
  Attach(handle);
  return *this;
}

// Compiled without the assumption that `this` is never null (see CMakeLists.txt).
HGDIOBJ CGdiObject::GetSafeHandle() const { return this == nullptr ? nullptr : m_hObject; }

// --- CPen, CBrush, CFont ---------------------------------------------------------

CPen::CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) { return Attach(::CreatePenIndirect(logPen)); }

int CPen::GetLogPen(LOGPEN* logPen) const { return ::GetObjectW(m_hObject, sizeof(LOGPEN), logPen); }

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const { return ::GetObjectW(m_hObject, sizeof(LOGBRUSH), logBrush); }

BOOL CFont::CreateFont(int height, const wchar_t* faceName, int weight) {
  LOGFONTW lf = {};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  // Set explicitly because the zero left by the initialiser would mean ANSI_CHARSET. The other
  // zeroed fields ask for the default width, no slant and no underline; a null face name leaves
  // the choice of face to the font mapper.
  lf.lfCharSet = DEFAULT_CHARSET;
  // As much of the face name as the field holds, always terminated.
  if (faceName != nullptr) lstrcpynW(lf.lfFaceName, faceName, LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

BOOL CFont::CreateFontIndirectW(const LOGFONTW* logFont) { return Attach(::CreateFontIndirectW(logFont)); }

BOOL CFont::CreateFont(int, int, int, int, int, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, const wchar_t*) {
  return 0;
}

// --- CBitmap -------------------------------------------------------------------

BOOL CBitmap::LoadBitmapW(HINSTANCE instance, UINT id) {
  return Attach(::LoadBitmapW(instance, MAKEINTRESOURCEW(id)));
}

BOOL CBitmap::LoadBitmapW(HINSTANCE instance, const wchar_t* name) { return Attach(::LoadBitmapW(instance, name)); }

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  // The DC's selected bitmap decides the format: a fresh memory DC, still holding its default
  // bitmap, yields a monochrome one.
  return Attach(::CreateCompatibleBitmap(dc->GetSafeHdc(), width, height));
}

int CBitmap::GetBitmap(BITMAP* bitmap) const { return ::GetObjectW(m_hObject, sizeof(BITMAP), bitmap); }

CSize CBitmap::SetBitmapDimension(int cx, int cy) {
  CSize old = m_size;
  m_size = CSize(cx, cy);
  return old;
}

// --- CIcon ---------------------------------------------------------------------

CIcon::CIcon(HINSTANCE instance, UINT id) { LoadIconW(instance, id); }

CIcon::~CIcon() {
  if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
}

HICON CIcon::LoadIconW(HINSTANCE instance, UINT id) {
  // A failed load stores null over the earlier handle, and the destructor then has nothing to
  // destroy.
  m_hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(id));
  return m_hIcon;
}
