// String lists, memory streams and the INI store.
#include <gtest/gtest.h>

#include "widget/strings.h"
#include "widget/sysutils.h"

namespace wg {
namespace {

// Sorting ignores case by default, so "alpha" counts as a duplicate of "Alpha" and is not added. A
// case-sensitive sort puts "A" and "B" before "a" and "b".
TEST(StringList, SortsIgnoringCaseUnlessAskedAndSplitsLines) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"beta", "Alpha", "alpha", "Gamma"}) list.Add(s);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));  // "alpha" is a duplicate
  EXPECT_EQ(list.IndexOf("GAMMA"), 2);
  TStringList exact;
  exact.SetCaseSensitive(true);
  // Lines break at CRLF, LF or CR. A break at the very end adds no empty line, which leaves four.
  exact.SetText("b\r\nB\na\rA\r\n");
  EXPECT_EQ(exact.Count(), 4);
  EXPECT_EQ(exact.IndexOf("a"), 2);
  EXPECT_EQ(exact.IndexOf("x"), -1);
  exact.Sort();
  EXPECT_EQ(exact.Items(), (std::vector<std::string>{"A", "B", "a", "b"}));
  EXPECT_THROW(exact.Strings(4), EListError);
  exact.SetText("Name=Value\r\nx=1=2");
  // The name ends at the first "=", so the value keeps "1=2". Text ends every line with CRLF.
  EXPECT_EQ(exact.Values("x"), "1=2");
  EXPECT_EQ(exact.Text(), "Name=Value\r\nx=1=2\r\n");
}

// Seek(-2, soEnd) on 6 bytes puts the position at 4. Read returns the count it managed, while
// ReadBuffer throws when it cannot read it all. Writing at 10 grows the stream to 11, zero-filling
// bytes 6 to 9.
TEST(MemoryStream, ReadsWritesAndSeeksWithinItsBytes) {
  TMemoryStream stream;
  stream.Write("abcdef", 6);
  EXPECT_EQ(stream.Size(), 6);
  stream.Seek(-2, TSeekOrigin::soEnd);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 2);
  EXPECT_STREQ(buffer, "ef");
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  EXPECT_THROW(stream.ReadBuffer(buffer, 1), EReadError);
  stream.SetPosition(10);  // past the end: a write fills the gap with zeros
  stream.Write("z", 1);
  EXPECT_EQ(stream.Size(), 11);
  EXPECT_EQ(stream.Bytes()[8], 0);
}

// With true, section and key names are case-sensitive. Lines before the first section are dropped
// and values are trimmed. Integers accept $ and 0x, and any other text yields the default.
TEST(MemIniFile, ReadsSectionsKeysAndValuesAsTheSkinOptionsAreWritten) {
  TMemIniFile ini(true);
  ini.SetText(
      "ignored=1\r\n[GLOBALINFO]\r\n  VERSION = 8 \r\n; a comment\r\nHEX=$FF\r\nOX=0x10\r\nBAD=12a\r\n"
      "[button]\r\nREGION=TRUE\r\nFLAG=true\r\nONE=1\r\n[BUTTON]\r\nX=2\r\n[button]\r\nLATE=3\r\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"GLOBALINFO", "button", "BUTTON"}));
  EXPECT_EQ(ini.ReadString("GLOBALINFO", "VERSION", ""), "8");
  EXPECT_EQ(ini.ReadInteger("GLOBALINFO", "HEX", -1), 255);
  EXPECT_EQ(ini.ReadInteger("GLOBALINFO", "OX", -1), 16);
  EXPECT_EQ(ini.ReadInteger("GLOBALINFO", "BAD", -1), -1);  // not an integer: absent
  EXPECT_FALSE(ini.ValueExists("globalinfo", "VERSION"));   // case matters
  EXPECT_TRUE(ini.ReadBool("button", "REGION", false));
  EXPECT_FALSE(ini.ReadBool("button", "FLAG", true));  // only "TRUE" and "1" are true
  EXPECT_TRUE(ini.ReadBool("button", "ONE", false));
  EXPECT_EQ(ini.ReadInteger("button", "LATE", 0), 3);  // a section written twice continues the first
  EXPECT_FALSE(ini.ValueExists("BUTTON", "LATE"));
  TMemIniFile loose(false);
  loose.SetText("[Section]\nKey=v\n");
  // With false, names match whatever their case.
  EXPECT_EQ(loose.ReadString("SECTION", "key", ""), "v");
}

}  // namespace
}  // namespace wg
