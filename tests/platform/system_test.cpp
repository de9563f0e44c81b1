// What the browser is handed for a web address.
#include "platform/system.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

TEST(QualifyWebAddress, ABareHostNameBecomesAWebAddressAndEverythingElseStaysAsItIs) {
  const std::pair<const char*, const char*> cases[] = {
      {"www.tornavel.example", "http://www.tornavel.example"},
      {"WWW.Tornavel.example/help", "http://WWW.Tornavel.example/help"},
      {"ftp.tornavel.example", "ftp://ftp.tornavel.example"},
      {"https://www.tornavel.example", "https://www.tornavel.example"},
      {"mailto:shop@tornavel.example", "mailto:shop@tornavel.example"},
      {"/home/me/notes.txt", "/home/me/notes.txt"},
      {"www.", "www."},
      {"", ""}};
  // Streaming the address names the failing case in the message.
  for (const auto& [address, handed] : cases) EXPECT_EQ(QualifyWebAddress(address), handed) << address;
}

}  // namespace
}  // namespace pf
