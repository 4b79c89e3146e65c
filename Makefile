# `make test`: install what is missing, build with the sanitizers (clang, with the fuzz targets
# and the libraries they reach instrumented for libFuzzer, docs/fuzzing.md), run every test.
# `make run`: install what is missing, build an optimised program without the sanitizers (and
# what its install takes, so `cmake --install` of that folder works) and start it from the
# build tree, where it finds its data files.
# `make deb`: install what is missing, build an optimised program for /usr with Debian's
# hardening flags and make the Debian package zephorin_<version>_<arch>.deb in build-deb/ with
# CPack.
# `make fuzz`: the fuzz targets of that same build (docs/fuzzing.md), every target run
# FUZZ_SECONDS; it builds only what the targets need.
# `make random-sessions`: random editor sessions of the program tests beyond the seeds make
# test runs (docs/fuzzing.md): SESSION_MINUTES of sessions from seed SESSION_SEED on, or
# SESSION_COUNT sessions, SESSION_STEPS steps each.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
FUZZ_JOBS ?= $(JOBS)
RUN_DIR ?= build-run
DEB_DIR ?= build-deb
SESSION_SEED ?= 1000
SESSION_COUNT ?= 0
SESSION_MINUTES ?= 10
SESSION_STEPS ?= 100

.PHONY: test deps configure build clean fuzz run deb random-sessions

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DZEPH_SANITIZE=ON -DZEPH_FUZZ=ON -DZEPH_WERROR=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

run: deps
	cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DZEPH_SANITIZE=OFF -DZEPH_WERROR=OFF -DZEPH_BUILD_TESTS=OFF -DZEPH_BUILD_BENCH=OFF \
	  -DZEPH_BUILD_FUZZ=OFF
	cmake --build $(RUN_DIR) -j $(JOBS) --target zephorin zeph_dictionary zeph_install_parts
	$(RUN_DIR)/src/app/zephorin $(ARGS)

deb: deps
	cmake -S . -B $(DEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DZEPH_SANITIZE=OFF -DZEPH_WERROR=OFF -DZEPH_BUILD_TESTS=OFF -DZEPH_BUILD_BENCH=OFF \
	  -DZEPH_BUILD_FUZZ=OFF -DZEPH_HARDEN=ON
	cmake --build $(DEB_DIR) -j $(JOBS)
	cd $(DEB_DIR) && cpack -G DEB
	@ls $(DEB_DIR)/*.deb

fuzz: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target fuzz_targets
	fuzz/run.sh $(BUILD_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

random-sessions: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target program_tests
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ZEPH_SESSION_SEED=$(SESSION_SEED) ZEPH_SESSION_COUNT=$(SESSION_COUNT) \
	  ZEPH_SESSION_MINUTES=$(SESSION_MINUTES) ZEPH_SESSION_STEPS=$(SESSION_STEPS) \
	  $(BUILD_DIR)/tests/program/program_tests --gtest_filter=RandomSessionsTest.SeedsFromTheEnvironment

clean:
	rm -rf $(BUILD_DIR)
