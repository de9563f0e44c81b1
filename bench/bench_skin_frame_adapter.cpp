// The control adapter walking a skinned form under the stored skin: a form of 40 plain labels and 20 edits that no
// class list names, as each skin announcement and every control-list change walks it again. The labels are
// recoloured (their colours were saved at the first walk), the edits asked whether they are skinned and looked up
// in the 23 lists. Goal on the development machine: a walk under 200 us, so that announcing a skin stays
// unnoticeable on forms far larger than this program's.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "skin/frame/control_adapter.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "widget/forms.h"
#include "widget/stdctrls.h"

namespace {

struct Window {
  Window() {
    pf::InstallHeadlessDesktop();
    application = std::make_unique<wg::TApplication>(nullptr);
    manager = wg::Make<skin::TsSkinManager>(application.get());
    std::ifstream in(ALUMINIUM_PACKAGE, std::ios::binary);
    skin::TsStoredSkin& stored = *manager->InternalSkins().Add();
    stored.Name = "Aluminium (internal)";
    stored.PackedData() = wg::TMemoryStream(
        std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    manager->SetSkinName("Aluminium (internal)");
    form = application->CreateForm<wg::TForm>();
    form->SetBounds(0, 0, 640, 480);
    for (int i = 0; i < 40; ++i) {
      auto* label = wg::Make<wg::TLabel>(form);
      label->SetParent(form);
      label->SetBounds(10 + (i % 4) * 150, 10 + (i / 4) * 20, 140, 16);
      label->SetCaption("Label");
    }
    for (int i = 0; i < 20; ++i) {
      auto* edit = wg::Make<wg::TEdit>(form);
      edit->SetParent(form);
      edit->SetBounds(10 + (i % 4) * 150, 230 + (i / 4) * 24, 140, 21);
      edit->HandleNeeded();
    }
    provider = skin::AttachFrameProvider(*form);
    form->Show();
    pf::PumpMessages();
  }
  std::unique_ptr<wg::TApplication> application;
  skin::TsSkinManager* manager = nullptr;
  wg::TForm* form = nullptr;
  skin::TsSkinProvider* provider = nullptr;
};

void BM_AdapterWalk(benchmark::State& state) {
  Window window;
  skin::TacCtrlAdapter* adapter = window.provider->Adapter();
  if (!adapter || window.provider->SavedLabelColors().size() != 40) {
    state.SkipWithError("the adapter did not take the form's labels");
    return;
  }
  for (auto _ : state) {
    adapter->AddAllItems();
    benchmark::DoNotOptimize(adapter->Count());
  }
}
BENCHMARK(BM_AdapterWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
