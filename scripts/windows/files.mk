# Read by the Windows goals of windows.mk only: zorvet.exe, the dist folder and
# the installer. The folder and the installer are remade only when a file they
# are made of changed (their stamps sit in the build folder), so a `make
# windows-test` after `make windows-installer` rebuilds neither.
WIN_EXE := $(WIN_BUILD_DIR)/zorvet.exe
WIN_DIST_STAMP := $(WIN_BUILD_DIR)/dist.stamp
WIN_INSTALLER_STAMP := $(WIN_BUILD_DIR)/installer.stamp
# What dist.sh copies, and the prefix's stamp (rewritten only by a new prefix).
WIN_DIST_INPUTS := $(wildcard $(shell scripts/windows/dist.sh --inputs $(WIN_PREFIX) $(WIN_EXE)) \
                     $(WIN_PREFIX)/zorvet-prefix.stamp)

.PHONY: dist installer FORCE

dist: $(WIN_DIST_STAMP)
installer: $(WIN_INSTALLER_STAMP)

# Always asked for; Ninja knows whether zorvet.exe is current, make then reads its time.
$(WIN_EXE): FORCE
	$(WIN_CMAKE) -S . -B $(WIN_BUILD_DIR) -DZORVET_TESTS=OFF
	cmake --build $(WIN_BUILD_DIR) -j $(WIN_JOBS) --target zorvet

# A folder or an installer that is gone is made again whatever its stamp says.
WIN_DIST_GONE := $(if $(wildcard $(WIN_DIST_DIR)/zorvet.exe),,FORCE)
WIN_INSTALLER_GONE := $(if $(wildcard $(WIN_BUILD_DIR)/Zorvet-*-setup.exe),,FORCE)

$(WIN_DIST_STAMP): $(WIN_EXE) $(WIN_DIST_INPUTS) $(WIN_DIST_GONE)
	scripts/windows/dist.sh $(WIN_PREFIX) $(WIN_EXE) $(WIN_DIST_DIR)
	@touch $@

$(WIN_INSTALLER_STAMP): $(WIN_DIST_STAMP) scripts/windows/installer.sh scripts/windows/zorvet.nsi CMakeLists.txt \
                        $(WIN_INSTALLER_GONE)
	scripts/windows/installer.sh $(WIN_DIST_DIR) $(WIN_BUILD_DIR)
	@touch $@
