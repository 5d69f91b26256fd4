# Two commands on a fresh machine: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench bench-build install deb asan fuzz tsan clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/krel "$(CURDIR)"

test: build
	scripts/run-tests $(BUILD)

# Every benchmark program compiled, none run; in the same build, so that what the tests built is reused.
bench-build: configure
	cmake -S . -B $(BUILD) -DKREL_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

bench: bench-build
	bench/run $(BUILD)

# To /usr/local unless PREFIX says otherwise; DESTDIR stages it for a package.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same files, installing to /usr.
deb: build
	cd $(BUILD) && cpack -G DEB

# The core library's tests under AddressSanitizer and UndefinedBehaviorSanitizer.
# Optimised a little and with line tables only, as the sanitizers advise: their reports still name
# the lines, and the build and the runs cost far less than at -O0 with full debug information.
SANITIZER_OPT = -O1 -g1 -fno-omit-frame-pointer
ASAN_CONFIGURE = cmake -S . -B $(ASAN_BUILD) -G Ninja -DKREL_SANITIZE=ON -DKREL_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_C_FLAGS_DEBUG=$(SANITIZER_OPT)" "-DCMAKE_CXX_FLAGS_DEBUG=$(SANITIZER_OPT)"
asan: deps
	$(ASAN_CONFIGURE)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target krel_core_tests
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 scripts/run-tests $(ASAN_BUILD) -L core

# The repository readers fuzzed for a bounded time under the same sanitizers.
FUZZ_SECONDS ?= 60
fuzz: deps
	$(ASAN_CONFIGURE)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target krel_fuzz_readers
	scripts/fuzz-readers $(ASAN_BUILD) $(FUZZ_SECONDS)

# The core library's tests under ThreadSanitizer.
TSAN_FLAGS = -fsanitize=thread -fno-omit-frame-pointer
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DKREL_CORE_ONLY=ON -DKREL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$(SANITIZER_OPT) -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$(SANITIZER_OPT) -DNDEBUG" \
	  "-DCMAKE_C_FLAGS=$(TSAN_FLAGS)" "-DCMAKE_CXX_FLAGS=$(TSAN_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread"
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target krel_core_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  scripts/run-tests $(TSAN_BUILD) -L core

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
