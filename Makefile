# The commands of the README: `make run`, `make test` and `make bench`.
# Each installs the Debian packages the project needs when any is missing.

PACKAGES := cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev libvterm-dev ncurses-term \
            libsixel-dev libpng-dev zlib1g-dev console-setup-linux \
            xterm xvfb xfonts-terminus imagemagick tmux \
            libcups2-dev cups-daemon
# The yardsticks of `make bench` besides the build's own.
BENCH_PACKAGES := less
BUILD_DIR ?= build
CMAKE_FLAGS ?=

.PHONY: run test bench build deps clean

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
# yardsticks in one run and prints the table (see the README).
bench: EXTRA_PACKAGES = $(BENCH_PACKAGES)
bench: build
	cmake --build $(BUILD_DIR) --target bench_programs
	$(BUILD_DIR)/bench/corvan_bench $(BUILD_DIR)/corvan $(BUILD_DIR)/bench/bare_curses data \
	  $(BUILD_DIR)/bench-work

clean:
	rm -rf $(BUILD_DIR)
