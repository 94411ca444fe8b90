# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all build demo test bootstrap clean sanitize bench

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@if [ -x $(BUILD)/app/Project1 ]; then $(BUILD)/app/Project1; \
	else echo "The demo program is not built yet."; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# `make sanitize`: the unit tests, the demo's leak check (start, presses, drags, close)
# and a short run of every fuzz target, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer; LeakSanitizer reports at exit.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
FUZZ_SECONDS ?= 20
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0

sanitize: bootstrap
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  "-DCMAKE_C_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)" -DDRAGRESIZE_BUILD_FUZZERS=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest -L unit --output-on-failure -j $(JOBS)
	python3 tests/leak/demo_leak_check.py --program $(SANITIZE_BUILD)/app/Project1 \
	  --probe $(SANITIZE_BUILD)/tests/e2e/x11probe --artifacts $(SANITIZE_BUILD)/leak
	$(SANITIZE_ENV) fuzz/run $(SANITIZE_BUILD) $(FUZZ_SECONDS)

# `make bench`: our benchmarks and the Qt Graphics View peer (installed by the bootstrap
# when missing), built in release mode and run alternately, headless and in real windows
# on a private Xvfb; prints the tables and the targets, and redraws docs/images/bench.png.
# Takes minutes. Not part of `make test`, which only builds our benchmarks. At most 8
# build jobs: the machine is shared while the figures are taken.
BENCH_JOBS ?= $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)
bench:
	@scripts/bootstrap --bench
	cmake -S . -B build-bench-release -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench-release -j $(BENCH_JOBS) --target dragresize_bench dragresize_memory \
	  dragresize_startup dragresize_window dragresize_first_frame Project1
	python3 bench/run.py --build build-bench-release --jobs $(BENCH_JOBS)

clean:
	rm -rf $(BUILD)
