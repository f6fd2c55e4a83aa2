# Front door of the build. `make play` and `make test` do everything on a fresh Debian machine.
BUILD     ?= build
JOBS      ?= $(shell nproc)
TEST_JOBS ?= $(JOBS)
CMAKE_FLAGS ?=
CLANG_BUILD ?= build-clang
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
SANITIZE_BUILD ?= build-sanitize

.PHONY: all deps configure build test play bench clang fuzz sanitize difficulty clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS) --timeout 600

play: build
	@bash scripts/play.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# Everything built again with Clang 14, for its warnings; not part of `make test`.
clang: deps
	@command -v clang++-14 > /dev/null || { echo "make clang: clang++-14 is not installed (apt-get install clang-14)"; exit 1; }
	cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 $(CMAKE_FLAGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS)

# The fuzz targets of tests/fuzz/ built with Clang 14 as libFuzzer programs (with ASan and
# UBSan) into build-fuzz/, then each run for FUZZ_SECONDS from its seed corpus; what a run finds
# is kept in build-fuzz/crashes/NAME/. Not part of `make test`; needs clang-14 installed.
fuzz: deps
	@command -v clang++-14 > /dev/null || { echo "make fuzz: clang++-14 is not installed (apt-get install clang-14 libclang-rt-14-dev)"; exit 1; }
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DTIVRA_FUZZ=ON -DTIVRA_BUILD_DESKTOP=OFF -DTIVRA_BUILD_BENCH=OFF \
	  "-DCMAKE_C_FLAGS=$(FUZZ_FLAGS)" "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
  -fsanitize-ignorelist=$(CURDIR)/tests/fuzz/sanitizer-ignorelist.txt

# Everything built with AddressSanitizer and UndefinedBehaviorSanitizer (GCC) into
# build-sanitize/, then the whole test suite and SIM_MOVES seeded simulator moves on every
# shipped level; any report fails it. `.ci/run` runs it after `make test`.
SIM_MOVES ?= 2000
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DTIVRA_BUILD_BENCH=OFF \
	  "-DCMAKE_C_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" $(CMAKE_FLAGS)
	$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(TEST_JOBS) --timeout 900
	$(SANITIZE_ENV) bash scripts/sim-soak.sh $(SANITIZE_BUILD) $(SIM_MOVES)

SANITIZE_FLAGS = -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow \
  -fno-omit-frame-pointer
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The difficulty report: the difficulty bot plays every shipped level PLAYS times on the game
# screen, headless, on every core, and writes docs/difficulty.md, .svg and .json, and the star
# thresholds of assets/config/LevelScore.csv that its wins justify. Not part of `make test`.
PLAYS ?= 100
difficulty: build
	$(BUILD)/tools/tivra-autoplay --plays $(PLAYS) --json docs/difficulty.json --markdown docs/difficulty.md \
	  --svg docs/difficulty.svg --write-scores assets/config/LevelScore.csv

clean:
	rm -rf $(BUILD)
