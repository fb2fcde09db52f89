# The two commands a fresh Debian machine needs: `make run` and `make test`. `make help` lists the rest.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# What `make run` builds: the two executables and what they link, no test or benchmark.
GAME_TARGETS := tumbletiles tumbletiles-headless

.PHONY: help run test deps configure build build-game lint asan soak tsan clang fuzz clean web web-serve

help: ## this list
	@echo "Tumble Tiles: the two commands are 'make run' (build and start the game) and 'make test' (build everything, run every test)."
	@echo
	@grep -E '^[a-z][a-z-]*:.*## ' $(MAKEFILE_LIST) | sed -E 's/^([a-z-]+):.*## (.*)/  make \1\t\2/' | expand -t 20

run: build-game ## install what is missing, build the game's executables only, start the window build
	@bash scripts/run-game

test: build web ## install what is missing, build everything (tests, benchmarks, tools, the browser build), run every test
	ctest --preset release -j $(JOBS)

deps: ## install the Debian packages the project needs (does nothing when they are there)
	@bash scripts/install-deps

configure: deps
	@if [ ! -f build/release/build.ninja ]; then echo "make: configuring the release build in build/release"; fi
	@cmake --preset release >/dev/null

build-game: configure ## build only the game's executables (what `make run` runs)
	@if [ ! -x build/release/app/tumbletiles ]; then echo "make: first build of the game ($(GAME_TARGETS)) with $(JOBS) jobs; later builds are incremental"; fi
	cmake --build --preset release -j $(JOBS) --target $(GAME_TARGETS)

build: configure ## build everything of the release build
	cmake --build --preset release -j $(JOBS)

package: build-game ## build the Debian package (build/release/tumbletiles_*.deb)
	cmake --build --preset release -j $(JOBS) --target package_files
	cd build/release && cpack --config CPackConfig.cmake
	@ls build/release/*.deb

lint: configure ## clang-tidy-14 with every check of .clang-tidy over the production sources, clang's static analyzer too (CI leaves the analyzer out)
	bash scripts/lint build/release

asan: deps ## build and test with the address and undefined-behaviour sanitizers
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

MATCHES ?= 200
SOAK_JOBS ?= $(JOBS)
# SOAK_PRESET=fuzz plays them on the fuzz tree's host (clang, address and undefined-behaviour
# sanitizers, optimised), which CI builds anyway for its harnesses.
SOAK_PRESET ?= asan
soak: deps ## play MATCHES autoplay matches (default 200, SOAK_JOBS at once) across seeds under the address sanitizer; prints wins, losses, stuck, reports, memory
	cmake --preset $(SOAK_PRESET) >/dev/null
	cmake --build --preset $(SOAK_PRESET) -j $(JOBS) --target tumbletiles-headless
	python3 scripts/soak build/$(SOAK_PRESET)/app/tumbletiles-headless $(MATCHES) build/soak 1 $(SOAK_JOBS)

tsan: deps ## build the ads tests and the saved settings' writer tests with the thread sanitizer and run them (CI wants 0 reports)
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target ads_tests engine_tests
	ctest --preset tsan -j $(JOBS)

clang: deps ## build with clang 14 (the compiler under the web build)
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)

# The browser build (build/web) and a local server for it; WEB_BIND=0.0.0.0 reaches it from a phone
# on the same network (see the README).
WEB_BIND ?= 127.0.0.1
WEB_PORT ?= 8000
web: deps ## build the browser version into build/web (emscripten; Bullet built once from Debian's source)
	JOBS=$(JOBS) bash scripts/build-web

web-serve: web ## build, then serve build/web on 127.0.0.1 (WEB_BIND, WEB_PORT to change) and print the address
	python3 scripts/web-serve build/web --bind $(WEB_BIND) --port $(WEB_PORT)

FUZZ_SECONDS ?= 300
fuzz: deps ## build the libFuzzer harnesses (clang 14) and run each for FUZZ_SECONDS (default 300)
	JOBS=$(JOBS) bash scripts/fuzz-run $(FUZZ_SECONDS)

clean: ## remove every build folder
	rm -rf build
