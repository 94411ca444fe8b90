# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# ON fails the build on any compiler warning; CI sets it (.ci/run). Unset, a build
# folder keeps what it was configured with (OFF by default).
DRAGRESIZE_WARNINGS_AS_ERRORS ?=
WARNINGS_FLAG = $(if $(DRAGRESIZE_WARNINGS_AS_ERRORS),-DDRAGRESIZE_WARNINGS_AS_ERRORS=$(DRAGRESIZE_WARNINGS_AS_ERRORS))

# Build output is one line that says what is being built; compiler diagnostics and
# errors still show in full. VERBOSE=1 shows everything.
QUIET := scripts/quiet
MAKEFLAGS += --no-print-directory
# CMAKE_FLAGS apply when $(BUILD) is first configured; after that its cache's own
# settings stand.
CONFIGURE = cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(CMAKE_FLAGS)) $(WARNINGS_FLAG)

.PHONY: all build demo test bootstrap clean sanitize bench docs windows test-windows

all: build

bootstrap:
	@scripts/bootstrap

# Everything: the libraries, the demo, the examples, the tests and the benchmarks.
build: bootstrap
	@$(QUIET) "Building everything in $(BUILD)/" $(CONFIGURE) '&&' cmake --build $(BUILD) -j $(JOBS)

# Only the demo program and the libraries it links.
demo: bootstrap
	@$(QUIET) "make demo: building the demo program ($(BUILD)/app/Project1) and the libraries it links" \
	  $(CONFIGURE) '&&' cmake --build $(BUILD) -j $(JOBS) --target Project1
	@echo "make demo: starting $(BUILD)/app/Project1"
	@$(BUILD)/app/Project1

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# `make sanitize`: the unit tests, the demo's leak check (start, presses, drags, close),
# the example host's and designer's end-to-end tests and a short run of every fuzz
# target, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer;
# LeakSanitizer reports at exit.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
FUZZ_SECONDS ?= 20
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0

sanitize: bootstrap
	@$(QUIET) "make sanitize: building everything with clang, ASan and UBSan in $(SANITIZE_BUILD)/" \
	  cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  "-DCMAKE_C_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)" -DDRAGRESIZE_BUILD_FUZZERS=ON \
	  $(WARNINGS_FLAG) \
	  '&&' cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest -L unit --output-on-failure -j $(JOBS)
	python3 tests/leak/demo_leak_check.py --program $(SANITIZE_BUILD)/app/Project1 \
	  --probe $(SANITIZE_BUILD)/tests/e2e/x11probe --artifacts $(SANITIZE_BUILD)/leak
	$(SANITIZE_ENV) python3 tests/e2e/host_test.py --program $(SANITIZE_BUILD)/examples/host/DragResizeHost \
	  --probe $(SANITIZE_BUILD)/tests/e2e/x11probe --artifacts $(SANITIZE_BUILD)/e2e-host
	$(SANITIZE_ENV) python3 tests/e2e/designer_test.py --program $(SANITIZE_BUILD)/examples/designer/DragResizeDesigner \
	  --probe $(SANITIZE_BUILD)/tests/e2e/x11probe --artifacts $(SANITIZE_BUILD)/e2e-designer
	$(SANITIZE_ENV) fuzz/run $(SANITIZE_BUILD) $(FUZZ_SECONDS)

# `make bench`: our benchmarks and the Qt Graphics View peer (installed by the bootstrap
# when missing), built in release mode and run alternately, headless and in real windows
# on a private Xvfb; prints the tables and the targets, and redraws docs/images/bench.png.
# Takes minutes. Not part of `make test`, which only builds our benchmarks. At most 8
# build jobs: the machine is shared while the figures are taken.
BENCH_JOBS ?= $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)
bench:
	@scripts/bootstrap --bench
	@$(QUIET) "make bench: building the benchmarks in build-bench-release/" \
	  cmake -S . -B build-bench-release -DCMAKE_BUILD_TYPE=Release \
	  '&&' cmake --build build-bench-release -j $(BENCH_JOBS) --target dragresize_bench dragresize_memory \
	  dragresize_startup dragresize_window dragresize_first_frame Project1
	python3 bench/run.py --build build-bench-release --jobs $(BENCH_JOBS)

