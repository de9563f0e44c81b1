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

}  // namespace pf
