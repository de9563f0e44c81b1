// The real program started as the program's own benchmarks start it: on a headless desktop of 1280 x 800 with the
// stored layouts and skin, its main window shown and every message handled.
#pragma once

#include <memory>

#include "app/start_up.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/system.h"

struct HeadlessProgram {
  HeadlessProgram() {
    pf::InstallHeadlessDesktop({1280, 800});
    pf::SetNumberFormat({".", ","});
    app::StartOptions options;
    options.exePath = "/usr/bin/tornavel";
    program = std::make_unique<app::Program>(options);
    program->MainForm().Show();
    pf::PumpMessages();
  }
  ~HeadlessProgram() {
    program.reset();
    pf::PumpMessages();
  }
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  std::unique_ptr<app::Program> program;
};
