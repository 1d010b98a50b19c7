#include "package_manifest.h"

#include <cstring>

namespace ceappmgr {

namespace {

// Folders that belong to the device shell: a package puts shortcuts there
// (SHORTCUT), never files of its own or a folder it claims.
const char *const kShortcutFolders[] = {
    "\\Windows",
    "\\Windows\\Start Menu",
    "\\Windows\\Start Menu\\Programs",
    "\\Windows\\StartUp",
};

// Keys a package may write at or below: the suite's own.
const char *const kSuiteKeyPrefixes[] = {"SOFTWARE\\KOVI"};
// Platform keys the suite registers with: a package may add an entry below
// them, never change the key itself.
const char *const kPlatformParents[] = {
    "SOFTWARE\\Microsoft\\Today\\Items",
    "SOFTWARE\\Microsoft\\PimApps\\PimExtensions\\Contacts\\AddIns",
};
// The control panel's keys of the suite's programs begin with this component.
constexpr char kControlPanel[] = "ControlPanel\\";
constexpr char kSuiteControlPanelName[] = "KOVI ";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool StartsWithText(const std::string &text, const std::string &prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Whether path is folder itself or lies below it, component by component.
bool IsAtOrBelow(const std::string &path, const std::string &folder) {
  if (SameText(path, folder)) return true;
  return path.size() > folder.size() && path[folder.size()] == '\\' && StartsWithText(path, folder);
}

// The folder part of a device path ("\Windows" of "\Windows\A.exe").
std::string FolderOf(const std::string &path) {
  const size_t cut = path.find_last_of('\\');
  return cut == 0 || cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool IsShortcutFolder(const std::string &folder) {
  for (const char *f : kShortcutFolders)
    if (SameText(folder, f)) return true;
  return false;
}

bool EndsWithText(const std::string &text, const char *suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() > n && SameText(text.substr(text.size() - n), suffix);
}

// A character a file name, key or shortcut text may hold: printable, no tab.
bool IsTextChar(unsigned char c) { return c >= 0x20 && c != 0x7F; }

bool IsPlainText(const std::string &text, size_t most) {
  if (text.size() > most) return false;
  for (unsigned char c : text)
    if (!IsTextChar(c)) return false;
  return true;
}

bool IsProductName(const std::string &name) {
  if (name.empty() || name.size() > 31) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// A cabinet member: a plain file name, no folder part.
bool IsMemberName(const std::string &name) {
  if (name.empty() || name.size() > kMaxMemberName || name == "." || name == "..") return false;
  if (SameText(name, kManifestName)) return false;
  for (unsigned char c : name)
    if (!IsTextChar(c) || std::strchr("\\/:*?\"<>|", c)) return false;
  return true;
}

bool ParseNumber(const std::string &text, uint32_t *value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  size_t i = 0;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  for (; i < text.size(); ++i) {
    const char c = Lower(text[i]);
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return false;
    v = v * base + digit;
    if (v > 0xFFFFFFFFu) return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

std::vector<std::string> SplitTabs(const std::string &line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Reads and checks the manifest line by line; the first fault ends it.
class CManifestReader {
 public:
  CManifestReader(CPackage *package, std::string *error) : p_(package), error_(error) {}

  int Read(const char *data, size_t size) {
    if (size > kMaxManifestBytes) return Fail(0, "the manifest is too long");
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        line.clear();
      } else {
        line += data[i];
      }
    }
    // A last line without its line end is what a cut leaves.
    if (!line.empty()) return Fail(lines.size() + 1, "the manifest is cut short (a line without its end)");
    if (lines.empty() || lines[0] != std::string(kManifestTag) + "\t1")
      return Fail(1, "not a package manifest");
    bool ended = false;
    for (size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      if (ended) return Fail(i + 1, "text after END");
      if (i > kMaxEntries) return Fail(i + 1, "too many entries");
      const std::vector<std::string> f = SplitTabs(lines[i]);
      if (f[0] == "END" && f.size() == 1) {
        ended = true;
        continue;
      }
      if (!Entry(i + 1, f)) return 0;
    }
    if (!ended) return Fail(lines.size(), "the manifest is cut short (no END)");
    if (p_->product.empty()) return Fail(lines.size(), "no PRODUCT");
    if (p_->files.empty()) return Fail(lines.size(), "no FILE");
    return 1;
  }

 private:
  int Fail(size_t line, const std::string &why) {
    *error_ = line ? "manifest line " + std::to_string(line) + ": " + why : why;
    return 0;
  }

  bool Entry(size_t n, const std::vector<std::string> &f) {
    const std::string &kind = f[0];
    if (kind == "PRODUCT" && f.size() == 2) {
      if (!p_->product.empty()) return Fail(n, "a second PRODUCT");
      if (!IsProductName(f[1])) return Fail(n, "bad product name");
      p_->product = f[1];
      return true;
    }
    if (kind == "FOLDER" && f.size() == 2) return Folder(n, f[1]);
    if (kind == "FILE" && f.size() == 3) return File(n, f[1], f[2]);
    if (kind == "SHORTCUT" && f.size() == 3) return Shortcut(n, f[1], f[2]);
    if (kind == "SETTING" && f.size() == 6) return Setting(n, f);
    return Fail(n, "unknown entry or wrong number of fields");
  }

  bool Folder(size_t n, const std::string &folder) {
    if (!IsCleanDevicePath(folder) || !IsAtOrBelow(folder, "\\Windows") || SameText(folder, "\\Windows"))
      return Fail(n, "a product's folder lies below \\Windows: " + folder);
    for (const char *shell : kShortcutFolders)
      if (!SameText(shell, "\\Windows") && IsAtOrBelow(folder, shell))
        return Fail(n, "a shell folder is not a product's: " + folder);
    p_->folders.push_back(folder);
    return true;
  }

  // Whether a file's place lies in "\Windows\" itself or a declared folder.
  bool InProductFolders(const std::string &path) const {
    const std::string folder = FolderOf(path);
    if (SameText(folder, "\\Windows")) return true;
    for (const std::string &own : p_->folders)
      if (IsAtOrBelow(folder, own)) return true;
    return false;
  }

  bool NewTarget(size_t n, const std::string &path) {
    for (const std::string &t : targets_)
      if (SameText(t, path)) return Fail(n, "named twice: " + path);
    targets_.push_back(path);
    return true;
  }

  bool File(size_t n, const std::string &member, const std::string &target) {
    if (!IsMemberName(member)) return Fail(n, "bad cabinet member name");
    for (const CPackageFile &file : p_->files)
      if (SameText(file.member, member)) return Fail(n, "member listed twice: " + member);
    if (!IsCleanDevicePath(target) || !InProductFolders(target))
      return Fail(n, "a file outside the product's folders: " + target);
    if (!NewTarget(n, target)) return false;
    p_->files.push_back({member, target});
    return true;
  }

  bool Shortcut(size_t n, const std::string &path, const std::string &target) {
    if (!IsCleanDevicePath(path) || !EndsWithText(path, ".lnk") || !IsShortcutFolder(FolderOf(path)))
      return Fail(n, "a shortcut outside the Start menu, Startup and \\Windows: " + path);
    if (target.empty() || !IsPlainText(target, kMaxPath)) return Fail(n, "bad shortcut target");
    if (!NewTarget(n, path)) return false;
    p_->shortcuts.push_back({path, target});
    return true;
  }

  bool Setting(size_t n, const std::vector<std::string> &f) {
    CPackageSetting s;
    if (f[1] == "HKCU")
      s.currentUser = true;
    else if (f[1] != "HKLM")
      return Fail(n, "registry root is HKLM or HKCU");
    s.key = f[2];
    if (!IsAllowedKey(s.key)) return Fail(n, "a registry key outside the suite's: " + s.key);
    s.name = f[3];
    if (!IsPlainText(s.name, kMaxPath)) return Fail(n, "bad value name");
    if (f[4] == "SZ") {
      if (!IsPlainText(f[5], 1024)) return Fail(n, "bad string data");
      s.type = kValueString;
      s.text = f[5];
    } else if (f[4] == "DWORD") {
      if (!ParseNumber(f[5], &s.number)) return Fail(n, "bad number");
      s.type = kValueDword;
    } else {
      return Fail(n, "value type is SZ or DWORD");
    }
    p_->settings.push_back(s);
    return true;
  }

  CPackage *p_;
  std::string *error_;
  std::vector<std::string> targets_;
};

}  // namespace

bool IsCleanDevicePath(const std::string &path) {
  if (path.size() < 2 || path.size() > kMaxPath || path[0] != '\\') return false;
  size_t start = 1;
  for (;;) {
    const size_t cut = path.find('\\', start);
    const std::string part = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    if (part.empty() || part == "." || part == "..") return false;
    // A trailing dot or blank names another file than it seems to on the desktop.
    if (part.back() == '.' || part.back() == ' ') return false;
    for (unsigned char c : part)
      if (!IsTextChar(c) || std::strchr("/:*?\"<>|", c)) return false;
    if (cut == std::string::npos) return true;
    start = cut + 1;
  }
}

bool IsAllowedKey(const std::string &key) {
  // The same rules as a device path, without the leading backslash.
  if (key.empty() || key.size() > kMaxPath || !IsCleanDevicePath("\\" + key)) return false;
  for (const char *prefix : kSuiteKeyPrefixes)
    if (IsAtOrBelow(key, prefix)) return true;
  for (const char *parent : kPlatformParents)
    if (IsAtOrBelow(key, parent) && !SameText(key, parent)) return true;
  if (StartsWithText(key, kControlPanel)) {
    const std::string rest = key.substr(std::strlen(kControlPanel));
    return rest.size() > std::strlen(kSuiteControlPanelName) && StartsWithText(rest, kSuiteControlPanelName);
  }
  return false;
}

int ParseManifest(const char *data, size_t size, CPackage *package, std::string *error) {
  CPackage parsed;
  std::string why;
  CManifestReader reader(&parsed, &why);
  if (!reader.Read(data, size)) {
    if (error) *error = why;
    return 0;
  }
  *package = parsed;
  return 1;
}

}  // namespace ceappmgr
