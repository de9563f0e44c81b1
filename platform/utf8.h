#pragma once
// The program's strings are UTF-8; positions in a text are counted in characters (code points).
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// Bytes that do not form a valid sequence decode to U+FFFD, one per byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t cp);
std::size_t CharCount(std::string_view text);

// A character's lower- and upper-case forms by Unicode's simple case mapping ("É" and "é"), whatever locale the
// program runs under; characters without one come back unchanged.
char32_t LowerCaseOf(char32_t cp);
char32_t UpperCaseOf(char32_t cp);

}  // namespace pf
