#pragma once
// The messages the skin data shows to the user, and where they go.
//
// A message normally appears in the platform's message box. The command line, which has no window to put a box
// over, sends the same texts to its own sink instead (SetSkinMessageSink).
#include <functional>
#include <string>
#include <string_view>

namespace skin {

// Message box kinds as the platform numbers them: a plain box, or one with the error icon.
inline constexpr unsigned kPlainMessage = 0x0, kErrorMessage = 0x10;

inline constexpr const char* kMsgNotPackedFile = "Loaded data is not a packed Pellumet file";
inline constexpr const char* kMsgDirectoryDoesNotExist = "Directory does not exists.";
inline constexpr const char* kMsgSkinDoesNotExist = "Skin does not exists.";
std::string MsgInternalFormatError(std::string_view skinName);
std::string MsgDirectoryCreationError(std::string_view directory);
std::string MsgStoredSkinEmpty(std::string_view skinName);
std::string MsgStoredSkinWithoutOptions(std::string_view skinName);

// Shows a message to the user: by default in a modal message box captioned with the application title.
void ShowSkinMessage(std::string_view text, unsigned type);

using SkinMessageSink = std::function<void(std::string_view text, unsigned type)>;
// Replaces where messages go (an empty sink restores the message box); answers the sink it replaced.
SkinMessageSink SetSkinMessageSink(SkinMessageSink sink);

}  // namespace skin
