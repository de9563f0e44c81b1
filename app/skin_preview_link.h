#pragma once
// The skin preview between two Tornavels of one user: the running program listens on its preview socket and hands
// each record to its application window as the data-copy message; `tornavel --send-preview FOLDER [--watch]` makes
// the record from a skin folder and sends it.
#include <memory>
#include <string>

namespace pf {
class PreviewSocket;
}

namespace app {

// Listens at path for skin previews, delivered to the application window. A record that fails its checks, and any
// other refusal, is one line on the standard error; the program goes on. Null (with one line on the standard error
// saying why) when there can be no socket there.
std::unique_ptr<pf::PreviewSocket> OpenPreviewSocket(const std::string& path);

// Sends the skin folder as a preview to the program listening at socketPath; with `watch`, sends it again each time
// the folder's Options.dat changes, until the process is interrupted. Answers the exit code.
int SendSkinPreview(const std::string& folder, bool watch, const std::string& socketPath);

}  // namespace app
