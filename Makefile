# The two everyday commands (see README.md):
#   make run   install missing packages, build, start Scrivo from build/dist
#   make test  install missing packages, build with sanitizers, run every test
#   make fuzz  build the fuzz targets with clang and run each for FUZZ_SECONDS
#   make deb   build and check the Debian package in build-deb (see README.md)
BUILD_DIR      ?= build
BENCH_BUILD_DIR ?= build-bench
TEST_BUILD_DIR ?= build-test
FUZZ_BUILD_DIR ?= build-fuzz
DEB_BUILD_DIR  ?= build-deb
FUZZ_SECONDS   ?= 180
FUZZ_TARGETS   ?=
JOBS           ?= 2
GENERATOR      ?= Ninja

.PHONY: all deps build run test test-build bench fuzz install deb clean format

all: build

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/dist/scrivo

test-build: deps
	cmake -S . -B $(TEST_BUILD_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCRIVO_SANITIZE=ON -DBUILD_TESTING=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)

test: test-build
	ctest --test-dir $(TEST_BUILD_DIR) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DSCRIVO_BUILD_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)
	for b in $(BENCH_BUILD_DIR)/bench/bench_*; do \
		if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; \
	done

# Every target for FUZZ_SECONDS (or only those in FUZZ_TARGETS); fails on any
# finding. Not part of `make test`: see fuzz/README.md.
fuzz:
	bash scripts/install-deps.sh --fuzz
	cmake -S . -B $(FUZZ_BUILD_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSCRIVO_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target scrivo_fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run-fuzzers.sh $(FUZZ_BUILD_DIR) $(FUZZ_TARGETS)

install: build
	cmake --install $(BUILD_DIR)

# Not part of `make test`: a release build of its own, far too slow for it.
deb: deps
	JOBS=$(JOBS) bash scripts/build-deb.sh $(DEB_BUILD_DIR)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(BENCH_BUILD_DIR) $(FUZZ_BUILD_DIR)
