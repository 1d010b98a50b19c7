/*
 * Decodes pictures into GDI bitmaps and copies them to a target DC, whole, scaled, tiled or with
 * one colour left out. A load makes sure the shared memory DC exists, then Decode hands the
 * decoder a callback that feeds it bytes from a file or a resource, and the resulting bitmap
 * supplies the image's size. Each draw from an image selects its bitmap into the shared DC for
 * that call only, which requires an earlier load and use from one thread at a time. Off-screen
 * canvases have a memory DC of their own but share the same copying helpers. An icon list owns one
 * image and cuts cells out of it.
 */
#include "image.h"

#include "imgdecmp.h"

HDC CVOImage::g_hdc = nullptr;
// Shared by all images: the last sized Draw of one image decides whether the rectangle Draw of
// another does anything.
BOOL CVOImage::g_bStretchBlt = 0;
// Decode copies the scale and the two limits into each request, so a change applies from the next
// load on.
int CVOImage::g_iScale = 100;
int CVOImage::g_iMaxWidth = 10000;
int CVOImage::g_iMaxHeight = 10000;

namespace {

// Size of the stack buffer that Decode lends to the decoder; a larger picture arrives through
// repeated callbacks.
constexpr DWORD kDecoderBufferSize = 1024;

typedef HRESULT(WINAPI* DecompressFn)(DECOMPRESSIMAGEINFO*);

// The decoder, looked up once by its ordinal; null when the library is missing.
DecompressFn Decompressor() {
  // The static runs its lookup once and keeps a failure too, so a missing library is not tried
  // again. The module stays loaded because the function pointer is used for later pictures.
  static const DecompressFn fn = [] {
    HMODULE module = LoadLibraryW(L"imgdecmp.dll");
    return module ? reinterpret_cast<DecompressFn>(GetProcAddress(module, MAKEINTRESOURCEA(kDecompressImageOrdinal)))
                  : nullptr;
  }();
  return fn;
}

// The bitmap selected into the shared DC for the length of one drawing call.
class CSharedSelection {
 public:
  explicit CSharedSelection(HBITMAP bitmap) : m_hOld(SelectObject(CVOImage::g_hdc, bitmap)) {}
  // Putting the old bitmap back frees the image's own one, which may be selected into only one DC
  // at a time and must be deselected before it is deleted.
  ~CSharedSelection() { SelectObject(CVOImage::g_hdc, m_hOld); }
  CSharedSelection(const CSharedSelection&) = delete;
  CSharedSelection& operator=(const CSharedSelection&) = delete;

 private:
  HGDIOBJ m_hOld;
};

// The colour as a bitmap of the source's format stores it (a 16-bit source
// holds 0x808000 as 0x848200).
COLORREF StoredColor(HDC src, COLORREF color) {
  HDC dc = CreateCompatibleDC(src);
  // Made from src, which has the picture selected, and not from dc, whose default bitmap is
  // monochrome. The pixel thus rounds as the picture does. In a 5-6-5 format, green 0x80 is kept
  // as 0x20 and read back as 0x82, while blue 0x80 is kept as 0x10 and read back as 0x84.
  HBITMAP pixel = CreateCompatibleBitmap(src, 1, 1);
  HGDIOBJ old = SelectObject(dc, pixel);
  SetPixel(dc, 0, 0, color);
  const COLORREF stored = GetPixel(dc, 0, 0);
  SelectObject(dc, old);
  DeleteObject(pixel);
  DeleteDC(dc);
  return stored;
}

// Copies a block, scaled from the source size to the destination size: colour
// -1 opaque, otherwise with pixels of that colour left out. An empty block
// draws nothing.
BOOL CopyBlock(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, COLORREF transparent) {
  // DrawTiles counts on this check for the empty last column or row it produces when the tiles fit
  // exactly. It also stops negative sizes, which StretchBlt would take as mirroring.
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return 0;
  if (transparent == kNoTransparency) return StretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, SRCCOPY);
  // TransparentImage. Under Wine the desktop's TransparentBlt compares the
  // colour unrounded, so a 16-bit source would never match it.
  return TransparentBlt(dst, x, y, w, h, src, sx, sy, sw, sh, StoredColor(src, transparent));
}

