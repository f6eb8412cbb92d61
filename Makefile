# The two commands of the project: `make run` and `make test`. Both install missing Debian packages first.
BUILD_DIR ?= build
# A second build tree for the sanitizer run, with its own run folder so that it never overwrites the
# executable and the data files that `make run` and the end-to-end tests use.
SANITIZE_BUILD_DIR ?= build-asan
THREADS_BUILD_DIR ?= build-tsan
JOBS ?= $(shell nproc)

# The unit and integration tests built with AddressSanitizer and UndefinedBehaviorSanitizer. The end-to-end
# tests (they start the plain executable) and the fuzzer (it carries its own sanitizers) run in BUILD_DIR.
SANITIZE_TARGETS = tracker_core_tests tracker_editor_tests tracker_engine_tests tracker_export_tests tracker_files_tests \
                   tracker_platform_tests tracker_screen_tests tracker_tools_tests \
                   tracker_gl_tests tracker_sound_tests tracker_dialog_tests
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1 \
               LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
               UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The tests where threads meet (the sound thread, the export's thread) built with ThreadSanitizer.
THREADS_TARGETS = tracker_output_tests tracker_sound_tests tracker_export_tests
THREADS_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizer/tsan.supp

.PHONY: run test format build deps-run deps-test deps-format clean

run: deps-run
	cmake -S . -B $(BUILD_DIR) -DTRACKER_BUILD_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vonq-tracker
	cd run && ./vonq-tracker

# The format check comes first so that a formatting slip fails in seconds, before the long builds.
test: deps-test
	scripts/check-format.sh
	cmake -S . -B $(BUILD_DIR) -DTRACKER_BUILD_TESTS=ON -DTRACKER_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	scripts/with-xvfb.sh ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	cmake -S . -B $(SANITIZE_BUILD_DIR) -DTRACKER_BUILD_TESTS=ON -DTRACKER_WARNINGS_AS_ERRORS=ON \
	      -DTRACKER_SANITIZE=ON -DTRACKER_RUN_DIR=$(abspath $(SANITIZE_BUILD_DIR))/run
	cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS) --target $(SANITIZE_TARGETS)
	$(SANITIZE_ENV) scripts/with-xvfb.sh \
	  ctest --test-dir $(SANITIZE_BUILD_DIR) -L 'unit|integration' --output-on-failure -j $(JOBS)
	cmake -S . -B $(THREADS_BUILD_DIR) -DTRACKER_BUILD_TESTS=ON -DTRACKER_WARNINGS_AS_ERRORS=ON \
	      -DTRACKER_SANITIZE_THREADS=ON -DTRACKER_RUN_DIR=$(abspath $(THREADS_BUILD_DIR))/run
	cmake --build $(THREADS_BUILD_DIR) -j $(JOBS) --target $(THREADS_TARGETS)
	$(THREADS_ENV) scripts/with-xvfb.sh \
	  ctest --test-dir $(THREADS_BUILD_DIR) -R '^(SoundOutputs|LiveSound|ExportSound|F3Export)' \
	        --output-on-failure -j $(JOBS)

# Rewrites every project source in place to follow .clang-format.
format: deps-format
	scripts/check-format.sh --fix

build: deps-test
	cmake -S . -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps-run:
	@scripts/install-deps.sh run

deps-test:
	@scripts/install-deps.sh test

deps-format:
	@scripts/install-deps.sh format

# Removes the build trees and the generated data files. Songs in run/data/songs are never touched.
clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(THREADS_BUILD_DIR)
	find run -maxdepth 1 -type f -delete 2>/dev/null || true
	find run/data -maxdepth 1 -type f -delete 2>/dev/null || true
