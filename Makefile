# The commands of the README: `make run`, `make test` and `make bench`.
# Each installs the Debian packages the project needs when any is missing.

PACKAGES := cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev libvterm-dev libtermkey-dev ncurses-term \
            libsixel-dev libpng-dev zlib1g-dev console-setup-linux \
            xterm xvfb xfonts-terminus imagemagick tmux \
            libcups2-dev cups-daemon \
            libcairo2-dev libpaper-dev libfontconfig-dev fonts-dejavu-core poppler-utils
# The yardsticks of `make bench` besides the build's own.
BENCH_PACKAGES := less
# `make fuzz` needs clang with libFuzzer as well.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
BUILD_DIR ?= build
CMAKE_FLAGS ?=
FUZZ_BUILD_DIR ?= build-fuzz
# Seconds each fuzz target runs.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := control_record handoff_block doc_viewer console_font terminal_answers key_decoder \
                page_layout

.PHONY: run test bench build deps clean fuzz

deps:
	@missing=""; \
	for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

build: deps
	@[ -f $(BUILD_DIR)/build.ninja ] || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)

# Runs the program in run/, the way a user's folder would hold it.
run: build
	@mkdir -p run
	@for f in data/Corvan.Doc data/Read.me $(BUILD_DIR)/CVMain.ovl; do \
	  [ -f "$$f" ] && [ ! -e "run/$$(basename $$f)" ] && cp "$$f" run/ || true; \
	done
	cd run && ../$(BUILD_DIR)/corvan

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure

# Measures start, waiting, printing, viewing and animation against their
# yardsticks in one run and prints the table (see the README), after the
# bytes the graphics presentations send. Figures only, never asserted.
bench: EXTRA_PACKAGES = $(BENCH_PACKAGES)
bench: build
	cmake --build $(BUILD_DIR) --target bench_programs
	$(BUILD_DIR)/bench/graphics_bytes
	$(BUILD_DIR)/bench/corvan_bench $(BUILD_DIR)/corvan $(BUILD_DIR)/bench/bare_curses data \
	  $(BUILD_DIR)/bench-work

# Builds the fuzz targets with clang, AddressSanitizer and UBSan, and runs
# each for FUZZ_SECONDS from the seeds in fuzz/corpus; new inputs it finds
# go to $(FUZZ_BUILD_DIR)/corpus, findings (crash-*) to $(FUZZ_BUILD_DIR).
fuzz:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(FUZZ_PACKAGES)"
	@[ -f $(FUZZ_BUILD_DIR)/build.ninja ] || CXX=clang++-14 CC=clang-14 cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVAN_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD_DIR) --target fuzz_targets
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD_DIR)/corpus/$$t && \
	  echo "== fuzzing $$t for $(FUZZ_SECONDS) s" && \
	  (cd $(FUZZ_BUILD_DIR) && ./fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	     corpus/$$t $(CURDIR)/fuzz/corpus/$$t) || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR)