// An inclusive source rectangle onto an inclusive destination rectangle.
BOOL CopyInclusive(HDC dst, const RECT& d, HDC src, const RECT& s, COLORREF transparent) {
  // Both edges belong to the rectangle, so {0, 0, 15, 15} is 16 x 16.
  return CopyBlock(dst, d.left, d.top, d.right - d.left + 1, d.bottom - d.top + 1, src, s.left, s.top,
                   s.right - s.left + 1, s.bottom - s.top + 1, transparent);
}

// The inclusive source tile repeated over the destination (right and bottom
// exclusive); the last column and row are cut to what is left.
void DrawTiles(HDC dst, const RECT& d, HDC src, const RECT& s, COLORREF transparent) {
  const int tw = s.right - s.left + 1, th = s.bottom - s.top + 1;
  // Keeps the divisions below from dividing by zero, as an image without a bitmap gives a tile of
  // size 0.
  if (tw <= 0 || th <= 0) return;
  // The extra one covers a partial tile. A width of 40 with 16-pixel tiles gives 40 / 16 + 1 = 3
  // columns of 16, 16 and 8; a width of 32 also gives 3, the last 0 wide and skipped by CopyBlock.
  const int columns = (d.right - d.left) / tw + 1, rows = (d.bottom - d.top) / th + 1;
  int y = d.top;
  for (int row = 0; row < rows; ++row, y += th) {
    const int h = y + th >= d.bottom ? d.bottom - y : th;
    int x = d.left;
    for (int column = 0; column < columns; ++column, x += tw) {
      const int w = x + tw >= d.right ? d.right - x : tw;
      // The source block shrinks along with the destination, so edge tiles are cropped and not
      // squeezed.
      CopyBlock(dst, x, y, w, h, src, s.left, s.top, w, h, transparent);
    }
  }
}

// A 100 x 50 picture gives {0, 0, 99, 49}. Size 0 gives right and bottom of -1, which the helpers
// turn back into an empty block.
RECT WholeInclusive(int width, int height) { return RECT{0, 0, width - 1, height - 1}; }

}  // namespace

// --- CVOImage ------------------------------------------------------------------

CVOImage::~CVOImage() { DeleteBitmap(); }

void CVOImage::DeleteBitmap() {
  if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
  // Clearing the handle makes repeated calls harmless and lets Decode tell a new bitmap from none.
  m_hBitmap = nullptr;
}

void CVOImage::EnsureSharedDC(HDC dc) {
  // Created once and then used for every image, whatever DC later loads bring. A null dc gives a
  // memory DC compatible with the screen.
  if (g_hdc == nullptr) g_hdc = CreateCompatibleDC(dc);
}

// Expects the shared DC to exist and m_hBitmap to be null: the decoder writes its handle straight
// into the member, so an old one would be lost or, after a failed decode, be taken for the new
// picture.
void CVOImage::Decode(HDC dc, DWORD(CALLBACK* getData)(LPSTR, DWORD, LPARAM), LPARAM user) {
  BYTE buffer[kDecoderBufferSize] = {};
  DECOMPRESSIMAGEINFO info = {};
  info.dwSize = sizeof(info);
  info.pbBuffer = buffer;
  info.dwBufferMax = sizeof(buffer);
  info.dwBufferCurrent = 0;
  info.phBM = &m_hBitmap;
  info.ppImageRender = nullptr;
  // Without a DC of its own the load takes the depth of the shared (screen) DC.
  info.iBitDepth = GetDeviceCaps(dc != nullptr ? dc : g_hdc, BITSPIXEL);
  info.lParam = user;
  info.hdc = g_hdc;
  info.iScale = g_iScale;
  info.iMaxWidth = g_iMaxWidth;
  info.iMaxHeight = g_iMaxHeight;
  info.pfnGetData = getData;
  info.pfnImageProgress = &ImageProgress;
  info.crTransparentOverride = kNoTransparentOverride;
  // The decoder's return code is not used; success is judged below by whether a bitmap came back.
  if (DecompressFn decompress = Decompressor()) decompress(&info);

  BITMAP bm = {};
  // The size comes from the finished bitmap, so it reflects any scaling the decoder applied.
  if (m_hBitmap != nullptr && GetObjectW(m_hBitmap, sizeof(bm), &bm)) {
    m_dwWidth = bm.bmWidth;
    m_dwHeight = bm.bmHeight;
  } else {
    m_dwWidth = m_dwHeight = 0;
  }
}

