// A skinned label of the main window painting itself: "FINISHED SURFACE ROUGHNESS " in Tahoma 12 on the form, in
// the stored skin's label colour asked of its parent; and the web address under the pointer in its hover look.
// Goal on the development machine: a label paint under 20 us.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "skin/controls/skinned_labels.h"
#include "widget/forms.h"

namespace {

struct Window {
  Window() {
    pf::InstallHeadlessDesktop();
    application = std::make_unique<wg::TApplication>(nullptr);
    form = wg::Make<wg::TForm>(application.get());
    form->SetBounds(0, 0, 273, 231);
    manager = wg::Make<skin::TsSkinManager>(form);
    std::ifstream in(ALUMINIUM_PACKAGE, std::ios::binary);
    skin::TsStoredSkin& stored = *manager->InternalSkins().Add();
    stored.Name = "Aluminium (internal)";
    stored.PackedData() = wg::TMemoryStream(
        std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    manager->SetSkinName("Aluminium (internal)");
    form->Show();
  }
  template <class Label>
  Label* Make(const char* caption, int height) {
    auto* label = wg::Make<Label>(form);
    label->SetParent(form);
    label->Font().SetName("Tahoma");
    label->Font().SetHeight(height);
    label->SetCaption(caption);
    return label;
  }
  std::unique_ptr<wg::TApplication> application;
  wg::TForm* form = nullptr;
  skin::TsSkinManager* manager = nullptr;
};

void PaintOver(benchmark::State& state, skin::TsCustomLabel& label) {
  if (!label.SkinActive()) state.SkipWithError("the stored skin is not active");
  wg::TBitmap target(label.Width(), label.Height());
  pf::Dc* dc = target.Canvas().Handle();
  for (auto _ : state) {
    label.Perform(pf::WM_PAINT, reinterpret_cast<pf::WParam>(dc));
    benchmark::DoNotOptimize(target.Image()->Bits());
  }
}

void BM_LabelPaint(benchmark::State& state) {
  Window window;
  PaintOver(state, *window.Make<skin::TsLabel>("FINISHED SURFACE ROUGHNESS ", -12));
}
BENCHMARK(BM_LabelPaint)->Unit(benchmark::kMicrosecond);

void BM_WebLabelHoverPaint(benchmark::State& state) {
  Window window;
  auto* web = window.Make<skin::TsWebLabel>("www.tornavel.example", -11);
  web->Perform(wg::CM_MOUSEENTER);
  PaintOver(state, *web);
}
BENCHMARK(BM_WebLabelHoverPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
