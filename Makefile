# Tavrilo: set-up, build, run, test and benchmarks on Debian 12.
#   make run    build the station and its demo folder only, then start it (simulated
#               spectrometer; under Xvfb when no display is set)
#   make test   build and run every test headless through ctest: the Linux build's,
#               then the Windows build's under Wine (make test-linux / test-windows alone)
#   make bench  run the benchmarks
#   make build-windows  cross-build for Windows: Tavrilo.exe, tavrilo-reprocess.exe, every
#               test and the program folder Tavrilo-win64.zip, against the Windows Qt
#               (make windows-qt: built once per machine, see docs/windows.md)
#   make test-asan  the whole test suite built with AddressSanitizer and UBSan (build-asan)
#   make test-tsan  the station tests that involve threads, under ThreadSanitizer (build-tsan)
#   make fuzz   every libFuzzer harness of the core parsers for FUZZ_SECONDS each (build-fuzz)
#   make format / format-check  apply .clang-format to every source / fail on one that differs

BUILD   ?= build
JOBS    ?= $(shell nproc)
# Compiler cache hits across clones in other folders.
export CCACHE_BASEDIR ?= $(CURDIR)
# ...and for the files compiled with precompiled headers.
export CCACHE_SLOPPINESS ?= pch_defines,time_macros
SUDO    := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES := g++ cmake ninja-build pkg-config \
            qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-multimedia-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            xvfb xauth fonts-noto-cjk socat ccache libeigen3-dev clang-format libsqlite3-dev
# Only for the fuzz build: clang 14 with its sanitizer and libFuzzer runtimes.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
SCREEN  ?= 1366x768x24
# The Windows cross-build and what it needs: mingw-w64 with posix threads,
# GoogleTest sources, Wine to run the tests, the Japanese locale's sources for
# ANSI code page 932, faketime to run both tools at one time, and Tcl to make
# SQLite's single-file source.
BUILD_WIN ?= build-win
WIN_PACKAGES := g++-mingw-w64-x86-64-posix googletest wine wine64 locales faketime tcl libsqlite3-dev


# The optimisation and debug information of a build, for C and C++ alike.
build_flags = -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(1) -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(1) -DNDEBUG"

ASAN_BUILD   ?= build-asan
TSAN_BUILD   ?= build-tsan
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
SANITIZE     := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
# The sanitizer builds optimise less and keep line tables only: a sanitizer's
# report still names file and line, and the build takes half the time of -O2 -g.
SANITIZER_OPT := $(call build_flags,-O1 -g1)

# Installs the Debian packages named in $(1) that are missing.
define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
endef

.PHONY: all setup setup-fuzz setup-windows configure build build-windows windows-qt run test test-linux test-windows test-asan test-tsan fuzz bench format format-check clean

all: build

# Installs the Debian packages the project needs, only when some are missing.
setup:
	$(call install_missing,$(PACKAGES))

setup-fuzz:
	$(call install_missing,$(FUZZ_PACKAGES))