BOOL CVOImage::Load(HDC dc, const wchar_t* path) {
  // The old picture goes before the file is opened, so a failed open leaves an empty image of size
  // 0 x 0.
  DeleteBitmap();
  EnsureSharedDC(dc);
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    m_dwWidth = m_dwHeight = 0;
    return 0;
  }
  // The open handle travels through lParam to GetImageData, so it must stay open until Decode
  // returns.
  Decode(dc, &GetImageData, reinterpret_cast<LPARAM>(file));
  CloseHandle(file);
  return 1;
}

BOOL CVOImage::SetBitmap(HDC dc, DWORD id, const wchar_t* type, HINSTANCE module) {
  EnsureSharedDC(dc);
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  // Leaving before DeleteBitmap keeps the current picture when the resource is missing, unlike a
  // file load that fails.
  if (loaded == nullptr) return 0;
  // The reader lives on this stack frame, which is long enough because the decoder pulls its data
  // during Decode. Resource memory stays with the module and needs no release.
  CResourceReader reader = {0, SizeofResource(module, resource), static_cast<const BYTE*>(LockResource(loaded))};
  // A bitmap held before goes, as on a file load.
  DeleteBitmap();
  Decode(dc, &GetImageResourceData, reinterpret_cast<LPARAM>(&reader));
  return 1;
}

DWORD CALLBACK CVOImage::GetImageData(LPSTR buffer, DWORD size, LPARAM user) {
  HANDLE file = reinterpret_cast<HANDLE>(user);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD done = 0;
  // At the end of the file ReadFile succeeds with 0 bytes, so the end and an error look the same
  // to the decoder.
  if (!ReadFile(file, buffer, size, &done, nullptr)) return 0;
  return done;
}

DWORD CALLBACK CVOImage::GetImageResourceData(LPSTR buffer, DWORD size, LPARAM user) {
  auto* reader = reinterpret_cast<CResourceReader*>(user);
  if (reader == nullptr || reader->data == nullptr || reader->position >= reader->size) return 0;
  // Hands out what is left, up to the size asked for: a resource of 2500 bytes read 1024 at a time
  // yields 1024, 1024, 452 and then 0.
  DWORD count = reader->size - reader->position;
  if (count > size) count = size;
  CopyMemory(buffer, reader->data + reader->position, count);
  reader->position += count;
  return count;
}

void CALLBACK CVOImage::ImageProgress(void*, BOOL, LPARAM) {}

HBITMAP CVOImage::Copy() const {
  if (m_hBitmap == nullptr || g_hdc == nullptr) return nullptr;
  CSharedSelection source(m_hBitmap);
  // Compatible with the image's own bitmap (selected above), not with the
  // shared DC's default monochrome one.
  HBITMAP copy = CreateCompatibleBitmap(g_hdc, m_dwWidth, m_dwHeight);
  HDC target = CreateCompatibleDC(g_hdc);
  HGDIOBJ old = SelectObject(target, copy);
  BitBlt(target, 0, 0, m_dwWidth, m_dwHeight, g_hdc, 0, 0, SRCCOPY);
  // The copy must leave the temporary DC before that is deleted, and so that the caller can select
  // it elsewhere.
  SelectObject(target, old);
  DeleteDC(target);
  return copy;
}

BOOL CVOImage::Draw(HDC dc, int x, int y, int cx, int cy) {
  return Draw(dc, x, y, cx, cy, static_cast<int>(m_dwWidth), static_cast<int>(m_dwHeight));
}

