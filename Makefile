# The README's two commands are `make run` and `make test`. Both install what is missing first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD_RELEASE := build/release
BUILD_ASAN := build/asan

# Debian packages the build, the tests and the program need.
PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev \
            zlib1g-dev libjpeg-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev \
            libx11-dev libxext-dev xvfb xdotool openbox xcompmgr xclip fonts-liberation2 xauth clang libclang-rt-dev clang-format \
            locales dpkg-dev lintian desktop-file-utils appstream groff-base man-db x11-utils

.PHONY: run test test-fast test-asan bench deps build build-asan clean install package sample lint

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  line="apt-get update && apt-get install -y --no-install-recommends $$(echo $$missing)"; \
	  if [ "$$(id -u)" = 0 ]; then echo "installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else echo "Missing packages. Run as root:"; echo "  $$line"; exit 1; fi; \
	fi

# Configured again whenever this file changes, so a build folder always has the settings written here.
$(BUILD_RELEASE)/build.ninja: Makefile | deps
	cmake -S . -B $(BUILD_RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORNAVEL_WERROR=ON
	@touch $@

$(BUILD_ASAN)/build.ninja: Makefile | deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTORNAVEL_SANITIZE=ON -DTORNAVEL_WERROR=ON
	@touch $@

build: deps $(BUILD_RELEASE)/build.ninja
	cmake --build $(BUILD_RELEASE) -j $(JOBS)

build-asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# On a display the real window; without one, the main window rendered on the headless desktop to a PNG.
run: build
	@if [ -n "$$DISPLAY" ]; then $(BUILD_RELEASE)/app/tornavel; \
	else $(BUILD_RELEASE)/app/tornavel --headless --screenshot $(CURDIR)/build/tornavel.png; fi

# The optimised run alone, for daily work.
test-fast: build
	cd $(BUILD_RELEASE) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS)

test: test-asan test-fast

# The house rules: every source laid out as .clang-format says, and every include within the layer table
# (tools/layers.txt).
lint: deps
	@tools/check_format.sh
	@tools/check_layers.sh
	@echo "lint: layout and layers hold"

# The Aluminium skin's sheet: every section in each state, docs/aluminium-sample.png.
sample: build
	cmake --build $(BUILD_RELEASE) --target aluminium_sample

bench: build
	@for b in $(BUILD_RELEASE)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The program, its icons and its desktop entry, for the current user unless PREFIX says otherwise.
PREFIX ?= $(HOME)/.local
install: build
	cmake --install $(BUILD_RELEASE) --prefix $(PREFIX)

# The Debian package of the optimised build, build/release/tornavel_VERSION_ARCH.deb: the programs, the desktop entry,
# the icons, the metainfo and the manual pages. Install it with `apt install ./build/release/tornavel_*.deb`.
package: build
	cd $(BUILD_RELEASE) && cpack -G DEB

clean:
	rm -rf build
