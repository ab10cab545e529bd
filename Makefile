# The two commands of the README: `make run` and `make test`.
# Both install the Debian packages the project needs when any is missing.

PACKAGES := cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev libvterm-dev ncurses-term \
            libsixel-dev libpng-dev zlib1g-dev console-setup-linux \
            xterm xvfb xfonts-terminus imagemagick tmux \
            libcups2-dev cups-daemon \
            libcairo2-dev libpaper-dev libfontconfig-dev fonts-dejavu-core poppler-utils
BUILD_DIR ?= build
CMAKE_FLAGS ?=

.PHONY: run test build deps clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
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

clean:
	rm -rf $(BUILD_DIR)