# `make docs`: the API reference, HTML pages from the header comments, in
# build-docs/html/ (open build-docs/html/index.html). Any Doxygen warning fails it.
docs:
	@scripts/bootstrap --docs
	@echo "make docs: writing the API reference to build-docs/html/index.html"
	@doxygen docs/reference/Doxyfile

# `make windows`: the Windows build in build-windows/, cross-compiled by Debian's
# mingw-w64 (scripts/bootstrap --windows installs it, Wine and GoogleTest's sources):
# the libraries over the canvas's own rasterizer and GDI text, the Win32 backend, the
# demo (build-windows/app/Project1.exe, with its manifest and version record), the
# example host and designer on the Win32 backend, and the test programs.
# `make test-windows`: the unit tests under Wine on a private Xvfb, one ctest test per
# program (through the toolchain's emulator, scripts/wine-run); the Win32 backend driven
# from the X side with xdotool (tests/windows/win32_x11_test.py); then the end-to-end
# suites under Wine, through the harness's --runner: the demo's on Project1.exe
# (tests/e2e/demo_test.py), which also plays one session on it and on the Linux demo
# ($(BUILD)/app/Project1, built here when missing) and compares their client areas, the
# example host's on DragResizeHost.exe and the designer's on DragResizeDesigner.exe. The
# Wine prefix lives in the build tree and is made on the first run (about 20 s).
WINDOWS_BUILD ?= build-windows
WINDOWS_JOBS ?= $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)
WINDOWS_PREFIX = $(CURDIR)/$(WINDOWS_BUILD)/wine-prefix
WINE_RUN = $(CURDIR)/scripts/wine-run --prefix=$(WINDOWS_PREFIX)
# The toolchain is read on the first configure only; naming it again makes CMake warn.
WINDOWS_TOOLCHAIN = $(if $(wildcard $(WINDOWS_BUILD)/CMakeCache.txt),,--toolchain cmake/toolchains/mingw-w64-x86_64.cmake)

windows:
	@scripts/bootstrap --windows
	@$(QUIET) "make windows: cross-building for Windows in $(WINDOWS_BUILD)/" \
	  cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WARNINGS_FLAG) \
	  '&&' cmake --build $(WINDOWS_BUILD) -j $(WINDOWS_JOBS)

# The X-side helper (x11probe) is a host program: it comes from the Linux build, with
# the Linux demo the Windows one is compared with.
PROBE = $(BUILD)/tests/e2e/x11probe

test-windows: windows
	@$(QUIET) "make test-windows: building the Linux demo ($(BUILD)/app/Project1) to compare with" \
	  $(CONFIGURE) '&&' cmake --build $(BUILD) -j $(WINDOWS_JOBS) --target Project1 x11probe
	python3 tests/e2e/harness.py run -- sh -c 'cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(WINDOWS_JOBS); \
	  s=$$?; $(WINE_RUN) --stop; exit $$s'
	python3 tests/windows/win32_x11_test.py --runner "$(WINE_RUN)" \
	  --program $(WINDOWS_BUILD)/tests/windows/win32_backend_tests.exe --probe $(PROBE) \
	  --artifacts $(WINDOWS_BUILD)/artifacts/x11
	python3 tests/e2e/demo_test.py --runner "$(WINE_RUN)" --program $(WINDOWS_BUILD)/app/Project1.exe \
	  --probe $(PROBE) --reference $(BUILD)/app/Project1 \
	  --artifacts $(WINDOWS_BUILD)/artifacts/demo
	python3 tests/e2e/host_test.py --runner "$(WINE_RUN)" --program $(WINDOWS_BUILD)/examples/host/DragResizeHost.exe \
	  --probe $(PROBE) --artifacts $(WINDOWS_BUILD)/artifacts/host
	python3 tests/e2e/designer_test.py --runner "$(WINE_RUN)" \
	  --program $(WINDOWS_BUILD)/examples/designer/DragResizeDesigner.exe \
	  --probe $(PROBE) --artifacts $(WINDOWS_BUILD)/artifacts/designer

clean:
	rm -rf $(BUILD)
