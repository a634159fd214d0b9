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

.PHONY: windows-deps windows-prefix windows windows-installer windows-test

windows-deps:
	@./scripts/install-deps --windows

# Built once into ~/.cache/zorvet-mingw/…; with its stamp present this returns at once.
windows-prefix: windows-deps
	@JOBS=$(WIN_JOBS) scripts/cross/build-prefix.sh

windows: windows-prefix
	$(WIN_CMAKE) -S . -B $(WIN_BUILD_DIR) -DZORVET_TESTS=OFF
	cmake --build $(WIN_BUILD_DIR) -j $(WIN_JOBS) --target zorvet
	scripts/windows/dist.sh $(WIN_PREFIX) $(WIN_BUILD_DIR)/zorvet.exe $(WIN_DIST_DIR)

windows-installer: windows
	scripts/windows/installer.sh $(WIN_DIST_DIR) $(WIN_BUILD_DIR)

windows-test: windows-installer
	$(WIN_CMAKE) -S . -B $(WIN_TEST_BUILD_DIR) -DZORVET_TESTS=ON -DZORVET_GUI=OFF \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/scripts/windows/wine-run
	@# One Wine prefix set up before the test programs list their tests in it.
	scripts/windows/wine-run cmd /c exit 0
	cmake --build $(WIN_TEST_BUILD_DIR) -j $(WIN_JOBS)
	cd $(WIN_TEST_BUILD_DIR) && ctest --output-on-failure -j $(WIN_JOBS)
	scripts/windows/smoke.sh $(WIN_DIST_DIR) $(WIN_BUILD_DIR)
