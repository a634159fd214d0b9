# The Windows program, cross-built with MinGW-w64: `make windows`,
# `make windows-installer`, `make windows-test`. None of these is part of
# `make run` or `make test`.
WIN_BUILD_DIR ?= build-windows
WIN_TEST_BUILD_DIR ?= build-windows-test
WIN_DIST_DIR ?= dist/windows/Zorvet
WIN_JOBS ?= $(JOBS)
WIN_PREFIX = $(shell scripts/cross/build-prefix.sh --print)
WIN_CMAKE = cmake -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/scripts/cross/mingw-toolchain.cmake \
  -DZORVET_MINGW_PREFIX=$(WIN_PREFIX) -DQT_HOST_PATH=/usr -DCMAKE_BUILD_TYPE=Release
# The folder and the installer are files made from their inputs, in a makefile
# of their own that only these goals read (its inputs ask for the prefix).
WIN_FILES = $(MAKE) --no-print-directory -f scripts/windows/files.mk WIN_BUILD_DIR=$(WIN_BUILD_DIR) \
  WIN_DIST_DIR=$(WIN_DIST_DIR) WIN_JOBS=$(WIN_JOBS) WIN_PREFIX=$(WIN_PREFIX) WIN_CMAKE="$(WIN_CMAKE)"

.PHONY: windows-deps windows-prefix windows windows-installer windows-test

windows-deps:
	@./scripts/install-deps --windows

# Built once into ~/.cache/zorvet-mingw/…; with its stamp present this returns at once.
windows-prefix: windows-deps
	@JOBS=$(WIN_JOBS) scripts/cross/build-prefix.sh

windows: windows-prefix
	@$(WIN_FILES) dist

windows-installer: windows-prefix
	@$(WIN_FILES) installer

# The test programs run in a Wine prefix of the test build folder's own (its
# own wineserver and temporary folders), so two clones test at once; so does
# a ctest started by hand there, through the emulator.
WIN_TEST_WINEPREFIX = $(abspath $(WIN_TEST_BUILD_DIR))/wine
windows-test: windows-installer
	@# The DLL check refuses a redistributable that Windows itself lacks.
	scripts/windows/check-imports-test.sh
	@# The runner tells a flaky test from one Wine never started.
	scripts/windows/run-tests-test.sh
	@# The prefix's sources: the pinned versions, never an unpatched one.
	scripts/cross/sources-test.sh
	$(WIN_CMAKE) -S . -B $(WIN_TEST_BUILD_DIR) -DZORVET_TESTS=ON -DZORVET_GUI=OFF \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/env;ZORVET_WINEPREFIX=$(WIN_TEST_WINEPREFIX);$(CURDIR)/scripts/windows/wine-run"
	@# The Wine prefix set up once, before the test programs list their tests in it.
	ZORVET_WINEPREFIX=$(WIN_TEST_WINEPREFIX) scripts/windows/wine-run cmd /c exit 0
	cmake --build $(WIN_TEST_BUILD_DIR) -j $(WIN_JOBS)
	scripts/windows/run-tests.sh $(WIN_TEST_BUILD_DIR) $(WIN_JOBS)
	scripts/windows/smoke.sh $(WIN_DIST_DIR) $(WIN_TEST_BUILD_DIR)
