# The two commands of the README: `make play` and `make check`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: all play check build includes test asan fuzz bench clean deps-play deps-check deps-pictures contact-sheet level-maps pictures

all: build

deps-play:
	@bash tools/ensure-deps.sh play
deps-check:
	@bash tools/ensure-deps.sh check
deps-pictures:
	@bash tools/ensure-deps.sh pictures

build: deps-play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# Only what playing needs: the program and its bundle, no test program.
play: deps-play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target plim
	$(BUILD)/plim $(ARGS)

# The layers' include rules (see the README's layout).
includes:
	bash tools/check-includes.sh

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

check: includes test asan fuzz

# Every outfit's cells with their ids in one picture, for review:
# $(BUILD)/contact-sheet.png.
contact-sheet: deps-play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target contact-sheet

bench: deps-check
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLIM_BENCH=ON -DPLIM_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target benches
	@status=0; for b in build-bench/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || { echo "$$b failed" >&2; status=1; }; done; exit $$status

# A map picture of every level in $(BUILD)/level-maps, for review.
level-maps: deps-play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target level-maps

# Every review picture in docs/pictures, drawn anew from the content and the
# stored replays (tools/pictures.sh says which picture shows what).
pictures: deps-pictures
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target plim plim-viewsheet plim-contentc
	bash tools/pictures.sh $(BUILD) docs/pictures

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz
