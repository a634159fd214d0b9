# Two commands for a newcomer: `make run` and `make test` (and `make bench`).
JOBS ?= $(shell nproc)
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-test
BENCH_BUILD_DIR ?= build-bench
# The program keeps its data beside its executable, so `make run` starts it
# from a folder of its own that neither a build nor `make clean` touches.
RUN_DIR ?= run
# What earlier versions of `make run` left in the build folder.
DATA_FOLDERS := data backups exports logs updates history_reports tickets

.PHONY: deps run build test bench clean display

deps:
	@./scripts/install-deps

# A build folder is configured once; after that the build re-runs CMake by
# itself whenever a CMakeLists.txt changes.
configure = @test -f $(1)/build.ninja || cmake -S . -B $(1) -G Ninja $(2)

build: deps
	$(call configure,$(BUILD_DIR),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVET_TESTS=OFF)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zorvet

# Qt needs a display unless QT_QPA_PLATFORM names a platform without one
# (offscreen, vnc, ...). Said before building, and ended with make's plain
# "Stop." rather than a failed recipe.
needs_display = $(if $(QT_QPA_PLATFORM),$(filter xcb% wayland%,$(QT_QPA_PLATFORM)),yes)
no_display = $(and $(needs_display),$(if $(DISPLAY)$(WAYLAND_DISPLAY),,yes))

display:
	$(if $(no_display),$(error Zorvet: grafik ekran bulunamadı (DISPLAY ve WAYLAND_DISPLAY boş); ekransız bir makinede `xvfb-run -a make run` ile başlatın),@:)

run: display build
	@mkdir -p $(RUN_DIR)
	@if [ ! -e $(RUN_DIR)/data/brevol.db ] && [ -f $(BUILD_DIR)/data/brevol.db ]; then \
	  echo "make run: $(BUILD_DIR)/ içindeki veriler $(RUN_DIR)/ klasörüne kopyalanıyor"; \
	  for d in $(DATA_FOLDERS); do if [ -d $(BUILD_DIR)/$$d ]; then cp -a $(BUILD_DIR)/$$d $(RUN_DIR)/; fi; done; \
	fi
	@ln -f $(BUILD_DIR)/zorvet $(RUN_DIR)/zorvet 2>/dev/null || cp -f $(BUILD_DIR)/zorvet $(RUN_DIR)/zorvet
	./$(RUN_DIR)/zorvet

test: deps
	$(call configure,$(TEST_BUILD_DIR),-DCMAKE_BUILD_TYPE=Debug -DZORVET_SANITIZE=ON -DZORVET_TESTS=ON)
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	$(call configure,$(BENCH_BUILD_DIR),-DCMAKE_BUILD_TYPE=Release -DZORVET_TESTS=OFF -DZORVET_BENCH=ON)
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)
	@set -e; for b in $(BENCH_BUILD_DIR)/bench/bench_*; do \
	  if [ -x "$$b" ] && [ -f "$$b" ]; then echo "== $$b"; "$$b"; fi; \
	done

# The build folders only; the data under $(RUN_DIR)/ stays.
clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(BENCH_BUILD_DIR)

include scripts/windows/windows.mk
