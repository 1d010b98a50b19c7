// The windows of the device shell. Each knows how it looks and which input it
// takes; what the device does about that input is the shell's (CDeviceShell).
//
// Classes in this file:
//   CShellWindow    a window of the shell: class registration, creation, the
//                   message procedure calling OnMessage
//   CTaskBar        "HHTaskBar": the top bar with the Start icon, the
//                   foreground program's title, the clock and the close
//                   button; receives the power requests
//   CTodayFront     a window by which programs bring the Today screen to the
//                   front (its activation does), living as long as the shell
//   CDesktop        "Desktop": the foreground window while the Today screen
//                   is in front, and the owner of programs' starts
//   CTodayScreen    "DesktopExplorerWindow": the Today screen with its date line
//                   and the items it hosts (CTodayHost)
//   CTodayMenuBar   "menu_worker" with its "Worker" child: the Today menu bar,
//                   holding the tray icons at its right end
//   CTrayWindow     "Shell_TrayWnd": receives the programs' tray requests
//   CDarkScreen     the black screen of a device that is off
#pragma once
#include <windows.h>

#include <string>

#include "today_host.h"

namespace devshell {

class CDeviceShell;
class CTrayIcons;

class CShellWindow {
 public:
  CShellWindow() = default;
  virtual ~CShellWindow();
  CShellWindow(const CShellWindow&) = delete;
  CShellWindow& operator=(const CShellWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  // Destroys the window (also done by the destructor).
  void Destroy();

 protected:
  // Registers cls on first use and creates the window; 1 on success.
  int CreateShellWindow(const wchar_t* cls, const wchar_t* title, DWORD style, DWORD exStyle,
                        const RECT& rect, HWND parent, HBRUSH background);
  // Handles one message; the default paints through Paint and passes the rest to DefWindowProcW.
  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  // Draws the window's content; the default draws nothing.
  virtual void Paint(HDC dc) {}

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
};

class CTaskBar : public CShellWindow {
 public:
  explicit CTaskBar(CDeviceShell& shell) : shell_(shell) {}
  int Create();
  // Shows title (the foreground program's), the current clock and, while a
  // program is in front, the close button; repaints only what changed. The
  // title is also the window's text.
  void Show(const std::wstring& title, bool programInFront);

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Paint(HDC dc) override;
  CDeviceShell& shell_;
  UINT powerMessage_ = 0;
  std::wstring title_;
  std::wstring clock_;
  bool programInFront_ = false;
};

class CTodayFront : public CShellWindow {
 public:
  explicit CTodayFront(CDeviceShell& shell) : shell_(shell) {}

 protected:
  // An activation brings the Today screen to the front; a close is refused.
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  CDeviceShell& shell_;
};

class CDesktop : public CTodayFront {
 public:
  using CTodayFront::CTodayFront;
  int Create();
};

class CTodayScreen : public CTodayFront {
 public:
  using CTodayFront::CTodayFront;
  int Create();
  // Repaints the date line when the day changed.
  void Refresh();
  // Unloads the items, before the screen goes.
  void UnloadItems();
  // Builds the screen again from the registry when a reload was asked for;
  // called from the shell's message loop, where no item's code runs. True
  // when it reloaded.
  bool ReloadIfRequested();

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Paint(HDC dc) override;
  std::wstring date_;
  CTodayHost host_;
  UINT themeApplied_ = 0;
};

class CTodayMenuBar : public CShellWindow {
 public:
  explicit CTodayMenuBar(CTrayIcons& tray) : tray_(tray) {}
  int Create();
  // Shows the bar without activating it, or hides it.
  void Show(bool show);
  // Repaints the tray icons.
  void RefreshTray();

 private:
  // The "Worker" child: draws the bar and passes taps on icons to the tray.
  class CWorker : public CShellWindow {
   public:
    explicit CWorker(CTrayIcons& tray) : tray_(tray) {}
    int Create(HWND bar);
    // The tray's part of the bar, in client coordinates.
    RECT TrayArea() const;

   protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void Paint(HDC dc) override;

   private:
    CTrayIcons& tray_;
  };
  CTrayIcons& tray_;
  CWorker worker_{tray_};
};

class CTrayWindow : public CShellWindow {
 public:
  CTrayWindow(CTrayIcons& tray, CTodayMenuBar& bar) : tray_(tray), bar_(bar) {}
  int Create();

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  CTrayIcons& tray_;
  CTodayMenuBar& bar_;
};

class CDarkScreen : public CShellWindow {
 public:
  int Create();
  // Covers the whole screen above everything, or hides.
  void Show(bool show);
  // Puts the dark screen above any window raised since.
  void KeepOnTop();
};

}  // namespace devshell
