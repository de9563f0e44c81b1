// Painting the main window's largest sections of the stored skin, as its controls and frame paint their caches:
// the 169 x 25 Calculate button in each state over the form's image, the whole window's "FORM" image with its
// frame (267 x 206 client, 4-pixel borders and a 26-pixel title), and the smoothing resize of a 31 x 31 masked
// part to the button's size. Goals on the development machine: a button state under 50 us, the form under
// 300 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/aluminium_package.h"
#include "skin/data/options_text.h"
#include "skin/data/skin_common_data.h"
#include "skin/data/skin_package.h"
#include "skin/manage/skin_manager.h"
#include "skin/paint/mask_drawing.h"
#include "skin/paint/section_painting.h"
#include "skin/render/bitmap32.h"

namespace {

constexpr int kFormWidth = 267 + 2 * 4, kFormHeight = 206 + 26 + 4;

// The stored skin loaded once, its masks owned by a manager as the program's are.
struct LoadedSkin {
  LoadedSkin() : manager(nullptr), data(&manager) {
    wg::TMemoryStream packed(bench::AluminiumPackage());
    skin::TacSkinConvertor sc;
    sc.AttachPackedData(&packed);
    skin::ReadSkinPackage(sc);
    sc.ReleasePackedData();
    wg::TMemIniFile options(true);
    skin::LoadOptionsText(options, sc.Options->Memory(), static_cast<std::size_t>(sc.Options->Size()));
    data.LoadSkin(options, skin::TacSkinImageSource(&sc, ""));
  }
  skin::TsSkinManager manager;
  skin::TacSkinCommonData data;
};

LoadedSkin& Skin() {
  static LoadedSkin skin;
  return skin;
}

// The form's image, as the button's parent.
std::unique_ptr<pf::Bitmap> FormImage() {
  std::unique_ptr<pf::Bitmap> form = skin::NewBitmap32(kFormWidth, kFormHeight);
  const skin::TCacheInfo none{nullptr, 0, 0, pf::CLR_KEY, {}, false};
  skin::PaintSection(Skin().data.GetSkinIndex("FORM"), none, -1, -1, &Skin().data, form.get(), {0, 0}, form->Bounds(),
                     0);
  return form;
}

void BM_ButtonState(benchmark::State& state) {
  const int button = Skin().data.GetSkinIndex("BUTTON");
  std::unique_ptr<pf::Bitmap> form = FormImage();
  // The Calculate button lies at (49, 124) of the client area, below the title and the left border.
  const skin::TCacheInfo parent{form.get(), 49 + 4, 124 + 26, pf::CLR_KEY, {}, true};
  std::unique_ptr<pf::Bitmap> cache = skin::NewBitmap32(169, 25);
  for (auto _ : state) {
    skin::PaintSection(button, parent, -1, -1, &Skin().data, cache.get(), {0, 0}, cache->Bounds(),
                       static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(cache->Bits());
  }
  state.SetLabel("goal: under 50 us");
}
BENCHMARK(BM_ButtonState)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FormImage(benchmark::State& state) {
  const int form = Skin().data.GetSkinIndex("FORM");
  const skin::TCacheInfo none{nullptr, 0, 0, pf::CLR_KEY, {}, false};
  std::unique_ptr<pf::Bitmap> image = skin::NewBitmap32(kFormWidth, kFormHeight);
  for (auto _ : state) {
    skin::PaintSection(form, none, -1, -1, &Skin().data, image.get(), {0, 0}, image->Bounds(), 0);
    benchmark::DoNotOptimize(image->Bits());
  }
  state.SetLabel("goal: under 300 us");
}
BENCHMARK(BM_FormImage)->Unit(benchmark::kMicrosecond);

void BM_ResampleMitchell(benchmark::State& state) {
  std::unique_ptr<pf::Bitmap> part = skin::NewBitmap32(31, 31);
  for (int y = 0; y < 31; ++y) {
    for (int x = 0; x < 31; ++x) part->SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 8 * 65536 + y * 8));
  }
  for (auto _ : state) benchmark::DoNotOptimize(skin::ResampleMitchell(*part, 169, 25));
}
BENCHMARK(BM_ResampleMitchell)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
