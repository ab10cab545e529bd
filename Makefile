# The commands of the README: `make run`, `make test`, `make package`,
# `make bench` and `make fuzz`.
# Each first installs the Debian packages it needs when any is missing:
# the program's own for `make run`, those and the packaging tools for
# `make package`, and everything, the tests' too, for `make test`.

PROGRAM_PACKAGES := cmake ninja-build g++ pkg-config libncurses-dev libtermkey-dev \
                    libsixel-dev libpng-dev zlib1g-dev libcups2-dev console-setup-linux \
                    libcairo2-dev libpaper-dev libfontconfig-dev fonts-dejavu-core
# The package includes the window, which needs SDL2 and libvterm.
PACKAGING_PACKAGES := dpkg-dev file debhelper libsdl2-dev libvterm-dev
# The terminal matrix's emulators and what drives them (tests/terminal_matrix):
# X terminals under Xvfb, foot under sway, xterm.js in Chromium (its npm
# packages come through npm, which a Node.js from elsewhere may bring along).
MATRIX_PACKAGES := x11-utils xdotool mlterm kitty konsole screen sway foot grim wtype \
                   fonts-terminus-otb chromium nodejs python3 $(if $(shell command -v npm),,npm)
TEST_PACKAGES := libgtest-dev libgmock-dev libvterm-dev ncurses-term clang-format \
                 xterm xvfb xfonts-terminus imagemagick tmux cups-daemon poppler-utils man-db \
                 libsdl2-dev xdotool desktop-file-utils $(MATRIX_PACKAGES)
# `make bench` reads the terminal back through libvterm, opens its
# yardstick file with less, and measures the window on Xvfb against xterm.
BENCH_PACKAGES := libvterm-dev less libsdl2-dev libxtst-dev xvfb xterm xfonts-terminus
# `make fuzz` needs clang with libFuzzer as well.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
BUILD_DIR ?= build
CMAKE_FLAGS ?=
# Further arguments for ctest, such as -L or -E to choose tests.
CTEST_FLAGS ?=
FUZZ_BUILD_DIR ?= build-fuzz
# Seconds each fuzz target runs.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := control_record handoff_block doc_viewer console_font terminal_answers key_decoder \
                page_layout

CONFIGURE := cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

.PHONY: run test package bench build deps clean fuzz

# Installs those of PACKAGES that are missing.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -qq && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq $$missing; \
	fi

# Builds the program; a new build folder leaves the tests out.
build:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PROGRAM_PACKAGES)"
	@[ -f $(BUILD_DIR)/build.ninja ] || $(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR)

# Runs the program in run/, the way a user's folder would hold it: the
# shipped documentation is copied in when missing, the stand-in main module
# whenever the build's is newer; the user's Corvan.ctl is kept.
run: build
	@mkdir -p run
	@for f in data/Corvan.Doc data/Read.me; do \
	  [ -f "$$f" ] && [ ! -e "run/$$(basename $$f)" ] && cp "$$f" run/ || true; \
	done
	@if [ -f $(BUILD_DIR)/CVMain.ovl ] && { [ ! -e run/CVMain.ovl ] || [ $(BUILD_DIR)/CVMain.ovl -nt run/CVMain.ovl ]; }; then \
	  cp -p $(BUILD_DIR)/CVMain.ovl run/.CVMain.ovl.new && mv -f run/.CVMain.ovl.new run/CVMain.ovl; \
	fi
	cd run && ../$(BUILD_DIR)/corvan

# Builds and runs every test, with the tests in the build and warnings as
# errors, as a developer's build has them.
test:
	@$(MAKE) --no-print-directory deps \
	  PACKAGES="$(PROGRAM_PACKAGES) $(PACKAGING_PACKAGES) $(TEST_PACKAGES)"
	@grep -qx 'BUILD_TESTING:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt 2>/dev/null && \
	 grep -qx 'CORVAN_WERROR:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt || \
	 $(CONFIGURE) -DBUILD_TESTING=ON -DCORVAN_WERROR=ON
	cmake --build $(BUILD_DIR)
	cd $(BUILD_DIR) && ctest --output-on-failure $(CTEST_FLAGS)

# Builds the Debian packages with dpkg-buildpackage and debian/ in
# $(BUILD_DIR)/debs: corvan, corvan-print and corvan-graphics
# (<name>_<version>-<revision>_<arch>.deb) and their -dbgsym packages.
package:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PROGRAM_PACKAGES) $(PACKAGING_PACKAGES)"
	sh packaging/build-debs.sh $(BUILD_DIR)/debs

# Figures of the program's costs, printed (never part of the tests): the
# bytes the graphics presentations send, then start, waiting, printing,
# viewing and animation measured against their yardsticks in one run (see
# the README). The configure runs again so that it finds libvterm.
bench:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PROGRAM_PACKAGES) $(BENCH_PACKAGES)"
	@[ -f $(BUILD_DIR)/build.ninja ] || $(CONFIGURE) -DBUILD_TESTING=OFF
	cmake -S . -B $(BUILD_DIR) > /dev/null
	cmake --build $(BUILD_DIR) --target bench_programs
	$(BUILD_DIR)/bench/graphics_bytes
	$(BUILD_DIR)/bench/corvan_bench $(BUILD_DIR)/corvan $(BUILD_DIR)/bench/bare_curses data \
	  $(BUILD_DIR)/bench-work
	[ ! -x $(BUILD_DIR)/bench/window_bench ] || $(BUILD_DIR)/bench/window_bench \
	  $(BUILD_DIR)/corvan-window $(BUILD_DIR)/corvan data $(BUILD_DIR)/bench-work

# Builds the fuzz targets with clang, AddressSanitizer and UBSan, and runs
# each for FUZZ_SECONDS from the seeds in fuzz/corpus; new inputs it finds
# go to $(FUZZ_BUILD_DIR)/corpus, findings (crash-*) to $(FUZZ_BUILD_DIR).
fuzz:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PROGRAM_PACKAGES) $(FUZZ_PACKAGES)"
	@[ -f $(FUZZ_BUILD_DIR)/build.ninja ] || CXX=clang++-14 CC=clang-14 cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVAN_FUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD_DIR) --target fuzz_targets
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD_DIR)/corpus/$$t && \
	  echo "== fuzzing $$t for $(FUZZ_SECONDS) s" && \
	  (cd $(FUZZ_BUILD_DIR) && ./fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	     corpus/$$t $(CURDIR)/fuzz/corpus/$$t) || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR)
