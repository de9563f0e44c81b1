#pragma once
// Small skin packages made in the tests, and a catcher for the messages the skin data shows.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/data/skin_messages.h"

namespace skin::testing {

inline void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline std::vector<std::uint8_t> Deflate(std::string_view data, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), level);
  out.resize(size);
  return out;
}

struct Entry {
  std::string name;
  std::string data;
};

// A package of the given entries; each entry's stored size is its data's length unless `sizes` says otherwise.
inline std::vector<std::uint8_t> MakePackage(const std::vector<Entry>& entries, std::int32_t count = -1) {
  std::vector<std::uint8_t> out = {'A', 'S', 'z', 'f'};
  PutInt32(out, count < 0 ? static_cast<std::int32_t>(entries.size()) : count);
  for (const Entry& e : entries) {
    PutInt32(out, static_cast<std::int32_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    PutInt32(out, static_cast<std::int32_t>(e.data.size()));
    const auto packed = Deflate(e.data);
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

// Sends the messages shown while it lives into a list instead of message boxes.
class MessageCatcher {
 public:
  MessageCatcher() {
    previous_ = SetSkinMessageSink([this](std::string_view text, unsigned type) { shown.emplace_back(text, type); });
  }
  ~MessageCatcher() { SetSkinMessageSink(std::move(previous_)); }
  std::vector<std::pair<std::string, unsigned>> shown;

 private:
  SkinMessageSink previous_;
};

}  // namespace skin::testing
