// The package manifest as both ends of the link read it: a whole manifest
// gives every entry; one bad line (a file outside the product's folders, a key
// outside the suite's, a cut-short text ...) refuses the whole package and says
// which line.
#include <gtest/gtest.h>

#include <string>

#include "package_manifest.h"

using ceappmgr::CPackage;
using ceappmgr::ParseManifest;

namespace {

// The two lines a manifest needs before its entries. It has no FILE and no END, so a case built on
// it has to add what it wants to be found. It must stay above kGood, because globals of one source
// file are initialised in the order they are defined.
const std::string kHead = "TARVO-PACKAGE\t1\nPRODUCT\tCallora\n";
// One entry of each kind, with both value types and both registry roots. The FOLDER line is what
// lets Bells.wav go below \Windows\Rings; the same kind of target without it is a refused case
// further down. The text must end in exactly "END\n", since the "cut short" case removes those
// four characters.
const std::string kGood = kHead +
                          "FOLDER\t\\Windows\\Rings\n"
                          "FILE\tToneDesk.exe\t\\Windows\\ToneDesk.exe\n"
                          "FILE\tBells.wav\t\\Windows\\Rings\\Bells.wav\n"
                          "SHORTCUT\t\\Windows\\Start Menu\\Programs\\ToneDesk.lnk\t\"\\Windows\\ToneDesk.exe\"\n"
                          "SETTING\tHKLM\tSOFTWARE\\Microsoft\\PimApps\\PimExtensions\\Contacts\\AddIns\\PimMenu"
                          "\tDll\tSZ\t\\Windows\\PimMenu.dll\n"
                          "SETTING\tHKCU\tControlPanel\\KOVI Remote\tPort\tDWORD\t0x3DB\n"
                          "END\n";

TEST(PackageManifest, ReadsEveryEntryOfAWholeManifest) {
  CPackage p;
  std::string error;
  // ASSERT here and on the counts below ends the test at once, so that no index reaches into a
  // vector shorter than expected.
  ASSERT_EQ(1, ParseManifest(kGood.data(), kGood.size(), &p, &error)) << error;
  EXPECT_EQ("Callora", p.product);
  ASSERT_EQ(1u, p.folders.size());
  ASSERT_EQ(2u, p.files.size());
  // Index 1 is the second FILE line: entries come back in the order the manifest lists them.
  EXPECT_EQ("Bells.wav", p.files[1].member);
  EXPECT_EQ("\\Windows\\Rings\\Bells.wav", p.files[1].target);
  ASSERT_EQ(1u, p.shortcuts.size());
  // The quotes are part of the shortcut's target and must survive the parse.
  EXPECT_EQ("\"\\Windows\\ToneDesk.exe\"", p.shortcuts[0].target);
  ASSERT_EQ(2u, p.settings.size());
  EXPECT_FALSE(p.settings[0].currentUser);
  EXPECT_EQ("Dll", p.settings[0].name);
  EXPECT_EQ("\\Windows\\PimMenu.dll", p.settings[0].text);
  EXPECT_TRUE(p.settings[1].currentUser);
  EXPECT_EQ(ceappmgr::kValueDword, p.settings[1].type);
  // The manifest writes this number as 0x3DB, which is 3 * 256 + 13 * 16 + 11 = 987, so
  // hexadecimal data has to be understood.
  EXPECT_EQ(987u, p.settings[1].number);
}

TEST(PackageManifest, CarriageReturnsAndBlankLinesDoNotMatter) {
  std::string crlf;
  // Each line end becomes two, so "END\n" turns into "END\r\n\r\n". That puts a blank line after
  // every entry and also after END, where blank lines must still pass although another entry there
  // is refused.
  for (size_t i = 0; i < kGood.size(); ++i) crlf += kGood[i] == '\n' ? std::string("\r\n\r\n") : std::string(1, kGood[i]);
  CPackage p;
  std::string error;
  EXPECT_EQ(1, ParseManifest(crlf.data(), crlf.size(), &p, &error)) << error;
  EXPECT_EQ(2u, p.files.size());
}

// Many cases have neither a FILE nor a valid entry beside the bad line, yet expect the bad line's
// own message. The parser therefore has to report a bad line before it complains of a missing
// FILE. In "cut inside a line" the text stops at "FILE\tBel", and the expected reason is the cut,
// not the number of fields. The number 4294967296 is 2 to the power 32, one more than a uint32_t
// holds.
TEST(PackageManifest, RefusesWholeManifestsWithOneBadLine) {
  struct Case {
    const char *what;
    std::string text;
    // A fragment looked for inside the message, so the rest of the wording may change. A short one
    // such as "outside" or "twice" fits more than one kind of refusal and does not tell them
    // apart.
    const char *said;
  } cases[] = {
      {"cut short", kGood.substr(0, kGood.size() - 4), "cut short"},
      {"cut inside a line", kGood.substr(0, kGood.find("Bells") + 3), "cut short"},
      {"empty", "", "not a package manifest"},
      {"another format", "[CEAppManager]\nVersion = 1.0\n", "not a package manifest"},
      {"text after END", kGood + "FILE\tx.exe\t\\Windows\\x.exe\n", "after END"},
      {"no product", "TARVO-PACKAGE\t1\nFILE\ta.exe\t\\Windows\\a.exe\nEND\n", "no PRODUCT"},
      {"no file", kHead + "END\n", "no FILE"},
      {"two products", kHead + "PRODUCT\tGardo\nEND\n", "second PRODUCT"},
      {"product name with a path", "TARVO-PACKAGE\t1\nPRODUCT\t..\\x\nEND\n", "bad product name"},
      {"file up and out", kHead + "FILE\ta.exe\t\\Windows\\..\\a.exe\nEND\n", "outside the product's folders"},
      {"file in the root", kHead + "FILE\ta.exe\t\\a.exe\nEND\n", "outside the product's folders"},
      {"file in My Documents", kHead + "FILE\ta.txt\t\\My Documents\\a.txt\nEND\n", "outside"},
      {"file in an undeclared folder", kHead + "FILE\ta.wav\t\\Windows\\Rings\\a.wav\nEND\n", "outside"},
      {"file on a drive", kHead + "FILE\ta.exe\tC:\\Windows\\a.exe\nEND\n", "outside"},
      {"file into the Start menu", kHead + "FILE\ta.lnk\t\\Windows\\StartUp\\a.lnk\nEND\n", "outside"},
      {"file with a trailing dot", kHead + "FILE\ta.exe\t\\Windows\\a.exe.\nEND\n", "outside"},
      {"folder outside \\Windows", kHead + "FOLDER\t\\Temp\nEND\n", "lies below \\Windows"},
      {"\\Windows as a folder", kHead + "FOLDER\t\\Windows\nEND\n", "lies below \\Windows"},
      {"the Startup folder claimed", kHead + "FOLDER\t\\Windows\\StartUp\nEND\n", "shell folder"},
      {"member with a folder", kHead + "FILE\tsub\\a.exe\t\\Windows\\a.exe\nEND\n", "member name"},
      {"the manifest as a member", kHead + "FILE\t_setup.txt\t\\Windows\\a.txt\nEND\n", "member name"},
      {"member twice", kHead + "FILE\ta.exe\t\\Windows\\a.exe\nFILE\tA.EXE\t\\Windows\\b.exe\nEND\n", "twice"},
      {"target twice", kHead + "FILE\ta.exe\t\\Windows\\a.exe\nFILE\tb.exe\t\\windows\\A.exe\nEND\n", "twice"},
      {"shortcut elsewhere", kHead + "SHORTCUT\t\\Windows\\Rings\\a.lnk\t\"\\Windows\\a.exe\"\nEND\n", "shortcut outside"},
      {"shortcut not a .lnk", kHead + "SHORTCUT\t\\Windows\\StartUp\\a.exe\t\"\\Windows\\a.exe\"\nEND\n", "shortcut outside"},
      {"key of the system", kHead + "SETTING\tHKLM\tSOFTWARE\\Microsoft\\Windows\tx\tSZ\ty\nEND\n", "outside the suite's"},
      {"the Today items key itself", kHead + "SETTING\tHKLM\tSOFTWARE\\Microsoft\\Today\\Items\tx\tSZ\ty\nEND\n", "outside"},
      {"the password key", kHead + "SETTING\tHKLM\tControlPanel\\Password\tRedirect\tSZ\tx\nEND\n", "outside"},
      {"a key that climbs", kHead + "SETTING\tHKLM\tSOFTWARE\\KOVI\\..\\Microsoft\tx\tSZ\ty\nEND\n", "outside"},
      {"a key like the suite's", kHead + "SETTING\tHKLM\tSOFTWARE\\KOVIX\tx\tSZ\ty\nEND\n", "outside"},
      {"another root", kHead + "SETTING\tHKCR\tSOFTWARE\\KOVI\tx\tSZ\ty\nEND\n", "HKLM or HKCU"},
      {"another type", kHead + "SETTING\tHKLM\tSOFTWARE\\KOVI\tx\tBINARY\t00\nEND\n", "SZ or DWORD"},
      {"a number too big", kHead + "SETTING\tHKLM\tSOFTWARE\\KOVI\tx\tDWORD\t4294967296\nEND\n", "bad number"},
      {"a setting cut short", kHead + "SETTING\tHKLM\tSOFTWARE\\KOVI\tx\tDWORD\nEND\n", "wrong number of fields"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CPackage p;
    // A value no case contains, set on a fresh package each time. If the parser filled the
    // caller's package while still reading, a case that fails after its PRODUCT line would leave
    // "Callora" here instead.
    p.product = "sentinel";
    std::string error;
    // Expectations rather than assertions, so one failing case does not hide the ones after it;
    // the trace names the case.
    EXPECT_EQ(0, ParseManifest(c.text.data(), c.text.size(), &p, &error));
    EXPECT_NE(std::string::npos, error.find(c.said)) << error;
    EXPECT_EQ("sentinel", p.product) << "a refused manifest leaves the package alone";
  }
}

// The keys are given without their root, as in a SETTING line's key field. The rows come in near
// pairs that mark the limits: "ControlPanel\KOVI Password" passes but "ControlPanel\KOVI " with
// nothing after the space does not, and an entry below Today\Items passes while Today itself does
// not. A leading, trailing or doubled backslash refuses even the suite's own key, and so does an
// empty key. The lower-case row shows that case is ignored and that deeper subkeys are allowed.
TEST(PackageManifest, AllowsOnlyTheSuitesKeysAndThePlatformEntriesItRegisters) {
  struct Case {
    const char *key;
    bool allowed;
  } cases[] = {
      {"SOFTWARE\\KOVI", true},
      {"software\\kovi\\Plexa\\KOVI Plexa", true},
      {"SOFTWARE\\Microsoft\\Today\\Items\\KOVI Plexa", true},
      {"SOFTWARE\\Microsoft\\PimApps\\PimExtensions\\Contacts\\AddIns\\PimMenu", true},
      {"ControlPanel\\KOVI Password", true},
      {"ControlPanel\\KOVI ", false},
      {"ControlPanel\\Owner", false},
      {"SOFTWARE\\Microsoft\\Today", false},
      {"\\SOFTWARE\\KOVI", false},
      {"SOFTWARE\\KOVI\\", false},
      {"SOFTWARE\\\\KOVI", false},
      {"", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    // Calls the check directly, so a wrong answer here points to the key rule itself and not to
    // the parsing of a SETTING line.
    EXPECT_EQ(c.allowed, ceappmgr::IsAllowedKey(c.key));
  }
}

}  // namespace
