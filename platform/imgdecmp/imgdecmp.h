// The image decompression library of the device, imgdecmp.dll: one call,
// DecompressImageIndirect (export ordinal 1), that turns a GIF, JPEG or BMP
// source into a bitmap at the caller's bit depth. The source is pulled through
// the caller's get-data callback, one work-buffer load at a time.
//
// Types in this file:
//   DECOMPRESSIMAGEINFO   the parameter record (60 bytes in a 32-bit build)
//   GetImageDataFn, ImageProgressFn   the caller's callbacks
#pragma once
#include <windows.h>

#include <cstddef>

// Fills up to size bytes of buffer with the next part of the picture; returns
// the count, 0 at the end. user is the record's user parameter.
typedef DWORD(CALLBACK* GetImageDataFn)(LPSTR buffer, DWORD size, LPARAM user);
// Told when the picture is done; the render interface is never produced here.
typedef void(CALLBACK* ImageProgressFn)(void* render, BOOL complete, LPARAM user);

struct DECOMPRESSIMAGEINFO {
  DWORD dwSize;                 // sizeof (DECOMPRESSIMAGEINFO)
  LPBYTE pbBuffer;              // the caller's work buffer for the callback
  DWORD dwBufferMax;            // its size in bytes
  DWORD dwBufferCurrent;        // bytes in it on entry (0)
  HBITMAP* phBM;                // receives the bitmap; null when none could be made
  void** ppImageRender;         // render interface out; left alone
  int iBitDepth;                // bits per pixel of the bitmap: 16, 24 or 32
  LPARAM lParam;                // user parameter passed to the callbacks
  HDC hdc;                      // DC for palettes
  int iScale;                   // per cent of the natural size
  int iMaxWidth;                // largest width accepted (after scaling)
  int iMaxHeight;               // largest height accepted (after scaling)
  GetImageDataFn pfnGetData;    // get-data callback
  ImageProgressFn pfnImageProgress;  // progress callback, may be null
  COLORREF crTransparentOverride;    // colour of transparent pixels; 0xFFFFFFFF: none
};
static_assert(sizeof(DECOMPRESSIMAGEINFO) == 60, "the parameter record is 60 bytes");
static_assert(offsetof(DECOMPRESSIMAGEINFO, pfnGetData) == 48, "get-data callback at offset 48");

// The export's ordinal, for callers that look it up with GetProcAddress.
constexpr WORD kDecompressImageOrdinal = 1;
constexpr COLORREF kNoTransparentOverride = 0xFFFFFFFF;

// S_OK with *phBM set, or a failure code with *phBM null.
extern "C" HRESULT WINAPI DecompressImageIndirect(DECOMPRESSIMAGEINFO* info);
