// What the skin preview's end-to-end test needs besides the program itself:
//   preview_tool record NAME DIR OPTIONS.dat OUT   writes the preview record of that skin, byte for byte, to OUT
//   preview_tool send SOCKET FILE                  sends FILE's bytes as a record; prints the program's answer ("ok"
//                                                  or the reason it refused); 0 when taken, 1 when not
//   preview_tool pixel FILE.png X Y                prints the pixel at (X, Y) as #RRGGBB
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "platform/preview_socket.h"
#include "skin/manage/skin_preview.h"

namespace {

std::vector<std::uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Record(const char* name, const char* dir, const char* optionsPath, const char* out) {
  const auto text = ReadFile(optionsPath);
  std::vector<std::uint8_t> record;
  const std::string why = skin::BuildSkinData({name, dir, std::string(text.begin(), text.end())}, &record);
  if (!why.empty()) {
    std::fprintf(stderr, "preview_tool: %s\n", why.c_str());
    return 1;
  }
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(record.data()), record.size());
  return 0;
}

int Send(const char* socket, const char* file) {
  const std::string why = pf::SendPreviewRecord(socket, ReadFile(file));
  std::puts(why.empty() ? "ok" : why.c_str());
  return why.empty() ? 0 : 1;
}

int Pixel(const char* file, int x, int y) {
  auto image = pf::LoadPng(file);
  if (!image || x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) return 2;
  std::printf("#%06X\n", image->Pixel(x, y) & 0xFFFFFF);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc >= 2 ? argv[1] : "";
  if (command == "record" && argc == 6) return Record(argv[2], argv[3], argv[4], argv[5]);
  if (command == "send" && argc == 4) return Send(argv[2], argv[3]);
  if (command == "pixel" && argc == 5) return Pixel(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  std::fputs("usage: preview_tool record NAME DIR OPTIONS.dat OUT | send SOCKET FILE | pixel FILE.png X Y\n", stderr);
  return 2;
}
