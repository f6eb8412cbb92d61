# The two commands of the project: `make run` and `make test`. Both install missing Debian packages first.
# `make check` is the quick loop while working: format, build and the tests that need no end-to-end run.
# `make install`, `make uninstall` and `make deb` install the program like any other on the machine.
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

# The tests that start threads, built with ThreadSanitizer: the sound outputs' and the live sound's threads
# (SoundOutputs, LiveSound) and the watcher of a sound output that is opened again (ReopeningOutput), the
# export's thread (ExportSound, F3Export), and the window's start, which loads
# the GL driver on a thread of its own while the window maps (WindowSurface).
THREADS_TARGETS = tracker_output_tests tracker_sound_tests tracker_export_tests tracker_gl_tests
THREADS_TESTS = '^(SoundOutputs|LiveSound|ReopeningOutput|ExportSound|F3Export|WindowSurface)'
# LP_NUM_THREADS=0 as the program sets it in StartGlfw (the window tests call glfwInit themselves): Mesa's
# software driver then draws on the calling thread. Left to start its own workers, llvmpipe's threads were
# reported racing on a mutex inside swrast_dri.so that they synchronise in uninstrumented code; the program
# never runs them.
THREADS_ENV = LP_NUM_THREADS=0 \
              TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizer/tsan.supp

# Installing and packaging build in a tree of their own, without the tests, with the run folder inside it (so
# the demo song and the data files come from the generators, never from run/) and with Debian's hardening
# flags from dpkg-buildflags. `make install` honours PREFIX and DESTDIR as usual; `make uninstall` removes what
# the last `make install` listed, under the same DESTDIR.
PACKAGE_BUILD_DIR ?= build-package
PREFIX ?= /usr/local
BUILD_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

.PHONY: run test check format build deps-run deps-test deps-format deps-package clean install uninstall deb package-build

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
	  ctest --test-dir $(THREADS_BUILD_DIR) -R $(THREADS_TESTS) --output-on-failure -j $(JOBS)

# The quick loop while working: the format check, the build, and every test but the end-to-end ones (which
# start the real program and take minutes), in BUILD_DIR. `make test` runs all of it and more.
check: deps-test
	scripts/check-format.sh
	cmake -S . -B $(BUILD_DIR) -DTRACKER_BUILD_TESTS=ON -DTRACKER_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	scripts/with-xvfb.sh ctest --test-dir $(BUILD_DIR) -LE e2e --output-on-failure -j $(JOBS)

# Rewrites every project source in place to follow .clang-format.
format: deps-format
	scripts/check-format.sh --fix

build: deps-test
	cmake -S . -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program and everything `make install` and `make deb` put into the tree, built for installing.
package-build: deps-package
	cmake -S . -B $(PACKAGE_BUILD_DIR) -DTRACKER_BUILD_TESTS=OFF -DTRACKER_RUN_DIR=$(abspath $(PACKAGE_BUILD_DIR))/run \
	      -DCMAKE_C_FLAGS="$$($(BUILD_FLAGS) CFLAGS) $$($(BUILD_FLAGS) CPPFLAGS)" \
	      -DCMAKE_CXX_FLAGS="$$($(BUILD_FLAGS) CXXFLAGS) $$($(BUILD_FLAGS) CPPFLAGS)" \
	      -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILD_FLAGS) LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$$($(BUILD_FLAGS) LDFLAGS)"
	cmake --build $(PACKAGE_BUILD_DIR) -j $(JOBS)

# Refreshes the desktop's caches of song types and menu entries for an install into the live system (no
# DESTDIR); a package's are refreshed by the dpkg triggers of shared-mime-info and desktop-file-utils.
REFRESH_DESKTOP = if [ -z "$(DESTDIR)" ]; then \
	  if command -v update-mime-database >/dev/null; then update-mime-database "$(PREFIX)/share/mime"; fi; \
	  if command -v update-desktop-database >/dev/null; then update-desktop-database -q "$(PREFIX)/share/applications"; fi; \
	fi

install: package-build
	DESTDIR="$(DESTDIR)" cmake --install $(PACKAGE_BUILD_DIR) --prefix "$(PREFIX)"
	cp $(PACKAGE_BUILD_DIR)/install_manifest.txt $(PACKAGE_BUILD_DIR)/installed-files.txt
	@$(REFRESH_DESKTOP)

uninstall:
	DESTDIR="$(DESTDIR)" cmake --build $(PACKAGE_BUILD_DIR) --target uninstall
	@$(REFRESH_DESKTOP)

# vonq-tracker_<version>_<architecture>.deb in this folder, in place of one made before.
deb: package-build
	rm -rf $(PACKAGE_BUILD_DIR)/deb vonq-tracker_*.deb
	cpack -G DEB --config $(PACKAGE_BUILD_DIR)/CPackConfig.cmake -B $(abspath $(PACKAGE_BUILD_DIR))/deb
	cp $(PACKAGE_BUILD_DIR)/deb/vonq-tracker_*.deb .
	@ls -l vonq-tracker_*.deb

deps-run:
	@scripts/install-deps.sh run

deps-test:
	@scripts/install-deps.sh test

deps-format:
	@scripts/install-deps.sh format

deps-package:
	@scripts/install-deps.sh package

# Removes the build trees, the generated data files and the package. Songs in run/data/songs are never touched.
clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(THREADS_BUILD_DIR) $(PACKAGE_BUILD_DIR) vonq-tracker_*.deb
	find run -maxdepth 1 -type f -delete 2>/dev/null || true
	find run/data -maxdepth 1 -type f -delete 2>/dev/null || true
