# Two commands for a newcomer: `make run` and `make test` (and `make bench`).
JOBS ?= $(shell nproc)
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-test
BENCH_BUILD_DIR ?= build-bench

.PHONY: deps run build test bench clean

deps:
	@./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVET_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zorvet

run: build
	./$(BUILD_DIR)/zorvet

test: deps
	cmake -S . -B $(TEST_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVET_SANITIZE=ON -DZORVET_TESTS=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVET_TESTS=OFF -DZORVET_BENCH=ON
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)
	@set -e; for b in $(BENCH_BUILD_DIR)/bench/bench_*; do \
	  if [ -x "$$b" ] && [ -f "$$b" ]; then echo "== $$b"; "$$b"; fi; \
	done

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(BENCH_BUILD_DIR)

include scripts/windows/windows.mk
