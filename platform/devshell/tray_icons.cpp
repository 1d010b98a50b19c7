/*
 * Keeps the tray's icons in one vector, where an icon's index is also its cell number counted from
 * the right edge. Apply changes the vector from parsed records, finding icons by owner window and
 * id, while Draw and Tap work from the cell positions. Each entry owns its image handle, so
 * whatever removes or replaces an entry's image also destroys it.
 */
#include "tray_icons.h"

#include "device_shell.h"

namespace devshell {

CTrayIcons::~CTrayIcons() {
  for (Icon& icon : icons_)
    if (icon.image) DestroyIcon(icon.image);
}

int CTrayIcons::Find(HWND owner, UINT id) const {
  for (size_t i = 0; i < icons_.size(); ++i)
    if (icons_[i].owner == owner && icons_[i].id == id) return static_cast<int>(i);
  return -1;
}

void CTrayIcons::Update(Icon* icon, const TrayRecord& record) {
  if (record.flags & kTrayFlagMessage) icon->callback = record.callbackMessage;
  if (record.hasIcon) {
    // The new image is made before the old one goes, so a failed creation keeps the old picture.
    // The record's bits are needed only during this call.
    HICON image = CreateIcon(nullptr, static_cast<int>(record.width), static_cast<int>(record.height),
                             static_cast<BYTE>(record.planes), static_cast<BYTE>(record.bitsPerPixel),
                             record.maskBits, record.colourBits);
    if (image) {
      if (icon->image) DestroyIcon(icon->image);
      icon->image = image;
    }
  }
}

int CTrayIcons::Apply(DWORD request, const TrayRecord& record) {
  HWND owner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(record.window));
  int at = Find(owner, record.id);
  switch (request) {
    case NIM_ADD: {
      if (at >= 0 || !IsWindow(owner)) return 0;
      // Callback 0 means none was given. The icon is added even if its image cannot be made, and
      // then holds an empty cell.
      Icon icon = {owner, record.id, 0, nullptr};
      Update(&icon, record);
      icons_.push_back(icon);
      return 1;
    }
    case NIM_MODIFY:
      if (at < 0) return 0;
      Update(&icons_[at], record);
      return 1;
    case NIM_DELETE:
      if (at < 0) return 0;
      if (icons_[at].image) DestroyIcon(icons_[at].image);
      icons_.erase(icons_.begin() + at);
      return 1;
    default:
      return 0;
  }
}

int CTrayIcons::DropOrphans() {
  int dropped = 0;
  // Runs from the last index down, so an erase shifts only entries already checked.
  for (size_t i = icons_.size(); i-- > 0;) {
    if (IsWindow(icons_[i].owner)) continue;
    if (icons_[i].image) DestroyIcon(icons_[i].image);
    icons_.erase(icons_.begin() + static_cast<long>(i));
    dropped = 1;
  }
  return dropped;
}

void CTrayIcons::Draw(HDC dc, const RECT& area) const {
  const int top = area.top + (area.bottom - area.top - kTrayIconSize) / 2;
  for (size_t i = 0; i < icons_.size(); ++i) {
    // With cells 20 wide and a right edge of 240, icon 1 would span 220 to 240 - 40 = 200.
    const int right = area.right - static_cast<int>(i) * kTrayCellWidth;
    if (right - kTrayCellWidth < area.left) break;
    const int left = right - kTrayCellWidth + (kTrayCellWidth - kTrayIconSize) / 2;
    if (icons_[i].image)
      DrawIconEx(dc, left, top, icons_[i].image, kTrayIconSize, kTrayIconSize, 0, nullptr, DI_NORMAL);
  }
}

int CTrayIcons::CellAt(const RECT& area, int x) const {
  if (x >= area.right || x < area.left) return -1;
  // The right edge is exclusive, hence the -1: right - 1 and right - kTrayCellWidth both give cell
  // 0, and one pixel further left gives cell 1.
  const size_t cell = static_cast<size_t>((area.right - 1 - x) / kTrayCellWidth);
  return cell < icons_.size() ? static_cast<int>(cell) : -1;
}

int CTrayIcons::Tap(const RECT& area, int x, UINT stylusMessage) const {
  const int at = CellAt(area, x);
  if (at < 0) return 0;
  const Icon& icon = icons_[at];
  // An icon without a callback still counts as hit, though nothing is posted.
  if (!icon.callback) return 1;
  // The program usually opens a menu on the tap; let it come to the front.
  DWORD pid = 0;
  GetWindowThreadProcessId(icon.owner, &pid);
  AllowSetForegroundWindow(pid);
  PostMessageW(icon.owner, icon.callback, icon.id, stylusMessage);
  return 1;
}

}  // namespace devshell
