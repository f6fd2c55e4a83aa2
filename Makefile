# Front door of the build. `make play` and `make test` do everything on a fresh Debian machine.
BUILD     ?= build
JOBS      ?= $(shell nproc)
TEST_JOBS ?= $(JOBS)
CMAKE_FLAGS ?=
CLANG_BUILD ?= build-clang

.PHONY: all deps configure build test play bench clang clean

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

clean:
	rm -rf $(BUILD)
