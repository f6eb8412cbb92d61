# The two commands of the project: `make run` and `make test`. Both install missing Debian packages first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps-run deps-test clean

run: deps-run
	cmake -S . -B $(BUILD_DIR) -DTRACKER_BUILD_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vonq-tracker
	cd run && ./vonq-tracker

test: deps-test
	cmake -S . -B $(BUILD_DIR) -DTRACKER_BUILD_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	scripts/with-xvfb.sh ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

build: deps-test
	cmake -S . -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps-run:
	@scripts/install-deps.sh run

deps-test:
	@scripts/install-deps.sh test

# Removes the build tree and the generated data files. Songs in run/data/songs are never touched.
clean:
	rm -rf $(BUILD_DIR)
	find run -maxdepth 1 -type f -delete 2>/dev/null || true
	find run/data -maxdepth 1 -type f -delete 2>/dev/null || true