BOOL CVOImage::Draw(HDC dc, int x, int y, int cx, int cy, int sourceWidth, int sourceHeight) {
  CSharedSelection source(m_hBitmap);
  BITMAP bm = {};
  GetObjectW(m_hBitmap, sizeof(bm), &bm);
  // For a 32 x 32 picture drawn whole, -1 x -1 and 32 x 32 both end up unstretched, while 64 x 64
  // stretches.
  BOOL stretch = !(cx == -1 && cy == -1);
  if (cx == sourceWidth && cy == sourceHeight) stretch = 0;
  g_bStretchBlt = stretch;
  if (stretch) {
    StretchBlt(dc, x, y, cx, cy, g_hdc, 0, 0, sourceWidth, sourceHeight, SRCCOPY);
  } else {
    // Takes the size from the bitmap, so the -1 markers never reach GDI.
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, g_hdc, 0, 0, SRCCOPY);
  }
  return 1;
}

BOOL CVOImage::Draw(HDC dc, const RECT& d, const RECT& s) {
  if (g_bStretchBlt) {
    CSharedSelection source(m_hBitmap);
    // Right and bottom are exclusive here: {0, 0, 16, 16} is 16 wide, whereas the CImage overload
    // with a colour argument would count 17.
    StretchBlt(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, g_hdc, s.left, s.top, s.right - s.left,
               s.bottom - s.top, SRCCOPY);
  }
  return 1;
}

// --- CImage --------------------------------------------------------------------

CImage::CImage(HDC dc, const wchar_t* path) { Load(dc, path); }

// Hides the base method, which is not virtual, so a call through a CVOImage reference loads the
// picture without recording the DC.
BOOL CImage::Load(HDC dc, const wchar_t* path) {
  m_hDC = dc;
  return CVOImage::Load(dc, path);
}

BOOL CImage::LoadFromResource(HDC dc, DWORD id) {
  m_hDC = dc;
  return SetBitmap(dc, id, kImageResourceType, nullptr);
}

BOOL CImage::Draw(HDC dc, int x, int y, COLORREF transparent) {
  // This route also resets g_bStretchBlt to 0; the transparent route below leaves the flag alone.
  if (transparent == kNoTransparency) return CVOImage::Draw(dc, x, y, -1, -1);
  CSharedSelection source(m_hBitmap);
  const int w = static_cast<int>(m_dwWidth), h = static_cast<int>(m_dwHeight);
  CopyBlock(dc, x, y, w, h, g_hdc, 0, 0, w, h, transparent);
  return 1;
}

BOOL CImage::Draw(HDC dc, COLORREF transparent) { return Draw(dc, 0, 0, transparent); }

BOOL CImage::Draw(HDC dc, POINT point, COLORREF transparent) { return Draw(dc, point.x, point.y, transparent); }

BOOL CImage::Draw(HDC dc, const RECT& destination, const RECT& source, COLORREF transparent) {
  CSharedSelection selection(m_hBitmap);
  CopyInclusive(dc, destination, g_hdc, source, transparent);
  return 1;
}

BOOL CImage::Draw(HDC dc, const RECT& destination, COLORREF transparent) {
  return Draw(dc, destination, WholeInclusive(m_dwWidth, m_dwHeight), transparent);
}

BOOL CImage::DrawTile(HDC dc, const RECT& destination, const RECT& source, COLORREF transparent) {
  // One selection covers the whole run of tiles, since every tile is read from the same bitmap.
  CSharedSelection selection(m_hBitmap);
  DrawTiles(dc, destination, g_hdc, source, transparent);
  return 1;
}

BOOL CImage::DrawTile(HDC dc, const RECT& destination, COLORREF transparent) {
  return DrawTile(dc, destination, WholeInclusive(m_dwWidth, m_dwHeight), transparent);
}

COLORREF CImage::GetPixel(int x, int y) const {
  if (m_hBitmap == nullptr) return CLR_INVALID;
  CSharedSelection source(m_hBitmap);
  // A point outside the bitmap also gives CLR_INVALID, from GDI itself.
  return ::GetPixel(g_hdc, x, y);
}

COLORREF CImage::GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

// --- CBitmapDC -----------------------------------------------------------------

CBitmapDC::CBitmapDC(HDC dc, int width, int height) { CreateDCW(dc, width, height); }

