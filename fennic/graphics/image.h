// Pictures: GIF, JPEG and BMP files or "IMAGE" resources turned into a bitmap
// at the display's depth by the image decompression library, and drawn
// opaque, stretched, with one colour left out, tiled or cut out of a strip.
// All drawing from images goes through one memory DC shared by the process,
// so images are drawn from the user-interface thread only.
//
// Classes in this file:
//   CResourceReader  a resource being handed to the decoder: position, size, data
//   CVOImage         a decoded bitmap; loading, natural and stretched drawing
//   CImage           CVOImage with the transparent, rectangle and tiled modes
//   CBitmapDC        an off-screen canvas drawn through CDC, then blitted
//   CIconList        one cell of an icon strip (16 x 16 cells by default)
#pragma once
#include <windows.h>

#include "dc.h"
#include "fennic_api.h"
#include "geometry.h"

// The transparent colour of the suite's icon strips: red 0, green 128, blue 128.
constexpr COLORREF kIconStripTransparent = 0x00808000;
// A drawing colour of -1: nothing is transparent.
constexpr COLORREF kNoTransparency = 0xFFFFFFFF;
// The resource type of the programs' pictures.
constexpr const wchar_t* kImageResourceType = L"IMAGE";

struct CResourceReader {
  DWORD position;
  DWORD size;
  const BYTE* data;
};

class FENNIC_API CVOImage {
 public:
  CVOImage() = default;
  virtual ~CVOImage();
  CVOImage(const CVOImage&) = delete;
  CVOImage& operator=(const CVOImage&) = delete;

  // Decodes a picture file. 0 when the file cannot be opened; 1 otherwise,
  // even when it could not be decoded (then IsLoaded is 0).
  BOOL Load(HDC dc, const wchar_t* path);
  // Decodes a picture resource of the module (null: the program's own); 0 when
  // the resource is missing.
  BOOL SetBitmap(HDC dc, DWORD id, const wchar_t* type, HINSTANCE module);

  // The decoder's get-data callbacks: from an open file, from a CResourceReader.
  static DWORD CALLBACK GetImageData(LPSTR buffer, DWORD size, LPARAM user);
  static DWORD CALLBACK GetImageResourceData(LPSTR buffer, DWORD size, LPARAM user);
  static void CALLBACK ImageProgress(void* render, BOOL complete, LPARAM user);

  DWORD GetWidth() const { return m_dwWidth; }
  DWORD GetHeight() const { return m_dwHeight; }
  BOOL IsLoaded() const { return m_hBitmap != nullptr; }
  operator HBITMAP() const { return m_hBitmap; }
  // A copy of the pixels in a new bitmap compatible with the shared DC; the caller owns it.
  HBITMAP Copy() const;

  // At (x, y): natural size when cx = cy = -1 or the bitmap's own size, else
  // stretched to cx x cy. Records in g_bStretchBlt whether it stretched.
  BOOL Draw(HDC dc, int x, int y, int cx, int cy);
  // As above, stretching the top-left sourceWidth x sourceHeight part.
  BOOL Draw(HDC dc, int x, int y, int cx, int cy, int sourceWidth, int sourceHeight);
  // Stretches the source rectangle onto the destination (right and bottom
  // exclusive) when the last sized Draw stretched; otherwise draws nothing.
  BOOL Draw(HDC dc, const RECT& destination, const RECT& source);

  // The process-wide memory DC and decoder settings.
  static HDC g_hdc;
  static BOOL g_bStretchBlt;
  static int g_iScale;
  static int g_iMaxWidth;
  static int g_iMaxHeight;

 protected:
  // Creates the shared DC from the first DC a load is given.
  static void EnsureSharedDC(HDC dc);
  // Runs the decoder over a source; the bitmap member and size follow its result.
  void Decode(HDC dc, DWORD(CALLBACK* getData)(LPSTR, DWORD, LPARAM), LPARAM user);
  void DeleteBitmap();

  DWORD m_dwHeight = 0;
  DWORD m_dwWidth = 0;
  HBITMAP m_hBitmap = nullptr;
};

class FENNIC_API CImage : public CVOImage {
 public:
  CImage() = default;
  CImage(HDC dc, const wchar_t* path);

  BOOL Load(HDC dc, const wchar_t* path);
  // An "IMAGE" resource of the program.
  BOOL LoadFromResource(HDC dc, DWORD id);

  using CVOImage::Draw;
  // The whole image at natural size; colour -1 opaque, else that colour left out.
  BOOL Draw(HDC dc, int x, int y, COLORREF transparent);
  BOOL Draw(HDC dc, COLORREF transparent);
  BOOL Draw(HDC dc, POINT point, COLORREF transparent);
  // Source onto destination, both inclusive (width = right - left + 1).
  BOOL Draw(HDC dc, const RECT& destination, const RECT& source, COLORREF transparent);
  // The whole image onto the inclusive destination.
  BOOL Draw(HDC dc, const RECT& destination, COLORREF transparent);
  // The inclusive source rectangle repeated over the destination (right and
  // bottom exclusive), cut at its right and bottom edges.
  BOOL DrawTile(HDC dc, const RECT& destination, const RECT& source, COLORREF transparent);
  BOOL DrawTile(HDC dc, const RECT& destination, COLORREF transparent);
  // The colour of a pixel; CLR_INVALID when nothing was ever loaded.
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT point) const;

 private:
  // The DC given to the last load.
  HDC m_hDC = nullptr;
};

class FENNIC_API CBitmapDC : public CDC {
 public:
  CBitmapDC() = default;
  CBitmapDC(HDC dc, int width, int height);
  ~CBitmapDC() override;
  CBitmapDC(const CBitmapDC&) = delete;
  CBitmapDC& operator=(const CBitmapDC&) = delete;

  // Makes a canvas of the size, compatible with dc; drawing through CDC goes to it.
  BOOL CreateDCW(HDC dc, int width, int height);
  // Frees the canvas; the CDC has no DC afterwards.
  BOOL DeleteDC();
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }

  // The whole canvas at (x, y); colour -1 opaque, else that colour left out.
  BOOL Draw(HDC dc, int x, int y, COLORREF transparent);
  BOOL Draw(HDC dc, const RECT& destination, const RECT& source, COLORREF transparent);
  BOOL Draw(HDC dc, const RECT& destination, COLORREF transparent);
  BOOL DrawTile(HDC dc, const RECT& destination, const RECT& source, COLORREF transparent);
  BOOL DrawTile(HDC dc, const RECT& destination, COLORREF transparent);

 private:
  int m_nWidth = 0;
  int m_nHeight = 0;
  HDC m_hMemDC = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
};

class FENNIC_API CIconList {
 public:
  CIconList() = default;
  virtual ~CIconList();
  CIconList(const CIconList&) = delete;
  CIconList& operator=(const CIconList&) = delete;

  // Loads the strip from a file; 0 (and no image) when the file cannot be opened.
  BOOL Load(CDC* dc, const wchar_t* path);
  // Takes ownership of the image; the one held before is deleted.
  BOOL SetImage(CImage* image);
  void SetSize(int width, int height) { m_ptSize = CPoint(width, height); }
  // The cell of the row and column at (x, y), its transparent colour left out.
  void Draw(CDC* dc, int x, int y, int row, int column);

 private:
  CPoint m_ptSize{16, 16};
  CImage* m_pImage = nullptr;
};
