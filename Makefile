# Tavrilo: set-up, build, run, test and benchmarks on Debian 12.
#   make run    start the demo station (simulated spectrometer; under Xvfb when no display is set)
#   make test   build and run every test headless through ctest
#   make bench  run the benchmarks

BUILD   ?= build
JOBS    ?= $(shell nproc)
SUDO    := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES := g++ cmake ninja-build pkg-config \
            qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-multimedia-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            xvfb xauth fonts-noto-cjk socat ccache
SCREEN  ?= 1366x768x24

.PHONY: all setup configure build run test bench format clean

all: build

# Installs the Debian packages the project needs, only when some are missing.
setup:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja: CMakeLists.txt | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The demo station runs from its own folder (build/demo), where its settings,
# references and formula file are made from the simulated spectrometer.
run: build
	@mkdir -p $(BUILD)/demo && cp -f $(BUILD)/Tavrilo $(BUILD)/demo/Tavrilo
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display set: starting the station under Xvfb ($(SCREEN))."; \
	  cd $(BUILD)/demo && xvfb-run -a -s "-screen 0 $(SCREEN)" ./Tavrilo; \
	else \
	  cd $(BUILD)/demo && ./Tavrilo; \
	fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j $(JOBS)

bench: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/tavrilo-bench

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
