# Front door of the build. `make play` and `make test` do everything on a fresh Debian machine.
BUILD     ?= build
JOBS      ?= $(shell nproc)
TEST_JOBS ?= $(JOBS)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test play bench clean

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

clean:
	rm -rf $(BUILD)