# The same for the Windows bits; no recommended extras (Wine's would pull in a desktop).
setup-windows:
	@missing=$$(for p in $(WIN_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

# The Linux build keeps full debug information for a developer's debugger;
# CI, which only runs the tests, sets LINUX_DEBUG_INFO=-g1 (line tables: a
# failing test's backtrace still names file and line) and compiles a third less.
LINUX_DEBUG_INFO ?= -g
$(BUILD)/build.ninja: CMakeLists.txt | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(call build_flags,-O2 $(LINUX_DEBUG_INFO))

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The Windows build: the core and its tests, Tavrilo.exe, the station's window
# tests, the operator driver of the end-to-end run and the program folder
# Tavrilo-win64.zip, against the lean Windows Qt that cmake/windows-qt.sh
# builds once per machine from Debian's qt6-base sources (cached in
# /var/cache/tavrilo; it prints the Qt's folder). The Linux build gives the
# sample settings and the programs to compare with, so that one is named here.
windows-qt: setup-windows
	@cmake/windows-qt.sh

# No debug information: the program folder ships stripped and a test under
# Wine names its failing case, not source lines; a third less compiling, and
# objects a tenth the size to link.
$(BUILD_WIN)/build.ninja: CMakeLists.txt | setup-windows
	qt=$$(cmake/windows-qt.sh) && sqlite=$$(cmake/windows-sqlite.sh) && \
	$$qt/bin/qt-cmake -S . -B $(BUILD_WIN) -G Ninja \
	  -DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRILO_BENCH=OFF -DTAVRILO_HOST_BUILD=$(abspath $(BUILD)) \
	  $(call build_flags,-O2) \
	  -DTAVRILO_SQLITE_AMALGAMATION=$$sqlite

build-windows: build setup-windows $(BUILD_WIN)/build.ninja
	cmake --build $(BUILD_WIN) -j $(JOBS)

# The demo station runs from its own folder (build/demo), where its settings,
# references and formula file are made from the simulated spectrometer.
# Only the station and the demo folder it reads are built: no tests, no benchmarks.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target Tavrilo demo_station
	@mkdir -p $(BUILD)/demo && cp -f $(BUILD)/Tavrilo $(BUILD)/demo/Tavrilo
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display set: starting the station under Xvfb ($(SCREEN))."; \
	  cd $(BUILD)/demo && xvfb-run -a -s "-screen 0 $(SCREEN)" ./Tavrilo; \
	else \
	  cd $(BUILD)/demo && ./Tavrilo; \
	fi

test: test-linux
	@$(MAKE) --no-print-directory test-windows

test-linux: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j $(JOBS)

# Every Windows program runs under Wine through cmake/wine-run.sh (quiet, no
# display, a private prefix and Japanese locale inside $(BUILD_WIN)); the
# end-to-end run makes a fresh prefix of its own.
test-windows: build-windows
	cd $(BUILD_WIN) && ctest --output-on-failure --timeout 300 -j $(JOBS)

# The same tests built with gcc's AddressSanitizer and UBSan: any memory
# fault, leak of our own or undefined behaviour fails the test that met it.
$(ASAN_BUILD)/build.ninja: CMakeLists.txt | setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRILO_BENCH=OFF $(SANITIZER_OPT) \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)"

test-asan: setup $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/faults/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --timeout 600 -j $(JOBS)

# ThreadSanitizer over the station tests where the serial link's thread meets
# the user-interface thread (label "threads"): only what they need is built.
# Qt itself is not instrumented; tests/faults/tsan.supp names what is Qt's.
TSAN := -fsanitize=thread -fno-omit-frame-pointer
$(TSAN_BUILD)/build.ninja: CMakeLists.txt | setup
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRILO_BENCH=OFF $(SANITIZER_OPT) \
	  -DCMAKE_CXX_FLAGS="$(TSAN)" -DCMAKE_EXE_LINKER_FLAGS="$(TSAN)"

test-tsan: setup $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target station_tests_io
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:history_size=7:suppressions=$(CURDIR)/tests/faults/tsan.supp \
	  ctest --output-on-failure --timeout 600 -j $(JOBS) -L threads

# libFuzzer harnesses: clang, the core alone, coverage and sanitizers on.
$(FUZZ_BUILD)/build.ninja: CMakeLists.txt | setup-fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DTAVRILO_CORE_ONLY=ON -DTAVRILO_FUZZ=ON -DTAVRILO_TESTS=OFF -DTAVRILO_BENCH=OFF

fuzz: setup-fuzz $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/tavrilo-bench

FORMATTED := src tests bench demo fuzz
format: setup
	find $(FORMATTED) -name '*.cpp' -o -name '*.h' | xargs clang-format -i

format-check: setup
	find $(FORMATTED) -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(BUILD_WIN) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
