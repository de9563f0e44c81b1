/*
 * Builds the message texts the skin data shows and routes each shown message either to a
 * replaceable sink, kept in one function-local static, or, when that sink is empty, to a modal
 * platform message box over the active window. SetSkinMessageSink swaps the sink and returns the
 * old one, which a caller can later put back.
 */
#include "skin/data/skin_messages.h"

#include "platform/message_box.h"
#include "platform/window.h"
#include "widget/forms.h"

namespace skin {
namespace {

// A function-local static is built on first use, so it exists before any caller reaches it.
SkinMessageSink& Sink() {
  static SkinMessageSink sink;
  return sink;
}

}  // namespace

std::string MsgInternalFormatError(std::string_view skinName) {
  return "Internal format error in the \"" + std::string(skinName) +
         "\" skin. Please, update this skin to latest version.";
}

std::string MsgDirectoryCreationError(std::string_view directory) {
  return std::string(directory) + " directory creation error.";
}

std::string MsgStoredSkinEmpty(std::string_view skinName) {
  return "The stored skin \"" + std::string(skinName) + "\" holds no skin package";
}

std::string MsgStoredSkinWithoutOptions(std::string_view skinName) {
  return "The stored skin \"" + std::string(skinName) + "\" holds no skin options (Options.dat)";
}

void ShowSkinMessage(std::string_view text, unsigned type) {
  if (Sink()) {
    Sink()(text, type);
    return;
  }
  // With no application object, the box gets an empty caption.
  const std::string caption = wg::Application ? wg::Application->Title() : std::string();
  pf::MessageBox(pf::GetActiveWindow(), text, caption, type);
}

SkinMessageSink SetSkinMessageSink(SkinMessageSink sink) {
  // The old sink is moved out before the new one is stored, so the one returned is the one
  // replaced.
  SkinMessageSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace skin
