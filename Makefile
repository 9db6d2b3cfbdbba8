# Front door: installs what is missing, then drives CMake.
BUILD      ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
PREFIX     ?= /usr/local
DESTDIR    ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps test-deps build build-all run test unit e2e asan clang format check-format \
        check-curses check-layers check-man deb check-deb bench fuzz fuzz-replay install clean

# What building and running the program needs; the tests need more.
deps:
	@scripts/install-deps program

test-deps:
	@scripts/install-deps test

# The program alone (and its manual page). A new tree is configured without the unit tests
# and benchmarks; a tree that has them keeps them, so that this and build-all never undo each
# other's configuration.
build: deps
	[ -f $(BUILD)/CMakeCache.txt ] || \
	    cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVEKTARIS_TESTS=OFF -DVEKTARIS_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target vektaris compressed_documents

# The same tree with the unit tests and the benchmark programs.
build-all: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVEKTARIS_TESTS=ON -DVEKTARIS_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/vektaris

unit: build-all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

e2e: build-all
	tests/e2e/run $(BUILD)/vektaris

asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVEKTARIS_SANITIZE=ON -DVEKTARIS_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The program, its tests, benchmarks and fuzz targets compiled with clang++ as well, warnings
# as errors, instrumented as the fuzz targets need. Building is the check: no optimisation, no
# debug information, and the tests, which the other trees run, are not run here (not even to
# list them); the fuzz targets run only over their seeds (fuzz-replay).
clang: test-deps
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= \
	    -DVEKTARIS_FUZZ=ON -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
	cmake --build $(CLANG_BUILD) -j $(JOBS)

# Each fuzz target once over each input of its seed corpus, no fuzzing.
fuzz-replay: clang
	@fuzz/replay $(CLANG_BUILD)

format: test-deps
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

check-format: test-deps
	@scripts/check-format

check-curses: test-deps
	@scripts/check-curses

check-layers:
	@scripts/check-layers

check-man: test-deps
	@scripts/check-man

# The package is built with dpkg-buildpackage from whatever the tree holds, into $(BUILD),
# with JOBS jobs unless DEB_BUILD_OPTIONS says otherwise.
deb:
	@scripts/install-deps package
	@DEB_BUILD_OPTIONS="parallel=$(JOBS) $$DEB_BUILD_OPTIONS" scripts/make-deb $(BUILD)

# Two package builds at once, JOBS jobs between them.
check-deb: test-deps
	@DEB_BUILD_OPTIONS="parallel=$$(( ($(JOBS) + 1) / 2 )) $$DEB_BUILD_OPTIONS" scripts/check-deb

# The end-to-end tests run last, so that they can also run the sanitizer build's binary.
test: check-format check-curses check-layers check-man unit asan fuzz-replay check-deb
	tests/e2e/run $(BUILD)/vektaris $(ASAN_BUILD)/vektaris

bench: build-all
	@bench/run $(BUILD)

fuzz: test-deps
	@fuzz/run

# The same files as the package: the program stripped, the manual page, the bash completion,
# the copyright and the changelog.
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --strip

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) build-fuzz
