// The picture of Rousa's window: an analog or digital face, the date line in
// full-screen mode and the status of both alarms, drawn into a 240 x 320
// canvas for one moment.
//
// Classes in this file:
//   CClockFace   draws the whole canvas from the options, the alarms and a time
#pragma once
#include <windows.h>

#include "alarm_clock.h"
#include "dc.h"
#include "face_geometry.h"

namespace rousa {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr wchar_t kFaceFont[] = L"Tahoma";
constexpr int kFaceFontWeight = 700;
constexpr wchar_t kDatePicture[] = L"dddd',' MMM dd";
constexpr int kDateChars = 64;

// Where the face, the date line and the alarm status go in either mode.
struct FaceLayout {
  int faceX, faceY;
  bool dateLine;
  int statusY;
};
constexpr FaceLayout kFullScreenLayout = {10, 50, true, 280};
constexpr FaceLayout kWindowLayout = {10, 10, false, 235};

class CClockFace {
 public:
  // Fills the canvas with the background colour and draws the face for now,
  // the date line (full screen only) and both alarms' status.
  static void Draw(CDC* dc, const ClockOptions& options, const AlarmRecord alarms[2],
                   const SYSTEMTIME& now, bool fullScreen);
  static void DrawAnalog(CDC* dc, int a, int b, const ClockOptions& options, const SYSTEMTIME& now);
  static void DrawDigital(CDC* dc, int a, int b, const ClockOptions& options, const SYSTEMTIME& now);

 private:
  // Twelve dots around the circle inside a square.
  static void DrawDial(CDC* dc, const RECT& square, COLORREF colour);
  // A filled circle in the selected pen and brush.
  static void Dot(CDC* dc, FacePoint centre, int radius);
  // Text of a Tahoma bold font of the height with its top left at (x, y).
  static void Text(CDC* dc, int x, int y, int height, const wchar_t* text);
  // Text centred horizontally in the rectangle.
  static void CentredText(CDC* dc, RECT rect, int height, const wchar_t* text);
  static void DrawDateLine(CDC* dc, const SYSTEMTIME& now);
  static void DrawStatus(CDC* dc, int y, const ClockOptions& options, const AlarmRecord alarms[2]);
};

}  // namespace rousa
