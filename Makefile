# The two everyday commands (see README.md):
#   make run   install missing packages, build, start Scrivo from build/dist
#   make test  install missing packages, build with sanitizers, run every test
BUILD_DIR      ?= build
BENCH_BUILD_DIR ?= build-bench
TEST_BUILD_DIR ?= build-test
JOBS           ?= 2
GENERATOR      ?= Ninja

.PHONY: all deps build run test test-build bench install clean format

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

install: build
	cmake --install $(BUILD_DIR)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(BENCH_BUILD_DIR)