CBitmapDC::~CBitmapDC() { DeleteDC(); }

BOOL CBitmapDC::CreateDCW(HDC dc, int width, int height) {
  DeleteDC();  // a second canvas replaces the first instead of leaking it
  m_nWidth = width;
  m_nHeight = height;
  m_hMemDC = CreateCompatibleDC(dc);
  // Based on dc because the new memory DC still holds a monochrome bitmap and would give a canvas
  // without colour.
  m_hBitmap = CreateCompatibleBitmap(dc, width, height);
  m_hOldBitmap = ::SelectObject(m_hMemDC, m_hBitmap);
  // The inherited drawing methods work through m_hDC, while m_hMemDC is the handle that DeleteDC
  // frees. Attach or Detach on the base therefore does not change what is freed.
  m_hDC = m_hMemDC;
  return 1;
}

// Works on an empty canvas too, so CreateDCW and the destructor call it without checks. The old
// bitmap is selected back first, because the canvas bitmap cannot be deleted while it is in the
// DC. Width and height keep their last values.
BOOL CBitmapDC::DeleteDC() {
  m_hDC = nullptr;
  if (m_hMemDC != nullptr) {
    ::SelectObject(m_hMemDC, m_hOldBitmap);
    ::DeleteDC(m_hMemDC);
  }
  if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
  m_hMemDC = nullptr;
  m_hBitmap = nullptr;
  m_hOldBitmap = nullptr;
  return 1;
}

BOOL CBitmapDC::Draw(HDC dc, int x, int y, COLORREF transparent) {
  // The canvas stays selected in its own DC, so no shared selection is needed here.
  CopyBlock(dc, x, y, m_nWidth, m_nHeight, m_hMemDC, 0, 0, m_nWidth, m_nHeight, transparent);
  return 1;
}

BOOL CBitmapDC::Draw(HDC dc, const RECT& destination, const RECT& source, COLORREF transparent) {
  CopyInclusive(dc, destination, m_hMemDC, source, transparent);
  return 1;
}

BOOL CBitmapDC::Draw(HDC dc, const RECT& destination, COLORREF transparent) {
  return Draw(dc, destination, WholeInclusive(m_nWidth, m_nHeight), transparent);
}

BOOL CBitmapDC::DrawTile(HDC dc, const RECT& destination, const RECT& source, COLORREF transparent) {
  DrawTiles(dc, destination, m_hMemDC, source, transparent);
  return 1;
}

BOOL CBitmapDC::DrawTile(HDC dc, const RECT& destination, COLORREF transparent) {
  return DrawTile(dc, destination, WholeInclusive(m_nWidth, m_nHeight), transparent);
}

// --- CIconList -----------------------------------------------------------------

CIconList::~CIconList() { delete m_pImage; }

BOOL CIconList::Load(CDC* dc, const wchar_t* path) {
  // The old strip goes first, so after a failed load there is no image and Draw does nothing.
  delete m_pImage;
  m_pImage = new CImage();
  if (!m_pImage->Load(dc->GetSafeHdc(), path)) {
    delete m_pImage;
    m_pImage = nullptr;
    return 0;
  }
  return 1;
}

BOOL CIconList::SetImage(CImage* image) {
  // The check keeps the current image alive when it is set again. The image must come from new,
  // since this class deletes it; null just empties the list.
  if (image != m_pImage) delete m_pImage;
  m_pImage = image;
  return 1;
}

void CIconList::Draw(CDC* dc, int x, int y, int row, int column) {
  if (m_pImage == nullptr) return;
  const int w = m_ptSize.x, h = m_ptSize.y;
  const RECT destination = {x, y, x + w - 1, y + h - 1};
  // Cells count from 0, with the row given before the column. With 16 x 16 cells, row 1 and column
  // 2 give {32, 16, 47, 31}; the -1 terms match the inclusive edges that CImage::Draw expects, so
  // neighbouring cells do not bleed in.
  const RECT source = {column * w, row * h, (column + 1) * w - 1, (row + 1) * h - 1};
  m_pImage->Draw(dc->GetSafeHdc(), destination, source, kIconStripTransparent);
}
