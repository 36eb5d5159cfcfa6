# The two commands of the README: `make play` and `make check`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: all play check build test asan fuzz bench clean deps-play deps-check contact-sheet

all: build

deps-play:
	@bash tools/ensure-deps.sh play
deps-check:
	@bash tools/ensure-deps.sh check

build: deps-play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

play: build
	@if [ -x $(BUILD)/plim ]; then $(BUILD)/plim $(ARGS); \
	else echo "There is nothing to play yet: the game program is not built in this version."; fi

test: deps-check
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan: deps-check
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPLIM_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Short, bounded fuzzing runs of the decoders (skipped where clang is missing).
fuzz: deps-check
	bash tools/run-fuzz.sh

check: test asan fuzz

# Every outfit's cells with their ids in one picture, for review:
# $(BUILD)/contact-sheet.png.
contact-sheet: deps-play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target contact-sheet

bench: deps-check
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPLIM_BENCH=ON -DPLIM_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz
