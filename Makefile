# Front door: installs what is missing, then drives CMake.
BUILD      ?= build
ASAN_BUILD ?= build-asan
PREFIX     ?= /usr/local
DESTDIR    ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build run test unit e2e asan format check-format bench fuzz install clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/vektaris

unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

e2e: build
	tests/e2e/run $(BUILD)/vektaris

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVEKTARIS_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

check-format: deps
	@scripts/check-format

# The end-to-end tests run last, so that they can also run the sanitizer build's binary.
test: check-format unit asan
	tests/e2e/run $(BUILD)/vektaris $(ASAN_BUILD)/vektaris

bench: build
	@bench/run $(BUILD)

fuzz: deps
	@fuzz/run

install: build
	install -d $(DESTDIR)$(PREFIX)/bin $(DESTDIR)$(PREFIX)/share/man/man1
	install -m 755 $(BUILD)/vektaris $(DESTDIR)$(PREFIX)/bin/vektaris
	install -m 644 vektaris.1 $(DESTDIR)$(PREFIX)/share/man/man1/vektaris.1

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
