# Taplumo: the two commands of the README are `make run` and `make test`.
SHELL := /bin/bash
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
HEADLESS := build/headless
WINDOWS := build/windows

.PHONY: all deps build build-headless build-windows test unit e2e run bench soak fuzz screenshots clean

all: build

deps:
	@tools/deps.sh

build-headless: deps
	@cmake -S . -B $(HEADLESS) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(HEADLESS) -j $(JOBS)

build-windows: deps
	@cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WINDOWS) -j $(JOBS)

# Both programs end up at build/windows/taplumo.exe and build/windows/taplumo-classic.exe.
build: build-headless build-windows

# Unit tests on the headless backend, then the real programs under Wine.
test: build
	@tools/test.sh

unit: build-headless
	@cd $(HEADLESS) && ctest --output-on-failure

e2e: build
	@tests/e2e/run.sh

run: build
	@tools/run.sh

# Evidence, none of it part of `make test` (tools/bench, tools/soak, fuzz/, tools/screenshots):
#   make bench        Google Benchmarks + CPU and memory under Wine -> build/bench/report.md (BENCH_SECONDS=20)
#   make soak         mixed input, layout switches and settings windows for SOAK_MINUTES=30 -> build/soak/report.md
#   make fuzz         libFuzzer on the settings reader and raw record decoding, FUZZ_SECONDS=60 each
#   make screenshots  the five layouts and the settings window under Wine -> docs/*.png
bench: build
	@python3 tools/bench/bench.py

soak: build
	@python3 tools/soak/soak.py

fuzz: deps
	@fuzz/run.sh

screenshots: build
	@python3 tools/screenshots/screenshots.py
	@python3 tools/screenshots/screenshots.py --dpi 144

clean:
	rm -rf build
